# ctest's Wine session, which every test that runs a Windows program joins:
# the fixture wine.start starts it (a prefix, a virtual screen and, where
# the project has one, the desktop holder) and wine.stop ends it
# (scripts/wine-session). Only for a Windows build with a test runner.
#
# Sets TORVANEL_TEST_ENVIRONMENT (what each such test runs with) and
# TORVANEL_SESSION (the session's script).
if(NOT (WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR))
  return()
endif()

# The tests' prefix, by the rule that names every prefix
# (scripts/session/prefix.bash): TREE/wine/NAME; in the cache for the
# emulated PC's ctest (x86-32-machine/ctest), which gives it one of the
# machine's own. The display is the one wine.start picked, which each test
# joins.
set(TORVANEL_TEST_PREFIX ${CMAKE_BINARY_DIR}/wine/tests CACHE INTERNAL
    "the Wine prefix of the tree's tests")
set(TORVANEL_TEST_ENVIRONMENT
    WINEPREFIX=${TORVANEL_TEST_PREFIX}
    WINEDEBUG=-all)
set(TORVANEL_SESSION ${PROJECT_SOURCE_DIR}/scripts/wine-session)
# The project's desktop holder (tests/session) keeps the session's desktop;
# a project without one starts the session alone.
add_test(NAME wine.start
         COMMAND ${TORVANEL_SESSION} start
                 "$<$<TARGET_EXISTS:desktop-holder>:--hold;$<TARGET_FILE:desktop-holder>>"
         COMMAND_EXPAND_LISTS)
add_test(NAME wine.stop COMMAND ${TORVANEL_SESSION} stop)
# A new prefix is a copy of the template (seconds); made anew where there is
# none, it takes a minute on an idle host and several on a loaded one.
set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)
torvanel_set_timeout(wine.start 600)
torvanel_set_timeout(wine.stop 60)
set_tests_properties(wine.start wine.stop PROPERTIES
                     ENVIRONMENT "${TORVANEL_TEST_ENVIRONMENT}")
