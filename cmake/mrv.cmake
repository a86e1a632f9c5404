# mrv_library(<name> [DEPS ...]): one static library per source folder, from every .cpp under it
# (subfolders with their own CMakeLists.txt excluded).
function(mrv_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${ex}/")
  endforeach()
  if(srcs)
    add_library(mrv_${name} STATIC ${srcs})
    target_include_directories(mrv_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(mrv_${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(mrv_${name} INTERFACE)
    target_include_directories(mrv_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(mrv_${name} INTERFACE ${ARG_DEPS})
  endif()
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
  gtest_discover_tests(test_${tname} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${label}"
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
endfunction()
