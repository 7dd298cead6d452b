# Warnings for our own targets; third-party headers come in as SYSTEM includes.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
                    -Wcast-align -Wunused -Woverloaded-virtual -Wimplicit-fallthrough)
if(QUILL_WERROR)
    add_compile_options(-Werror)
endif()
