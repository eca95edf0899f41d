# scripts/test's steps outside ctest and the summary that ends it, sourced by
# it (and by tests/scripts/test_steps_test.py, which tries them alone).
#
#   step NAME LABEL LOG COMMAND [ARGUMENT...]
#   record NAME LABEL passed|failed LINE
#   summary NAME=JUNIT...
#   win32_tests_run_in WHY_NOT
#   emulated_preset PRESET
#
# A step runs COMMAND with its output through LOG, not a pipe (Wine's
# services would hold a pipe open), then shows it; record notes the end of
# a check made otherwise. The summary prints each step's LABEL with the last
# line it printed (or that it failed), then scripts/test-report's lines for
# the ctest runs and the steps; it returns 1, naming what failed, if anything
# did.
source "$(dirname "${BASH_SOURCE[0]}")/configured.bash"  # rebuilt

failed=()
step_ends=()
step_lines=()

record() {
  local name=$1 label=$2 end=$3 line=$4
  step_ends+=("$name=$end")
  step_lines+=("$label: $line")
  if [ "$end" != passed ]; then
    failed+=("$name")
  fi
}

step() {
  local name=$1 label=$2 log=$3
  shift 3
  mkdir -p "$(dirname "$log")"
  if "$@" >"$log" 2>&1; then
    record "$name" "$label" passed "$(tail -n 1 "$log")"
  else
    record "$name" "$label" failed "FAILED: see above"
  fi
  cat "$log"
}

summary() {
  echo "== summary"
  if [ ${#step_lines[@]} -gt 0 ]; then
    printf '%s\n' "${step_lines[@]}"
  fi
  "$(dirname "${BASH_SOURCE[0]}")/test-report" summary "$@" "${step_ends[@]}" ||
    failed+=(summary)
  if [ ${#failed[@]} -gt 0 ]; then
    echo "FAILED: ${failed[*]}"
    return 1
  fi
}

# Where the win32 preset's tests run, "here" or "machine" (inside the
# emulated PC): in the machine only where this machine cannot run 32-bit code
# (WHY_NOT, the probe's sentence, is not empty) and the machine is installed.
# Where 32-bit code runs here, the processor's own x87 answers the checks
# that need it, so they run here even where the machine is installed.
win32_tests_run_in() {
  if [ -n "$1" ] &&
     "$(dirname "${BASH_SOURCE[0]}")/../x86-32-machine/run" ready >/dev/null; then
    echo machine
  else
    echo here
  fi
}

# Configures and builds PRESET here and runs its tests inside the emulated PC
# (x86-32-machine/run), for a machine that cannot run 32-bit code; says
# how long that took. Fails if any step did.
emulated_preset() {
  local preset=$1 started=$SECONDS status=0
  rebuilt "$preset" &&
    "$(dirname "${BASH_SOURCE[0]}")/../x86-32-machine/run" ctest --preset "$preset" ||
    status=$?
  local took=$((SECONDS - started))
  echo "$preset: built here, tested inside the emulated machine in $((took / 60)) min $((took % 60)) s"
  return "$status"
}
