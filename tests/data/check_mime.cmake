# Builds a MIME database from the uploader-file type alone and checks that it maps the
# *.sxcu glob to application/x-sxcu.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/packages)
configure_file(${SOURCE} ${WORK}/packages/uploader.xml COPYONLY)
# The scratch database lies in the search path, so the tool has nothing to warn about.
get_filename_component(dataDir ${WORK} DIRECTORY)
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_DIRS=${dataDir} XDG_DATA_HOME=${dataDir}
                        ${UPDATE_MIME_DATABASE} ${WORK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "update-mime-database refused the file: ${out}${err}")
endif()
file(READ ${WORK}/globs2 globs)
if(NOT globs MATCHES "application/x-sxcu:\\*\\.sxcu")
    message(FATAL_ERROR "no *.sxcu glob in the database:\n${globs}")
endif()
