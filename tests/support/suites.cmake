# GoogleTest, the shared test code, and the functions that declare a suite.

set(ZRSKF_GOOGLETEST_SOURCE /usr/src/googletest/googletest CACHE PATH "Source tree of GoogleTest")

if(WIN32)
    # Windows looks for zrskf.dll beside the program.
    set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
    set(ZRSKF_TEST_PROGRAMS ${PROJECT_BINARY_DIR})
else()
    set(ZRSKF_TEST_PROGRAMS ${CMAKE_CURRENT_BINARY_DIR})
endif()

# The test code includes its own headers from the repository's root, as "tests/sim/hex.h", so that none of them
# can be taken for a header of the library, which keeps the names it has in src/ and include/.
add_library(test_headers INTERFACE)
target_include_directories(test_headers INTERFACE ${PROJECT_SOURCE_DIR})

add_library(googletest STATIC ${ZRSKF_GOOGLETEST_SOURCE}/src/gtest-all.cc)
target_include_directories(googletest SYSTEM
    PUBLIC ${ZRSKF_GOOGLETEST_SOURCE}/include
    PRIVATE ${ZRSKF_GOOGLETEST_SOURCE}
)
# Optimising the suites would take longer than running them.
target_compile_options(googletest PUBLIC -O0)

add_library(test_support STATIC support/main.cpp support/test.cpp)
target_compile_definitions(test_support PUBLIC ZRSKF_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
target_link_libraries(test_support PUBLIC googletest test_headers sim_bus sim_token)
target_precompile_headers(test_support PRIVATE <algorithm> <future> <gtest/gtest.h>)
if(WIN32)
    target_sources(test_support PRIVATE support/win32/child_process.cpp)
else()
    target_sources(test_support PRIVATE support/openssl.cpp)
endif()

# The library as a host gets it: the public headers, and on Windows the finished DLL.
add_library(zrskf_as_shipped INTERFACE)
if(WIN32)
    target_link_libraries(zrskf_as_shipped INTERFACE zrskf)
else()
    target_link_libraries(zrskf_as_shipped INTERFACE
        zrskf_headers $<TARGET_OBJECTS:zrskf_core> $<LINK_ONLY:zrskf_core> sim_bus)
endif()

# One program NAME_test and one ctest entry NAME. Sources after WINDOWS are left out of the native build.
# SERIAL keeps other suites from running meanwhile under Wine, where all of them share the API mutex.
function(zrskf_suite name libraries)
    cmake_parse_arguments(PARSE_ARGV 2 suite SERIAL "" WINDOWS)
    set(sources ${suite_UNPARSED_ARGUMENTS})
    if(WIN32)
        list(APPEND sources ${suite_WINDOWS})
    endif()
    if(NOT sources)
        return()
    endif()

    add_executable(${name}_test ${sources})
    # Every program in one folder, whichever folder declares it.
    set_target_properties(${name}_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZRSKF_TEST_PROGRAMS})
    target_link_libraries(${name}_test PRIVATE ${libraries} test_support)
    target_precompile_headers(${name}_test REUSE_FROM test_support)
    add_test(NAME ${name} COMMAND ${name}_test --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
    if(WIN32 AND suite_SERIAL)
        set_tests_properties(${name} PROPERTIES RUN_SERIAL ON)
    endif()
endfunction()

function(zrskf_unit_test name)
    set(objects zrskf_core)
    if(WIN32)
        list(APPEND objects zrskf_win32)
    endif()
    zrskf_suite(${name} "${objects}" ${ARGN})
endfunction()

function(zrskf_api_test name)
    zrskf_suite(${name} zrskf_as_shipped ${ARGN})
endfunction()
