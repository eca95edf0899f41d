# The program that holds the session's desktop (sourced by
# scripts/wine-session; the project's is tests/session/desktop_holder.cpp).
#
# Wine closes a desktop a second after the last program on it ends, and the
# next program's first window waits at most 10 s for a new one; inside the
# emulated PC on a busy host that start takes longer, and the window is never
# made (CreateWindowExW fails with error 1400). The holder stays until the
# session ends, so the desktop does. It says so in one line, and start --hold
# returns only once that line is there: the line whole, since its other
# lines (and its own path) say "desktop" too.
HOLDING_THE_DESKTOP="desktop-holder: holding the desktop"

# Starts HOLDER and waits until it holds the desktop. Where the holder cannot
# run (a 32-bit one on a machine without 32-bit mode, whose tests are
# skipped) the session goes on without it.
hold_desktop() {
  local holder=$1 record="$WINEPREFIX.holder" pid waited=0
  # The record names the holder first, for a restart, then takes its words.
  echo "$holder" >"$record"
  setsid "$wine" "$holder" </dev/null >>"$record" 2>&1 &
  pid=$!
  wait_for "${TORVANEL_HOLD_SECONDS:-60}" "desktop held by $(basename "$holder")" \
    holds_the_desktop "$pid" "$record" || waited=$?
  case $waited in
    0) ;;
    1) fail "$(basename "$holder") said last: $(tail -n 1 "$record")" ;;
    *) echo "wine-session: $(basename "$holder") ended without holding the desktop; the session goes on without it" >&2 ;;
  esac
}

# Whether holder process PID has announced, in RECORD, that it holds the
# desktop; 2 once it has ended. A Windows program's lines end in \r\n.
holds_the_desktop() {
  local pid=$1 record=$2
  if tail -n +2 "$record" | tr -d '\r' | grep -qxF "$HOLDING_THE_DESKTOP"; then
    return 0
  fi
  alive "$pid" || return 2
  return 1
}
