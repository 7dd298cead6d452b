# quill_add_module(NAME name SOURCES ... LIBS ...)
# A module the programs load at run time (dlopen), beside them in the build tree as where they
# are installed (libexec/quill-uploader). Only its entry point is exported; every symbol it
# uses must resolve at link time.
function(quill_add_module)
    cmake_parse_arguments(M "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_library(${M_NAME} MODULE ${M_SOURCES})
    target_include_directories(${M_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${M_NAME} PRIVATE ${M_LIBS})
    set_target_properties(${M_NAME} PROPERTIES
        PREFIX "" CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
        LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/src/app)
    target_link_options(${M_NAME} PRIVATE LINKER:--as-needed LINKER:-z,defs)
    install(TARGETS ${M_NAME}
            LIBRARY DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/quill-uploader)
endfunction()
