# The command (which does every job that shows no window itself) must start without Qt,
# the window libraries and libcurl: it loads libcurl and QtCore as modules, once the
# picture is being read. Fails when a change makes it need one of them (a new call from core
# code into Qt or libcurl, say).
function(needed_libraries program out)
    execute_process(COMMAND ${READELF} -d ${program} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "readelf failed on ${program}")
    endif()
    string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" entries "${dynamic}")
    list(TRANSFORM entries REPLACE "Shared library: \\[([^]]+)\\]" "\\1")
    set(${out} ${entries} PARENT_SCOPE)
endfunction()

needed_libraries(${COMMAND} command)
foreach(library IN LISTS command)
    if(library MATCHES "Qt6|curl|xcb|X11|GL|icu|ssl|crypto")
        message(FATAL_ERROR "the command needs ${library}: ${command}")
    endif()
endforeach()
