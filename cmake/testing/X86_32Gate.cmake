# The 32-bit build's programs run only where the processor can execute
# 32-bit code, and some machines here cannot. Each test run asks once
# (x86_32.probe); every test that runs a 32-bit program goes through a gate
# that reuses the answer and, where the answer is no, ends the test as
# skipped with the reason (scripts/needs-x86-32). Only for a 32-bit build
# with the Wine session (WineSession.cmake).
#
# Sets TORVANEL_X86_32_ANSWER, the file the probe writes its answer to, and
# the cache's TORVANEL_X86_32_TESTS, which tells the emulated PC's ctest
# (x86-32-machine/ctest) that this tree's tests run 32-bit programs.
if(NOT (TORVANEL_TEST_ENVIRONMENT AND CMAKE_SIZEOF_VOID_P EQUAL 4))
  return()
endif()

set(TORVANEL_X86_32_ANSWER ${CMAKE_BINARY_DIR}/x86-32.answer)
set(TORVANEL_X86_32_TESTS ON CACHE INTERNAL "the tests run 32-bit programs")
add_test(NAME x86_32.probe
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/x86-32-probe
                 --record ${TORVANEL_X86_32_ANSWER})
set_tests_properties(x86_32.probe PROPERTIES FIXTURES_SETUP x86_32)
torvanel_set_timeout(x86_32.probe 60)
# The label of every test behind the gate, and of what they need: the
# session (its holder is this build's) and the gate's probe. Where this
# machine cannot run 32-bit code, the tests with it run inside the emulated
# PC and the rest here (scripts/test-steps.bash).
set_tests_properties(wine.start wine.stop x86_32.probe PROPERTIES LABELS x86-32)
