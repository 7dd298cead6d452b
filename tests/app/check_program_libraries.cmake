# The headless program must start without the window libraries, and the command that picks
# the program without any library beyond the C and C++ runtime: fails when a change makes
# either one need more (a new call from core code into Qt Gui, say).
function(needed_libraries program out)
    execute_process(COMMAND ${READELF} -d ${program} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "readelf failed on ${program}")
    endif()
    string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" entries "${dynamic}")
    list(TRANSFORM entries REPLACE "Shared library: \\[([^]]+)\\]" "\\1")
    set(${out} ${entries} PARENT_SCOPE)
endfunction()

needed_libraries(${HEADLESS} headless)
foreach(library IN LISTS headless)
    if(library MATCHES "Qt6(Gui|Widgets|Network|DBus)|xcb|X11|GL")
        message(FATAL_ERROR "the headless program needs ${library}: ${headless}")
    endif()
endforeach()

needed_libraries(${COMMAND} command)
foreach(library IN LISTS command)
    if(NOT library MATCHES "^lib(c|m|stdc\\+\\+|gcc_s)\\.so")
        message(FATAL_ERROR "the command needs ${library}: ${command}")
    endif()
endforeach()
