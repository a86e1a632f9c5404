# mrv_check_deps(<name> <folder> <deps> <exclude>): the configure step fails unless the mrv_* libraries in
# DEPS are exactly those whose folders the library's files include ("folder/file.h"), so the written order
# says what is used: a missing one names the file that includes it, an unused one is named too.
function(mrv_check_deps name folder deps exclude)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp
       ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
  foreach(ex ${exclude})
    list(FILTER files EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/src/${folder}/${ex}/")
  endforeach()
  set(used "")
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z_0-9]+/")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([a-z_0-9]+)/.*" "\\1" inc "${line}")
      if(NOT inc STREQUAL folder AND IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/${inc})
        if(NOT inc IN_LIST used)
          list(APPEND used ${inc})
          set(first_${inc} ${f})
        endif()
      endif()
    endforeach()
  endforeach()
  set(listed "")
  foreach(dep ${deps})
    if(dep MATCHES "^mrv_(.*)$")
      list(APPEND listed ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(problems "")
  foreach(u ${used})
    if(NOT u IN_LIST listed)
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${first_${u}})
      string(APPEND problems "\n  ${rel} includes ${u}/, but mrv_${u} is not in DEPS")
    endif()
  endforeach()
  foreach(l ${listed})
    if(NOT l IN_LIST used)
      string(APPEND problems "\n  mrv_${l} is in DEPS, but no file of src/${folder} includes ${l}/")
    endif()
  endforeach()
  if(problems)
    message(FATAL_ERROR "mrv_${name}: DEPS differ from what its files include:${problems}")
  endif()
endfunction()

# mrv_library(<name> [DEPS ...]): one static library per source folder, from every .cpp under it
# (subfolders named in EXCLUDE left out).
#
# Each library gets an include root of its own in the build tree that holds links to its own folder and to
# the public faces of the libraries below it, and nothing else: including a header of a higher layer, or a
# private header of another library, fails to compile. `#include "engine/scene/world.h"` reads the same in
# every layer.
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

  # The library's public face: its headers without the private ones (a name ending in _internal.h or
  # _parts.h, or a header under an internal/ folder), which only the library itself sees.
  set(face ${PROJECT_BINARY_DIR}/include/faces/${ARG_FOLDER})
  file(REMOVE_RECURSE ${face})
  file(GLOB_RECURSE headers RELATIVE ${PROJECT_SOURCE_DIR}/src/${ARG_FOLDER} CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/${ARG_FOLDER}/*.h)
  list(FILTER headers EXCLUDE REGEX "(_internal\\.h|_parts\\.h)$|(^|/)internal/")
  foreach(h ${headers})
    get_filename_component(dir ${face}/${h} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${ARG_FOLDER}/${h} ${face}/${h} SYMBOLIC)
  endforeach()

  # What the library compiles against: its own folder whole and the faces of the libraries below it.
  # What a library or program above it compiles against: the faces only.
  set(root ${PROJECT_BINARY_DIR}/include/mrv_${name})
  set(faces ${PROJECT_BINARY_DIR}/include/mrv_${name}_face)
  file(REMOVE_RECURSE ${root} ${faces})
  file(MAKE_DIRECTORY ${root} ${faces})
  foreach(f ${folders})
    file(CREATE_LINK ${PROJECT_BINARY_DIR}/include/faces/${f} ${faces}/${f} SYMBOLIC)
    if(f STREQUAL ARG_FOLDER)
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${f} ${root}/${f} SYMBOLIC)
    else()
      file(CREATE_LINK ${PROJECT_BINARY_DIR}/include/faces/${f} ${root}/${f} SYMBOLIC)
    endif()
  endforeach()

  mrv_check_deps(${name} ${ARG_FOLDER} "${ARG_DEPS}" "${ARG_EXCLUDE}")

  add_library(mrv_${name} STATIC ${srcs})
  target_include_directories(mrv_${name} PRIVATE ${root} INTERFACE ${faces})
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
  if(MRV_SANITIZE MATCHES "thread")
    # What ThreadSanitizer must not report, built into every test program so direct runs agree with ctest.
    list(APPEND srcs ${CMAKE_CURRENT_SOURCE_DIR}/tsan_suppressions.cpp)
  endif()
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
