add_test(NAME bare COMMAND /bin/true)
