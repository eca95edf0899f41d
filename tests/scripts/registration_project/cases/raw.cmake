# An add_test with its limit from torvanel_set_timeout.
add_test(NAME raw COMMAND /bin/true)
torvanel_set_timeout(raw 20)
