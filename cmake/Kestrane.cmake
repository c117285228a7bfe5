# Build helpers shared by every module.
#
#   kestrane_library(<target> SOURCES ... [DEPENDS ...])
#       A static library; the repository root is its include root, so headers
#       are included as "objectstore/DbStore.h".
#   kestrane_test(<module-label> <target> SOURCES ... [DEPENDS ...] [GUI])
#       A GoogleTest executable whose tests carry the module's CTest label
#       (the module path with slashes turned into dashes). GUI tests use the
#       headless test main of platform/testing.
#   kestrane_fuzz(<module-label> <target> SOURCES ... [DEPENDS ...] [CORPUS dir])
#       A libFuzzer target (clang builds only), run briefly as a test.

set(KESTRANE_ROOT "${CMAKE_CURRENT_LIST_DIR}/..")
get_filename_component(KESTRANE_ROOT "${KESTRANE_ROOT}" ABSOLUTE)

add_library(kestrane_options INTERFACE)
target_include_directories(kestrane_options INTERFACE "${KESTRANE_ROOT}")
target_compile_options(kestrane_options INTERFACE
  -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers
  $<$<CXX_COMPILER_ID:Clang>:-Wno-unused-private-field>
  $<$<BOOL:${KESTRANE_WERROR}>:-Werror>)

if(KESTRANE_SANITIZE)
  set(KESTRANE_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Coverage instrumentation everywhere so the fuzz targets see into the libraries.
    list(APPEND KESTRANE_SAN_FLAGS -fsanitize=fuzzer-no-link)
  endif()
  add_compile_options(${KESTRANE_SAN_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()

function(kestrane_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_link_libraries(${target} PUBLIC kestrane_options ${ARG_DEPENDS})
endfunction()

function(kestrane_test label target)
  if(NOT KESTRANE_TESTS)
    return()
  endif()
  # CHILD_TESTS names tests that are not tests of their own: a parent test
  # starts the binary again with a filter to run one of them as a second
  # program. They stay out of CTest, so a normal run neither runs nor skips
  # them.
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;DEPENDS;CHILD_TESTS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  if(ARG_GUI)
    set(test_main platform_testing_main)
  else()
    set(test_main GTest::gtest_main)
  endif()
  target_link_libraries(${target} PRIVATE kestrane_options ${ARG_DEPENDS} ${test_main} GTest::gtest GTest::gmock)
  set(filter "")
  if(ARG_CHILD_TESTS)
    list(JOIN ARG_CHILD_TESTS ":" children)
    set(filter TEST_FILTER "-${children}")
  endif()
  gtest_discover_tests(${target} ${filter}
    PROPERTIES LABELS "${label}" ENVIRONMENT "KESTRANE_SOURCE_DIR=${KESTRANE_ROOT}"
    DISCOVERY_TIMEOUT 120)
endfunction()

function(kestrane_fuzz label target)
  cmake_parse_arguments(ARG "" "CORPUS;SECONDS" "SOURCES;DEPENDS" ${ARGN})
  if(NOT KESTRANE_TESTS OR NOT KESTRANE_SANITIZE OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 10)
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${target} PRIVATE kestrane_options ${ARG_DEPENDS})
  # The fuzzer writes what it finds into a scratch copy of the seed corpus.
  set(work "${CMAKE_CURRENT_BINARY_DIR}/${target}.corpus")
  set(seeds "")
  if(ARG_CORPUS)
    set(seeds "${ARG_CORPUS}")
  endif()
  add_test(NAME ${target}
    COMMAND ${CMAKE_COMMAND} -DFUZZER=$<TARGET_FILE:${target}> -DWORK=${work} -DSEEDS=${seeds}
            -DSECONDS=${ARG_SECONDS} -P "${KESTRANE_ROOT}/cmake/RunFuzzer.cmake")
  # The brief run keeps to its seconds (RunFuzzer.cmake); the timeout only
  # stops one that has run away.
  math(EXPR limit "${ARG_SECONDS} * 3 + 30")
  set_tests_properties(${target} PROPERTIES LABELS "${label}" TIMEOUT ${limit})
  # scripts/fuzz finds every target through these files: the fuzzer, its
  # kept corpus (a target without one given keeps it in fuzz/corpus/<target>
  # beside its sources) and its label.
  if(NOT seeds)
    set(seeds "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${target}")
  endif()
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/fuzz-targets/${target}.txt"
       CONTENT "$<TARGET_FILE:${target}>\n${seeds}\n${label}\n")
endfunction()

include(GoogleTest OPTIONAL)
