# The one way the session's scripts wait for something (sourced, after
# x86-32-machine/contract/machine-contract.sh): a limit given as it would be on a processor,
# stretched by the slowdown inside the emulated PC.
#
#   wait_for SECONDS WHAT CHECK [ARGUMENT...]
#       runs CHECK every tenth of a second until it succeeds, and succeeds.
#       CHECK fails with 1 for "not yet"; with 2 or more it has seen that
#       it never will, and wait_for fails at once with that status. After
#       SECONDS times the slowdown it says "no WHAT within N s" on standard
#       error and fails with 1.
wait_for() {
  local seconds=$1 what=$2 factor status deadline
  shift 2
  factor=$(slowdown) || exit 1
  seconds=$((seconds * factor))
  deadline=$(($(microseconds) + seconds * 1000000))
  while :; do
    status=0
    "$@" || status=$?
    [ "$status" -eq 1 ] || return "$status"
    if [ "$(microseconds)" -ge "$deadline" ]; then
      echo "$(basename "$0"): no $what within $seconds s" >&2
      return 1
    fi
    sleep 0.1
  done
}

microseconds() { echo "${EPOCHREALTIME/./}"; }

# A process the caller has not reaped yet is a zombie, and no longer runs.
alive() {
  local state
  state=$(ps -o stat= -p "$1") && [[ $state != Z* ]]
}
