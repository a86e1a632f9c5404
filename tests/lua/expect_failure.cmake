# cmake -DMRV=... -DSCRIPT=... -DEXPECT=regex -P expect_failure.cmake: `mrv script` must exit 1 and print EXPECT.
execute_process(COMMAND ${MRV} script ${SCRIPT} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "\n" " " all "${out} ${err}")
if(NOT code EQUAL 1)
  message(FATAL_ERROR "exit code ${code}, expected 1:\n${out}${err}")
endif()
if(NOT all MATCHES "${EXPECT}")
  message(FATAL_ERROR "output does not match '${EXPECT}':\n${out}${err}")
endif()
