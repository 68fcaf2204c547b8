# Shared build rules: warnings, sanitizers and the three kinds of target.

add_library(lorra_options INTERFACE)
target_include_directories(lorra_options INTERFACE ${CMAKE_SOURCE_DIR})
target_compile_options(lorra_options INTERFACE -Wall -Wextra -Wno-unused-parameter
                                              -Wno-missing-field-initializers)
if(LORRA_WERROR)
    target_compile_options(lorra_options INTERFACE -Werror)
endif()
if(LORRA_SANITIZE)
    target_compile_options(lorra_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                   -fno-sanitize-recover=undefined)
    target_link_options(lorra_options INTERFACE -fsanitize=address,undefined)
endif()

option(LORRA_TSAN "Build with ThreadSanitizer (not together with LORRA_SANITIZE)" OFF)
if(LORRA_TSAN AND LORRA_SANITIZE)
    message(FATAL_ERROR "LORRA_TSAN and LORRA_SANITIZE exclude each other: ThreadSanitizer "
                        "cannot run beside AddressSanitizer")
endif()
if(LORRA_TSAN)
    # -O1: the instrumented tests run several times faster, and stacks stay readable.
    target_compile_options(lorra_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer -O1)
    target_link_options(lorra_options INTERFACE -fsanitize=thread)
endif()

if(LORRA_FUZZ)
    # Coverage for the fuzzers in every library; the fuzz targets add libFuzzer's main.
    target_compile_options(lorra_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# lorra_fuzz(NAME SOURCES ... [DEPS ...]): a libFuzzer target (fuzz preset only).
function(lorra_fuzz name)
    cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${L_SOURCES})
    target_link_libraries(${name} PRIVATE lorra_options ${L_DEPS})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# lorra_library(NAME SOURCES ... [DEPS ...])
function(lorra_library name)
    cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${L_SOURCES})
    target_link_libraries(${name} PUBLIC lorra_options ${L_DEPS})
endfunction()

# lorra_program(NAME SOURCES ... [DEPS ...])
function(lorra_program name)
    cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${L_SOURCES})
    target_link_libraries(${name} PRIVATE lorra_options ${L_DEPS})
endfunction()

# lorra_linked_libraries(OUT TARGET): every library of ours that TARGET links, directly or through
# another one.
function(lorra_linked_libraries out target)
    set(seen "")
    set(queue ${target})
    while(queue)
        list(POP_FRONT queue current)
        if(NOT TARGET ${current})
            continue()
        endif()
        get_target_property(real ${current} ALIASED_TARGET)
        if(real)
            set(current ${real})
        endif()
        if(current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        get_target_property(type ${current} TYPE)
        set(next "")
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(direct ${current} LINK_LIBRARIES)
            if(direct)
                list(APPEND next ${direct})
            endif()
        endif()
        get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
        if(interface)
            list(APPEND next ${interface})
        endif()
        foreach(dep ${next})
            if(NOT dep MATCHES "^\\$<" AND TARGET ${dep})
                list(APPEND queue ${dep})
            endif()
        endforeach()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# lorra_test(NAME SOURCES ... [DEPS ...]): a GoogleTest program whose cases CTest runs one by one,
# and then all together in a shuffled order, each labelled with the program's name (so that a
# preset can pick programs).
function(lorra_test name)
    cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${L_SOURCES})
    target_link_libraries(${name} PRIVATE lorra_options ${L_DEPS} GTest::gtest)
    # Our own main, which resets the process-wide state before each test, and each layer's part
    # of that reset for the layers the program links (tests/support/CMakeLists.txt).
    target_link_libraries(${name} PRIVATE test_main)
    lorra_linked_libraries(linked ${name})
    foreach(library ${linked})
        if(TARGET test_state_${library})
            target_link_libraries(${name} PRIVATE test_state_${library})
        endif()
    endforeach()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                         PROPERTIES TIMEOUT 300 LABELS ${name}
                                    ENVIRONMENT "LORRA_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
    # And the whole program in one process, its tests shuffled by the seed in $GTEST_RANDOM_SEED
    # (scripts/test draws and prints a new one each run; unset, GoogleTest draws and prints one):
    # no test may lean on what another left behind.
    add_test(NAME ${name}.Shuffled COMMAND ${name} --gtest_shuffle)
    set_tests_properties(${name}.Shuffled PROPERTIES TIMEOUT 1500 LABELS ${name}
                         ENVIRONMENT "LORRA_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# lorra_bench(NAME SOURCES ... [DEPS ...]): a Google Benchmark program (not run by the tests).
function(lorra_bench name)
    cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${L_SOURCES})
    target_link_libraries(${name} PRIVATE lorra_options ${L_DEPS} benchmark::benchmark)
endfunction()
