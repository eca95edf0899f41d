# The program that holds the session's desktop (sourced by
# scripts/wine-session; the project's is desktop-holder, which ctest's
# fixture starts: cmake/Testing.cmake).
#
# Wine closes a desktop a second after the last program on it ends, and the
# next program's first window waits at most 10 s for a new one; inside the
# emulated PC on a busy host that start takes longer, and the window is never
# made (CreateWindowExW fails with error 1400). The holder is the session's
# first program to want a desktop: it starts the desktop's explorer itself,
# waits for it, and stays until the session ends, so the desktop does. It
# says so in one line, and start --hold returns only once that line is there:
# the line whole, since its other lines (and its own path) say "desktop" too.
# Its record ($WINEPREFIX.holder) names its process and itself on the first
# line, for a restart and for the check below, and takes what it prints
# after that; its own words are the lines that start with its name.
HOLDING_THE_DESKTOP="desktop-holder: holding the desktop"
# Its line when the desktop is lost: when, and what ended first.
LOST_THE_DESKTOP="desktop-holder: lost the desktop"

# Starts HOLDER and waits until it holds the desktop. Where the holder cannot
# run at all (a 32-bit one on a machine without 32-bit mode, whose tests are
# skipped) it says nothing, and the session goes on without it.
hold_desktop() {
  local holder=$1 record="$WINEPREFIX.holder" pid waited=0
  # A new file: a holder of an earlier server may still write to the old one.
  rm -f "$record"
  (
    echo "$BASHPID $holder" >"$record"
    exec setsid "$wine" "$holder" >>"$record" 2>&1
  ) </dev/null &
  pid=$!
  wait_for "${TORVANEL_HOLD_SECONDS:-60}" "desktop held by $(basename "$holder")" \
    holds_the_desktop "$pid" "$record" || waited=$?
  case $waited in
    0) ;;
    1) fail "$(basename "$holder") said last: $(last_word "$record"); the session's processes then:
$(session_processes)" ;;
    *)
      if [ -n "$(holders_words "$record")" ]; then
        fail "$(basename "$holder") ended without holding the desktop; it said last: $(last_word "$record")"
      fi
      rm -f "$record"
      echo "wine-session: $(basename "$holder") did not run; the session goes on without it" >&2
      ;;
  esac
}

# What the holder itself said in RECORD, in Unix line endings (a Windows
# program's lines end in \r\n).
holders_words() {
  tail -n +2 "$1" 2>/dev/null | tr -d '\r' | grep '^desktop-holder: ' || true
}
last_word() { holders_words "$1" | tail -n 1; }

# Whether holder process PID has announced, in RECORD, that it holds the
# desktop; 2 once it has ended.
holds_the_desktop() {
  local pid=$1 record=$2
  if holders_words "$record" | grep -qxF "$HOLDING_THE_DESKTOP"; then
    return 0
  fi
  alive "$pid" || return 2
  return 1
}

# The session's processes as they stand, one a line: each one's processor
# time and its threads, by name, with their state and the kernel call they
# wait in, so that a wait that ran out says whether Wine was busy or stuck,
# and on what.
session_processes() {
  local environ pid ticks task line fields tenths
  ticks=$(getconf CLK_TCK)
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/} pid=${pid%/environ}
    [ "$(tr '\0' '\n' 2>/dev/null <"$environ" | sed -n 's/^WINEPREFIX=//p')" = "$WINEPREFIX" ] ||
      continue
    # stat's fields after the name, which may hold spaces: the state first,
    # the parent second, user and system time 12th and 13th.
    read -ra fields <<<"$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null)" || continue
    # Not this script, nor what its $(...) runs to look.
    case " $$ $BASHPID " in *" $pid "*) continue ;; esac
    [ "${fields[1]}" != "$BASHPID" ] || continue
    tenths=$(((fields[11] + fields[12]) * 10 / ticks))
    line="  $pid $(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline" | sed 's/ *$//')"
    line+=" ($((tenths / 10)).$((tenths % 10)) s):"
    for task in /proc/"$pid"/task/*; do
      read -ra fields <<<"$(sed 's/.*) //' "$task/stat" 2>/dev/null)"
      line+=" $(cat "$task/comm" 2>/dev/null)[${fields[0]:-?} $(cat "$task/wchan" 2>/dev/null)]"
    done
    echo "$line"
  done
}

# Whether process PID is still the holder HOLDER: the number may have gone
# to another process since.
holder_runs() {
  local pid=$1 holder=$2
  alive "$pid" && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null |
    grep -qF "$(basename "$holder")"
}

# Fails, in one sentence, where the session's desktop is lost: its explorer
# ended (the holder's word says when), or the holder itself did. A session
# without a holder has nothing to check.
check_the_desktop() {
  local record="$WINEPREFIX.holder" pid holder lost
  [ -f "$record" ] || return 0
  read -r pid holder <"$record"
  lost=$(holders_words "$record" | grep -F "$LOST_THE_DESKTOP" | head -n 1 || true)
  if [ -n "$lost" ]; then
    fail "the session's desktop has no explorer: ${lost#desktop-holder: }"
  fi
  if ! holder_runs "$pid" "$holder"; then
    fail "the session's desktop is not held: $(basename "$holder") (process $pid) has ended; it said last: $(last_word "$record")"
  fi
}
