# Installs the build into a scratch prefix and compares what was written with the expected
# list: the two commands (and the window program and the two modules of the uploader
# command), the desktop entry, the uploader-file MIME type, the AppStream metadata, the icons,
# the manual pages and the systemd units of data/systemd; nothing missing and nothing else.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed")
endif()

set(expected
    ${BINDIR}/quill-uploader
    ${BINDIR}/quill-imagehost
    ${LIBEXECDIR}/quill-uploader/quill-uploader-gui
    ${LIBEXECDIR}/quill-uploader/quill-uploader-http.so
    ${LIBEXECDIR}/quill-uploader/quill-uploader-locale.so
    ${DATADIR}/applications/${APP_ID}.desktop
    ${DATADIR}/applications/${APP_ID}-edit.desktop
    ${DATADIR}/mime/packages/${APP_ID}.xml
    ${DATADIR}/metainfo/${APP_ID}.metainfo.xml
    ${DATADIR}/icons/hicolor/scalable/apps/${APP_ID}.svg
    ${MANDIR}/man1/quill-uploader.1
    ${MANDIR}/man1/quill-imagehost.1)
foreach(size 16 22 24 32 48 64 128 256)
    list(APPEND expected ${DATADIR}/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
file(GLOB units RELATIVE ${UNITS} ${UNITS}/*.service)
foreach(unit IN LISTS units)
    list(APPEND expected ${UNITDIR}/${unit})
endforeach()

file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT expected)
list(SORT installed)
if(NOT expected STREQUAL installed)
    list(JOIN expected "\n  " want)
    list(JOIN installed "\n  " got)
    message(FATAL_ERROR "installed files differ.\nexpected:\n  ${want}\ninstalled:\n  ${got}")
endif()
