# SETUP: a fresh starter game in WORKDIR/game.
file(REMOVE_RECURSE ${WORKDIR})
execute_process(COMMAND ${MRV} new ${WORKDIR}/game RESULT_VARIABLE c OUTPUT_QUIET)
if(NOT c EQUAL 0)
  message(FATAL_ERROR "mrv new failed: ${c}")
endif()
if(EXTRA_TEST)
  file(WRITE ${WORKDIR}/game/tests/failing_test.lua
    "describe('a failing test', function()\n  it('passes', function() assert(1 == 1) end)\n  it('fails', function() assert(1 == 2, 'one is not two') end)\n  it('never ends', function() while true do coroutine.yield() end end)\nend)\n")
endif()
