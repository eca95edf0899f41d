# The session's virtual X screen (sourced by scripts/wine-session).
#
# One rule picks every display, and only here: a virtual screen takes the
# first display from :100 with no X server, or the first of the numbers in
# $TORVANEL_VIRTUAL_DISPLAY that has none; Xvfb's lock file decides between
# sessions that pick at once, so no two share a screen. A session records its
# display and screen beside its prefix (PREFIX.screen); nothing else names a
# display.

# Starts a virtual screen on a free display and records it. Two sessions
# may pick the same number at once: the one whose Xvfb holds the display's
# lock file has it, and the other picks again.
start_screen() {
  local pid answered
  for _ in $(seq 10); do
    DISPLAY=$(free_display)
    # -noreset: Xvfb would reset when its last client leaves (xdpyinfo
    # below, or the last program between two tests), and a client that
    # connects meanwhile fails.
    setsid Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp -noreset \
      </dev/null >/dev/null 2>&1 &
    pid=$!
    answered=0
    wait_for 10 "X screen on $DISPLAY" screen_answers "$pid" || answered=$?
    case $answered in
      0)
        echo "$DISPLAY $pid" >"$WINEPREFIX.screen"
        export DISPLAY
        return
        ;;
      1)
        kill "$pid"
        exit 1
        ;;
    esac
  done
  fail "no X screen started: each display picked was taken at once"
}

# Whether Xvfb process PID answers on $DISPLAY; 2 once it has ended, having
# lost the display to another.
screen_answers() {
  local pid=$1
  if ! alive "$pid"; then
    wait "$pid" || true
    return 2
  fi
  holds_display "$DISPLAY" "$pid" && quiet xdpyinfo -display "$DISPLAY"
}

# Whether process PID holds DISPLAY's lock file, which names its server.
holds_display() {
  local holder
  read -r holder 2>/dev/null <"/tmp/.X${1#:}-lock" && [ "$holder" = "$2" ]
}

free_display() {
  local number
  for number in ${TORVANEL_VIRTUAL_DISPLAY:-$(seq 100 199)}; do
    if [ ! -e "/tmp/.X11-unix/X$number" ] && [ ! -e "/tmp/.X$number-lock" ]; then
      echo ":$number"
      return
    fi
  done
  fail "no free X display among ${TORVANEL_VIRTUAL_DISPLAY:-100 to 199}"
}

# Ends the recorded screen and removes its record; the display is free again
# once this returns. Not a process that took the number since.
stop_screen() {
  local display pid
  [ -f "$WINEPREFIX.screen" ] || return 0
  read -r display pid <"$WINEPREFIX.screen"
  if holds_display "$display" "$pid"; then
    kill "$pid" 2>/dev/null || true
    wait_for 5 "end of the X screen on $display" \
      not holds_display "$display" "$pid" || true
  fi
  rm -f "$WINEPREFIX.screen"
}

not() { ! "$@"; }
