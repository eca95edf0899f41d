# What the emulated PC (x86-32-machine/run) tells every command it runs, read the
# one way the project reads it; sourced by sh and bash scripts alike. The
# same two facts have one reader in each of the project's other languages
# (Python, C++, CMake), and tests/scripts/machine_contract_test.py hands the
# same values to all of them.
#
#   TORVANEL_X86_32_MACHINE  "1" inside the machine; anything else, or unset,
#                            means a real processor
#   TORVANEL_SLOWDOWN        how many times longer than on a processor a wait
#                            may take: a whole number, 1 or more; unset or
#                            empty is 1, anything else is refused

# The one sentence a check that needs the hardware's x87 skips with.
EMULATED_X87_SKIP="skipped: the emulated x87 is not the hardware's."

in_x86_32_machine() {
  [ "${TORVANEL_X86_32_MACHINE:-}" = 1 ]
}

# Prints the factor, or fails saying why the value is refused.
slowdown() {
  case ${TORVANEL_SLOWDOWN:-1} in
    *[!0-9]* | 0*)
      echo "TORVANEL_SLOWDOWN=$TORVANEL_SLOWDOWN: not a whole number of 1 or more" >&2
      return 1
      ;;
  esac
  echo "${TORVANEL_SLOWDOWN:-1}"
}
