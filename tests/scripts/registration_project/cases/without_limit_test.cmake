torvanel_add_test(bare /bin/true)
