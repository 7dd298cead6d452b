# Writes the AppStream metadata without any address and with every address set, and
# validates both pedantically offline: any remark of the validator fails.
include(${DATA}/metainfo.cmake)
set(template ${DATA}/org.quilluploader.uploader.metainfo.xml.in)
file(MAKE_DIRECTORY ${WORK})

function(validate file)
    execute_process(COMMAND ${APPSTREAMCLI} validate --pedantic --no-net --no-color ${file}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0 OR out MATCHES "(^|\n)[EWIP]: ")
        message(FATAL_ERROR "${file}:\n${out}")
    endif()
endfunction()

quill_write_metainfo(${template} ${WORK}/plain.metainfo.xml ${DATA}/screenshots)
validate(${WORK}/plain.metainfo.xml)

set(QUILL_HOMEPAGE_URL "https://quill.example.org/")
set(QUILL_DONATION_URL "https://quill.example.org/donate?via=app&lang=en")
set(QUILL_SCREENSHOTS_URL "https://quill.example.org/screenshots/")
quill_write_metainfo(${template} ${WORK}/addresses.metainfo.xml ${DATA}/screenshots)
file(READ ${WORK}/addresses.metainfo.xml written)
foreach(expected "<url type=\"homepage\">https://quill.example.org/</url>"
                 "donate?via=app&amp;lang=en</url>"
                 "<image>https://quill.example.org/screenshots/main-window.png</image>")
    string(FIND "${written}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the metadata lacks ${expected}:\n${written}")
    endif()
endforeach()
validate(${WORK}/addresses.metainfo.xml)
