# A limit set by hand, not through the helpers: refused, since nothing here
# can tell it was given.
add_test(NAME bare COMMAND /bin/true)
set_tests_properties(bare PROPERTIES TIMEOUT 5)
