# What the emulated PC tells every command it runs, read the one way the
# project reads it in sh and bash scripts alike (sourced): the contract is
# README.md beside this file.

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
