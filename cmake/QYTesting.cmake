# qy_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [QT] [TIMEOUT <s>] [LABELS <l...>])
# Builds one GoogleTest program and registers it with ctest. Every test gets its own runtime
# folder and shared-memory name, unique to the build tree and to the ctest run (run_test.sh), so
# that tests can run in parallel and two runs in one build tree do not meet.
set(QY_RUN_TEST ${CMAKE_CURRENT_LIST_DIR}/run_test.sh)
string(MD5 QY_TEST_TREE "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${QY_TEST_TREE}" 0 8 QY_TEST_TREE)
set(QY_TEST_RUNS ${CMAKE_BINARY_DIR}/testrun)

function(qy_add_test)
    cmake_parse_arguments(T "QT" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main
                                            Threads::Threads)
    set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set_target_properties(${T_NAME} PROPERTIES BUILD_RPATH "${QY_BIN_DIR}")
    add_test(NAME ${T_NAME} COMMAND sh ${QY_RUN_TEST} ${T_NAME} $<TARGET_FILE:${T_NAME}>)
    set(env "QY_TEST_TREE=${QY_TEST_TREE}"
            "QY_TEST_RUNS=${QY_TEST_RUNS}"
            "QY_BIN_DIR=${QY_BIN_DIR}"
            "QT_QPA_PLATFORM=offscreen")
    if(QY_SANITIZE)
        list(APPEND env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp")
    endif()
    # Each test program cleans up the shared memory it made; a check runs after them all.
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}"
                                              FIXTURES_REQUIRED qy_shared_memory)
    if(T_LABELS)
        set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
    endif()
endfunction()

find_package(GTest REQUIRED)
