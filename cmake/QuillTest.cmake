# quill_add_test(NAME name SOURCES ... LIBS ... [GUI] [DISPLAY_LOCK] [LABELS ...]
#                [ENVIRONMENT VAR=VALUE...])
# One GoogleTest executable per library; every test case runs as its own CTest test, so
# each gets a fresh process. GUI test programs run the real widgets offscreen (a
# QT_QPA_PLATFORM given in ENVIRONMENT, such as offscreen with a screen layout, wins).
# DISPLAY_LOCK: the tests read or change what the X server of $DISPLAY shows (windows,
# pixels, monitors), so CTest runs them one at a time among all such tests.
function(quill_add_test)
    cmake_parse_arguments(T "GUI;DISPLAY_LOCK" "NAME" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    if(T_GUI)
        target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} quill_testing_gui)
        list(APPEND T_LABELS gui)
    else()
        target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} quill_testing GTest::gtest_main)
        list(APPEND T_LABELS core)
    endif()
    target_link_libraries(${T_NAME} PRIVATE GTest::gmock)
    set(lock)
    if(T_DISPLAY_LOCK)
        set(lock RESOURCE_LOCK x_display)
    endif()
    gtest_discover_tests(${T_NAME}
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${T_LABELS}" TIMEOUT 120 ENVIRONMENT "${T_ENVIRONMENT}" ${lock})
endfunction()
