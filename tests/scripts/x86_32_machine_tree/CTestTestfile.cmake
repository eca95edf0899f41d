# x86_32.machine's stand-in build tree, copied into build/ for its ctest
# inside the machine: one test that tells what it sees there (sees.sh), and
# one that fails.
add_test(sees "sh" "sees.sh")
add_test(fails "false")
