# cmake -DCMD="a@@b@@c" -DEXIT=n [-DEXPECT=regex] [-DREJECT=regex] [-DWORKDIR=dir] [-DSETUP=file.cmake]
#       -P expect_run.cmake
# Runs CMD, checks its exit code and that its output (stdout and stderr, line ends as spaces) matches
# EXPECT and does not match REJECT. SETUP, when given, is included first (it may prepare files).
string(REPLACE "@@" ";" CMD "${CMD}")
if(SETUP)
  include(${SETUP})
endif()
if(NOT WORKDIR)
  set(WORKDIR ${CMAKE_CURRENT_BINARY_DIR})
endif()
file(MAKE_DIRECTORY ${WORKDIR})
execute_process(COMMAND ${CMD} WORKING_DIRECTORY ${WORKDIR} RESULT_VARIABLE code OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
string(REPLACE "\n" " " all "${out} ${err}")
if(NOT code STREQUAL "${EXIT}")
  message(FATAL_ERROR "exit code ${code}, expected ${EXIT}: ${CMD}\n${out}${err}")
endif()
if(EXPECT AND NOT all MATCHES "${EXPECT}")
  message(FATAL_ERROR "output does not match '${EXPECT}': ${CMD}\n${out}${err}")
endif()
if(REJECT AND all MATCHES "${REJECT}")
  message(FATAL_ERROR "output matches '${REJECT}': ${CMD}\n${out}${err}")
endif()
