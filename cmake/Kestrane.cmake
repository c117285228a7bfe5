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
#   kestrane_test_wanted(<name> <var>)
#       Whether this build registers the test program or test <name>.
#
# The libraries share one precompiled header of standard headers
# (cmake/LibraryPch.h): nine tenths of what a library file parsed were the
# same standard headers, and parsing alone was about 60% of its compile.
# Test programs share another (GoogleTest and those standard headers,
# cmake/TestPch.h): the header alone took 3-5 s of each test file's compile.
# KESTRANE_PCH=OFF and KESTRANE_TEST_PCH=OFF build without them (a check
# that each file still includes what it uses). KESTRANE_TEST_OPTIMIZE gives
# test programs their own optimisation flags (scripts/test compiles them
# with -Og in its GCC release build, where the product's libraries keep -O3,
# and with -O0 in its sanitizer build, where they keep -O1). KESTRANE_UNITY compiles a target's sources together (below); the
# GCC build of scripts/test does so without the precompiled headers, which
# a whole target parses once anyway: loading GCC's header images then cost
# more (in system time) than the parsing they saved.
#
# Every test program and every test added by name is listed in
# cmake/TestList.txt with its module label and its kind. scripts/check-tests
# compares that list with what CTest reports, so a module whose tests drop out
# of the build (an if(TARGET ...) guard gone false) fails CI.
# KESTRANE_TEST_KINDS registers only tests of some kinds: the GCC build of
# scripts/test takes the fast ones. A program left out is still defined, but
# not built by default and not given to CTest.

set(KESTRANE_ROOT "${CMAKE_CURRENT_LIST_DIR}/..")
get_filename_component(KESTRANE_ROOT "${KESTRANE_ROOT}" ABSOLUTE)

add_library(kestrane_options INTERFACE)
target_include_directories(kestrane_options INTERFACE "${KESTRANE_ROOT}")
target_compile_options(kestrane_options INTERFACE
  -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers
  $<$<CXX_COMPILER_ID:Clang>:-Wno-unused-private-field>
  # GCC 12's -Wrestrict, -Wstringop-overflow and -Warray-bounds misread
  # libstdc++'s own string concatenation, assignment and copies once they
  # are inlined at -O2 and above (known false alarms of that release, all
  # reported inside <bits/char_traits.h>: they were every warning of the
  # GCC build). The sanitizer build checks the bounds these would.
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-stringop-overflow>
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-array-bounds>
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

# Each test of a test program is a CTest test of its own, run in a process
# of its own (`ctest -R <test>` runs one), unless KESTRANE_TEST_SHARDS is N > 0:
# then each program is N CTest tests, each running a share of its tests in
# one process. The same tests run; what goes is a process start and exit per
# test, about half a second of processor under the sanitizers (the leak
# check at exit most of it), which on a two-core machine was a third of the
# suite's time. scripts/test builds that way; programs whose tests need a
# process each say ISOLATED (kestrane_test).
set(KESTRANE_TEST_SHARDS 0 CACHE STRING "Run each test program as this many shares (0: a process per test)")
set(KESTRANE_TEST_KINDS "" CACHE STRING
  "Register only tests of these kinds (a ;-list of fast, slow, display, fuzz; empty: all)")
set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${KESTRANE_ROOT}/cmake/TestList.txt")
file(STRINGS "${KESTRANE_ROOT}/cmake/TestList.txt" kestrane_test_list REGEX "^[^#]")
foreach(line IN LISTS kestrane_test_list)
  if(line MATCHES "^([^ \t]+)[ \t]+([^ \t]+)[ \t]+([^ \t]+)")
    set_property(GLOBAL PROPERTY KESTRANE_TEST_KIND_${CMAKE_MATCH_1} ${CMAKE_MATCH_3})
  endif()
endforeach()

# KESTRANE_UNITY compiles each target's sources as one file, or as batches
# of KESTRANE_UNITY_BATCH (CMake's unity build). The GCC build of
# scripts/test uses it: that build checks that the product compiles and its
# fast tests pass with another compiler, and most of its time went into
# parsing the same project and GoogleTest headers and instantiating the same
# templates again in every file (a whole target at once took it from 28 to
# 11-12 minutes on two loaded cores, batches of 16 were no quicker).
# KESTRANE_UNITY_TESTS does the same for the test programs only (see
# kestrane_test_sources). Builds that look at files one by one keep the
# product's libraries per file: the layer check reads per-file compile
# commands, warnings and sanitizer reports name the file, the fuzz targets
# are single files, and a file that compiles only thanks to a neighbour's
# includes would go unnoticed in a batch. Every source compiles in a batch:
# the names a file keeps to itself (anonymous namespaces, statics, macros)
# are unique within its target. A source that must compile alone can say so
# with SKIP_UNITY_BUILD_INCLUSION.
option(KESTRANE_UNITY "Compile each target's sources as one file or in batches (a unity build)" OFF)
option(KESTRANE_UNITY_TESTS "Compile each test program's sources as one file or in batches" OFF)
set(KESTRANE_UNITY_BATCH 0 CACHE STRING "Sources per batch of a unity build (0: the whole target)")
# GCC warns of a class that derives from one in an anonymous namespace when
# the class is in an included file, which every source of a batch is.
set(KESTRANE_UNITY_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
if(KESTRANE_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${KESTRANE_UNITY_BATCH})
  target_compile_options(kestrane_options INTERFACE ${KESTRANE_UNITY_OPTIONS})
endif()

option(KESTRANE_PCH "Libraries share a precompiled header of standard headers" ON)
option(KESTRANE_TEST_PCH "Test programs share a precompiled header" ON)
set(KESTRANE_TEST_OPTIMIZE "" CACHE STRING
  "Optimisation flags for test programs' own sources (a ;-list; empty: the build type's)")

# Faster linking where the machine has lld: the sanitizer build links about
# ninety large test programs.
option(KESTRANE_LLD "Link with lld when the compiler accepts it" ON)
if(KESTRANE_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" KESTRANE_HAVE_LLD)
  if(KESTRANE_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# ccache caches a compile that uses a precompiled header only when told that
# the header's macros and time macros may be ignored; without that every
# source that used one was a ccache miss. Given to those compiles only (it
# stands in for any sloppiness of the ccache configuration there).
function(kestrane_pch_launcher target)
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros;${CMAKE_CXX_COMPILER_LAUNCHER}")
  endif()
endfunction()

# The donor of a shared precompiled header: an object library that only
# makes the header, compiled with <options> besides the directory's flags.
# A precompiled header serves only compiles of the same kind (position
# independence, sanitizers, whether optimised), so its users compile with
# those same options; preprocessor definitions may differ (Qt's, a
# library's own), as the header holds only standard headers.
function(kestrane_pch_donor donor header)
  set(stub "${CMAKE_BINARY_DIR}/${donor}.cpp")
  if(NOT EXISTS "${stub}")
    file(WRITE "${stub}" "// The donor of a shared precompiled header.\n")
  endif()
  add_library(${donor} OBJECT EXCLUDE_FROM_ALL "${stub}")
  target_link_libraries(${donor} PRIVATE kestrane_options ${ARGN})
  target_precompile_headers(${donor} PRIVATE "${header}")
  kestrane_pch_launcher(${donor})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # clang stamps a header's time into it, and ccache will not cache what
    # uses a header so stamped.
    target_compile_options(${donor} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()

# A library's sources use the libraries' shared precompiled header. Every
# library compiles as position-independent with it: the libraries that use
# Qt (most of them) must, and the header serves one kind only. GCC would
# then stop inlining a file's own functions (another shared object could
# replace them); static libraries linked into programs cannot be so
# replaced, so -fno-semantic-interposition keeps the inlining (clang does
# so by default). The donor is made by the first library so that it sees
# the same directory-wide flags.
set(KESTRANE_PIC_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-fno-semantic-interposition>)
function(kestrane_library_sources target)
  if(NOT KESTRANE_PCH)
    return()
  endif()
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_compile_options(${target} PRIVATE ${KESTRANE_PIC_OPTIONS})
  kestrane_pch_launcher(${target})
  if(NOT TARGET kestrane_library_pch)
    kestrane_pch_donor(kestrane_library_pch "${KESTRANE_ROOT}/cmake/LibraryPch.h")
    set_target_properties(kestrane_library_pch PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_compile_options(kestrane_library_pch PRIVATE ${KESTRANE_PIC_OPTIONS})
  endif()
  target_precompile_headers(${target} REUSE_FROM kestrane_library_pch)
endfunction()

# The settings every test program's own sources compile with: the shared
# precompiled header (kestrane_test_pch, made once per build),
# KESTRANE_TEST_OPTIMIZE and KESTRANE_UNITY_TESTS. The donor target is made
# by the first test program so that it sees the same directory-wide flags.
# Test programs that use Qt compile with -fPIC (Qt asks for it) and the rest
# without; a precompiled header serves only code of its own kind, so with it
# every test program compiles as position-independent.
function(kestrane_test_sources target)
  if(KESTRANE_TEST_OPTIMIZE)
    target_compile_options(${target} PRIVATE ${KESTRANE_TEST_OPTIMIZE})
  endif()
  if(KESTRANE_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KESTRANE_UNITY_BATCH})
    target_compile_options(${target} PRIVATE ${KESTRANE_UNITY_OPTIONS})
  endif()
  if(NOT KESTRANE_TEST_PCH)
    return()
  endif()
  target_compile_options(${target} PRIVATE -fPIC)
  kestrane_pch_launcher(${target})
  if(NOT TARGET kestrane_test_pch)
    kestrane_pch_donor(kestrane_test_pch "${KESTRANE_ROOT}/cmake/TestPch.h" GTest::gtest)
    target_compile_options(kestrane_test_pch PRIVATE ${KESTRANE_TEST_OPTIMIZE} -fPIC)
  endif()
  target_precompile_headers(${target} REUSE_FROM kestrane_test_pch)
endfunction()

# The CTest cost (seconds, a guess that only orders a first run) of tests of
# the slow kind; a later run in the same build uses its measured times.
set(KESTRANE_SLOW_TEST_COST 60)

function(kestrane_test_wanted name var)
  set(wanted TRUE)
  if(NOT KESTRANE_TESTS)
    set(wanted FALSE)
  elseif(KESTRANE_TEST_KINDS)
    # A test missing from the list has no kind and is left out here; the
    # check of a full build names it.
    get_property(kind GLOBAL PROPERTY KESTRANE_TEST_KIND_${name})
    if(NOT kind OR NOT kind IN_LIST KESTRANE_TEST_KINDS)
      set(wanted FALSE)
    endif()
  endif()
  set(${var} ${wanted} PARENT_SCOPE)
endfunction()

function(kestrane_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_link_libraries(${target} PUBLIC kestrane_options ${ARG_DEPENDS})
  kestrane_library_sources(${target})
endfunction()

function(kestrane_test label target)
  if(NOT KESTRANE_TESTS)
    return()
  endif()
  # CHILD_TESTS names tests that are not tests of their own: a parent test
  # starts the binary again with a filter to run one of them as a second
  # program. They stay out of CTest, so a normal run neither runs nor skips
  # them.
  # ISOLATED: the program's tests rely on a process of their own each (a
  # message the program gives once per run, a table it reads once), so they
  # are never run in shares (KESTRANE_TEST_SHARDS).
  cmake_parse_arguments(ARG "GUI;ISOLATED" "" "SOURCES;DEPENDS;CHILD_TESTS" ${ARGN})
  kestrane_test_wanted(${target} wanted)
  if(wanted)
    add_executable(${target} ${ARG_SOURCES})
  else()
    # Still defined, so the module's own settings for it apply unchanged.
    add_executable(${target} EXCLUDE_FROM_ALL ${ARG_SOURCES})
  endif()
  kestrane_test_sources(${target})
  if(ARG_GUI)
    set(test_main platform_testing_main)
  else()
    set(test_main GTest::gtest_main)
  endif()
  target_link_libraries(${target} PRIVATE kestrane_options ${ARG_DEPENDS} ${test_main} GTest::gtest GTest::gmock)
  if(NOT wanted)
    return()
  endif()
  set(filter "")
  if(ARG_CHILD_TESTS)
    list(JOIN ARG_CHILD_TESTS ":" children)
    set(filter TEST_FILTER "-${children}")
  endif()
  # The slow kind's tests (minutes each on two cores) start before the rest:
  # CTest runs the costliest first, and a clean build has no timings of its
  # own yet, so without this they came last and ran on alone at the end.
  get_property(kind GLOBAL PROPERTY KESTRANE_TEST_KIND_${target})
  set(cost 0)
  if(kind STREQUAL "slow")
    set(cost ${KESTRANE_SLOW_TEST_COST})
  endif()
  # In shares: each a process running every KESTRANE_TEST_SHARDS-th test of
  # the program (GoogleTest's sharding, told through the environment). A
  # program that starts itself again to run a child test is not shared out:
  # the child would inherit the share and, filtered to its one test, run it
  # only in the first share.
  if(KESTRANE_TEST_SHARDS GREATER 0 AND NOT ARG_ISOLATED AND NOT ARG_CHILD_TESTS)
    foreach(share RANGE 1 ${KESTRANE_TEST_SHARDS})
      math(EXPR index "${share} - 1")
      set(name "${target}/${share}of${KESTRANE_TEST_SHARDS}")
      add_test(NAME ${name} COMMAND ${target})
      set_tests_properties(${name} PROPERTIES LABELS "${label}" COST ${cost}
        ENVIRONMENT "KESTRANE_SOURCE_DIR=${KESTRANE_ROOT};GTEST_TOTAL_SHARDS=${KESTRANE_TEST_SHARDS};GTEST_SHARD_INDEX=${index}")
    endforeach()
    return()
  endif()
  gtest_discover_tests(${target} ${filter}
    PROPERTIES LABELS "${label}" ENVIRONMENT "KESTRANE_SOURCE_DIR=${KESTRANE_ROOT}" COST ${cost}
    DISCOVERY_TIMEOUT 120)
endfunction()

function(kestrane_fuzz label target)
  cmake_parse_arguments(ARG "" "CORPUS;SECONDS" "SOURCES;DEPENDS" ${ARGN})
  kestrane_test_wanted(${target} wanted)
  if(NOT wanted OR NOT KESTRANE_SANITIZE OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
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
