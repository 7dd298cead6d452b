# Writes the AppStream metadata from its template. Web addresses come from the variables
# QUILL_HOMEPAGE_URL, QUILL_DONATION_URL and QUILL_SCREENSHOTS_URL (the web folder where the
# pictures of data/screenshots are published); each element appears only when its address is
# set. Used by data/CMakeLists.txt and, with -P, by the validation test.
#   quill_write_metainfo(TEMPLATE OUTPUT SCREENSHOT_FOLDER)
function(quill_xml_escape out text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(quill_write_metainfo template output screenshot_folder)
    set(METAINFO_URLS "")
    foreach(kind_var IN ITEMS homepage:QUILL_HOMEPAGE_URL donation:QUILL_DONATION_URL)
        string(REPLACE ":" ";" kind_var "${kind_var}")
        list(GET kind_var 0 kind)
        list(GET kind_var 1 var)
        if(NOT "${${var}}" STREQUAL "")
            quill_xml_escape(address "${${var}}")
            string(APPEND METAINFO_URLS "  <url type=\"${kind}\">${address}</url>\n")
        endif()
    endforeach()
    set(METAINFO_SCREENSHOTS "")
    file(GLOB pictures RELATIVE "${screenshot_folder}" "${screenshot_folder}/*.png")
    if(NOT "${QUILL_SCREENSHOTS_URL}" STREQUAL "" AND pictures)
        string(REGEX REPLACE "/+$" "" base "${QUILL_SCREENSHOTS_URL}")
        quill_xml_escape(base "${base}")
        list(SORT pictures)
        string(APPEND METAINFO_SCREENSHOTS "  <screenshots>\n")
        set(type " type=\"default\"")
        foreach(picture IN LISTS pictures)
            # Each picture has a caption in a text file of the same name.
            string(REGEX REPLACE "\\.png$" ".txt" caption_file "${picture}")
            file(READ "${screenshot_folder}/${caption_file}" caption)
            string(STRIP "${caption}" caption)
            quill_xml_escape(caption "${caption}")
            string(APPEND METAINFO_SCREENSHOTS
                   "    <screenshot${type}>\n"
                   "      <caption>${caption}</caption>\n"
                   "      <image>${base}/${picture}</image>\n"
                   "    </screenshot>\n")
            set(type "")
        endforeach()
        string(APPEND METAINFO_SCREENSHOTS "  </screenshots>\n")
    endif()
    configure_file("${template}" "${output}" @ONLY)
endfunction()

# Script mode: cmake -DTEMPLATE=... -DOUTPUT=... -DSCREENSHOTS=... [-DQUILL_..._URL=...] -P
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    quill_write_metainfo("${TEMPLATE}" "${OUTPUT}" "${SCREENSHOTS}")
endif()
