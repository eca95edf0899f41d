# scripts/test's steps and the summary that ends it, sourced by it (and by
# its test, test_steps, which tries them alone).
#
#   step NAME LABEL LOG COMMAND [ARGUMENT...]
#   job [--step LABEL] NAME LOG COMMAND [ARGUMENT...]
#   finish_jobs [NAME...]
#   record NAME LABEL passed|failed LINE
#   summary NAME=JUNIT...
#   win32_tests_run_in WHY_NOT
#   side_by_side
#   suite PRESET
#   win32_suite here|machine
#   machine_junits PRESET
#   forced_no_held PRESET
#
# A step runs COMMAND with its output through LOG, not a pipe (Wine's
# services would hold a pipe open), then shows it; record notes the end of
# a check made otherwise. A job runs COMMAND in the background, its output
# through LOG; finish_jobs waits for jobs, shows each one's log in the order
# they were started, and notes each that failed (a preset's suite, whose
# tests the summary counts from its JUnit file), or records it as a step.
# Every step and job is timed. The summary prints each step's LABEL with the last line it
# printed (or that it failed), then scripts/test-report's lines for the
# ctest runs and the steps, then how long each step and job took; it
# returns 1, naming what failed, if anything did.
source "$(dirname "${BASH_SOURCE[0]}")/configured.bash"  # rebuilt

failed=()
step_ends=()
step_lines=()
timings=()
jobs_started=()

minutes() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }

record() {
  local name=$1 label=$2 end=$3 line=$4
  step_ends+=("$name=$end")
  step_lines+=("$label: $line")
  if [ "$end" != passed ]; then
    failed+=("$name")
  fi
}

step() {
  local name=$1 label=$2 log=$3 began=$SECONDS
  shift 3
  mkdir -p "$(dirname "$log")"
  if "$@" >"$log" 2>&1; then
    record "$name" "$label" passed "$(tail -n 1 "$log")"
  else
    record "$name" "$label" failed "FAILED: see above"
  fi
  timings+=("$name $(minutes $((SECONDS - began)))")
  cat "$log"
}

# The job's status and seconds go beside its log when it ends, so that a job
# waited for later still tells how long it took. With --step, its end is
# recorded as a step's, under LABEL.
job() {
  local label=''
  if [ "$1" = --step ]; then
    label=$2
    shift 2
  fi
  local name=$1 log=$2
  shift 2
  mkdir -p "$(dirname "$log")"
  rm -f "$log.end"
  (
    began=$SECONDS status=0
    "$@" || status=$?
    echo "$status $((SECONDS - began))" >"$log.end"
    exit "$status"
  ) >"$log" 2>&1 </dev/null &
  jobs_started+=("$name $! $log $label")
}

# Waits for the jobs NAMEd (every job if none), in the order they were
# started, and shows each one's log.
finish_jobs() {
  local entry name pid log label status seconds left=()
  for entry in "${jobs_started[@]}"; do
    read -r name pid log label <<<"$entry"
    if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then
      left+=("$entry")
      continue
    fi
    wait "$pid"
    echo "== $name"
    cat "$log"
    read -r status seconds <"$log.end" || { status=1 seconds=0; }
    timings+=("$name $(minutes "$seconds")")
    if [ -n "$label" ]; then
      if [ "$status" -eq 0 ]; then
        record "$name" "$label" passed "$(tail -n 1 "$log")"
      else
        record "$name" "$label" failed "FAILED: see above"
      fi
    elif [ "$status" -ne 0 ]; then
      failed+=("$name")
    fi
  done
  jobs_started=("${left[@]}")
}

summary() {
  echo "== summary"
  if [ ${#step_lines[@]} -gt 0 ]; then
    printf '%s\n' "${step_lines[@]}"
  fi
  "$(dirname "${BASH_SOURCE[0]}")/test-report" summary "$@" "${step_ends[@]}" ||
    failed+=(summary)
  if [ ${#timings[@]} -gt 0 ]; then
    echo "minutes: $(printf '%s, ' "${timings[@]}" | sed 's/, $//')"
  fi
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

# Whether the presets' suites run side by side: where this machine has the
# cores for each suite's Wine session and builds at once (eight or more,
# TORVANEL_TEST_SIDE_BY_SIDE=1 or 0 to choose). On fewer, one after another
# was quicker (docs/x86-32-machine.md, "How long it takes").
side_by_side() {
  case ${TORVANEL_TEST_SIDE_BY_SIDE:-} in
    1) return 0 ;;
    0) return 1 ;;
  esac
  [ "$(nproc)" -ge 8 ]
}

# Configures PRESET anew, builds it and runs its tests.
suite() {
  rebuilt "$1" && tests_here "$1"
}

# The same for the 32-bit tree, whose tests run here or, WHERE this machine
# cannot run 32-bit code, partly inside the emulated PC (win32_tests_run_in);
# its gate is tried with the probe forced to answer no first.
win32_suite() {
  local where=$1
  rebuilt win32 || return
  forced_no win32
  if [ "$where" = machine ]; then tests_split win32; else tests_here win32; fi
}

tests_here() {
  rm -f "build/$1/junit.xml"
  ctest --preset "$1"
}

# Built here, the tests that read the build as data run here (the test
# preset PRESET-here), and those that run its programs (the label x86-32:
# cmake/Testing.cmake) inside the emulated PC (PRESET-machine,
# x86-32-machine/ctest): two ctest runs of one tree, one after the other, the
# first leaving its log under a name of its own. Inside, the tests are
# shared out to EMULATED_MACHINES machines of one processor each, side by
# side: their chains of tests on the screen take turns on the host's
# processors, where one machine's chain left them idle as it waited.
EMULATED_MACHINES=2
tests_split() {
  local preset=$1 tree=build/$1 junits
  IFS=, read -ra junits <<<"$(machine_junits "$preset")"
  rm -f "$tree/junit-here.xml" "${junits[@]}"
  echo "== $preset: the tests that read the build, here"
  ctest --preset "$preset-here" || return
  mv "$tree/Testing/Temporary/LastTest.log" "$tree/Testing/Temporary/LastTest-here.log"
  echo "== $preset: the tests that run its programs, inside the emulated machine"
  "$(dirname "${BASH_SOURCE[0]}")/../x86-32-machine/ctest" \
    --machines "$EMULATED_MACHINES" --preset "$preset-machine"
}

# The JUnit files of PRESET's tests inside the machines, as test-report
# takes them (comma-separated), each named by x86-32-machine/ctest.
machine_junits() {
  local machine files=()
  for machine in $(seq 1 "$EMULATED_MACHINES"); do
    files+=("build/$1/$("$(dirname "${BASH_SOURCE[0]}")/../x86-32-machine/ctest" --own junit.xml "$machine")")
  done
  (IFS=,; echo "${files[*]}")
}

# The 32-bit tree's gate with the probe forced to answer no: a test behind
# it (rtl.unit) must end skipped and a check of the file (Torvanel.version)
# passed. No Wine session is started for it: the gate ends the test before
# it would join one. Its ends go to junit-forced.xml, which forced_no_held
# reads once the job is done.
forced_no() {
  rm -f "build/$1/junit-forced.xml"
  TORVANEL_ASSUME_NO_X86_32=1 ctest --preset "$1" --output-junit junit-forced.xml \
    -R '^(rtl\.unit|Torvanel\.version)$' -FS wine -FC wine >/dev/null
}

forced_no_held() {
  if "$(dirname "${BASH_SOURCE[0]}")/test-report" expect "build/$1/junit-forced.xml" \
       rtl.unit=skipped Torvanel.version=passed; then
    record forced-skip "the probe forced to no" passed \
      "a 32-bit test skipped, a check of the file passed, as they should"
  else
    record forced-skip "the probe forced to no" failed "FAILED: see above"
  fi
}
