# mrv_library(<name> [DEPS ...]): one static library per source folder, from every .cpp under it
# (subfolders named in EXCLUDE left out).
#
# Each library gets an include root of its own in the build tree that holds links to its own folder and to
# the folders of the libraries below it, and nothing else: including a header of a higher layer fails to
# compile. `#include "engine/world.h"` reads the same in every layer.
function(mrv_library name)
  cmake_parse_arguments(ARG "" "FOLDER" "DEPS;EXCLUDE" ${ARGN})
  if(NOT ARG_FOLDER)
    set(ARG_FOLDER ${name})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${ex}/")
  endforeach()
  if(NOT srcs)
    message(FATAL_ERROR "mrv_${name}: a library folder without sources")
  endif()

  # The folders this library may see: its own and, transitively, those of its mrv_* dependencies.
  set(folders ${ARG_FOLDER})
  foreach(dep ${ARG_DEPS})
    if(dep MATCHES "^mrv_")
      get_property(below GLOBAL PROPERTY MRV_FOLDERS_${dep})
      if(NOT DEFINED below OR below STREQUAL "")
        message(FATAL_ERROR "mrv_${name} depends on ${dep}, which is not defined before it")
      endif()
      list(APPEND folders ${below})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set_property(GLOBAL PROPERTY MRV_FOLDERS_mrv_${name} "${folders}")

  set(root ${PROJECT_BINARY_DIR}/include/mrv_${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(f ${folders})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${f} ${root}/${f} SYMBOLIC)
  endforeach()

  add_library(mrv_${name} STATIC ${srcs})
  target_include_directories(mrv_${name} PUBLIC ${root})
  target_link_libraries(mrv_${name} PUBLIC ${ARG_DEPS})
  # Fuzz builds instrument every library for coverage, except the files clang 14 miscompiles that way.
  if(MRV_FUZZ)
    foreach(f ${MRV_FUZZ_UNINSTRUMENTED})
      if("${PROJECT_SOURCE_DIR}/src/${f}" IN_LIST srcs)
        set_source_files_properties(${PROJECT_SOURCE_DIR}/src/${f} PROPERTIES COMPILE_OPTIONS
                                    -fno-sanitize=fuzzer-no-link)
      endif()
    endforeach()
  endif()
endfunction()

# mrv_generated_sources(<name> files...): files a custom command of this folder writes, built by the
# target mrv_generated too (the linter reads compile_commands.json and needs them, not a whole build).
function(mrv_generated_sources name)
  add_custom_target(mrv_${name}_generated DEPENDS ${ARGN})
  set_property(GLOBAL APPEND PROPERTY MRV_GENERATED_TARGETS mrv_${name}_generated)
endfunction()

# mrv_test_suite(<folder> [LABELS ...] LIBS ...): one test program per tests/ folder.
function(mrv_test_suite folder)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  string(REPLACE "/" "_" tname ${folder})
  add_executable(test_${tname} ${srcs})
  target_include_directories(test_${tname} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(test_${tname} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(test_${tname} PRIVATE
    MRV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" MRV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # The test framework's headers are the costliest part of most test files: parse them once per suite.
  target_precompile_headers(test_${tname} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  # One label per suite ("net", or "net_threads" for suites that also run under ThreadSanitizer): a list
  # would be split into separate properties on the way through test discovery.
  set(label ${tname})
  foreach(l ${ARG_LABELS})
    string(APPEND label "_${l}")
    if(l STREQUAL "threads")
      set_property(GLOBAL APPEND PROPERTY MRV_THREAD_TEST_TARGETS test_${tname})
    endif()
  endforeach()
  set(env "")
  if(MRV_SANITIZE MATCHES "thread")
    set(env ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp")
  endif()
  gtest_discover_tests(test_${tname} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${label}" ${env}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
endfunction()
