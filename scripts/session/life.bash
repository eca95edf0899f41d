# A session's life: started, joined, restarted and stopped (sourced by
# scripts/wine-session, after the screen, the prefix and the holder).
#
# Every Wine process here gets /dev/null for its standard streams: the server
# and its services outlive the command that starts them, and would otherwise
# hold the caller's pipes open (ctest would wait for them).

# Makes room for the session of $WINEPREFIX: an interrupted run may have
# left its session.
clear_the_way() {
  : "${WINEPREFIX:?}"
  mkdir -p "$(dirname "$WINEPREFIX")"
  if [ -f "$WINEPREFIX.screen" ] || [ -f "$WINEPREFIX.watcher" ]; then
    stop_session
  fi
}

start_session() {
  local holder=${1:-}
  start_screen
  create_prefix
  substitute_fonts
  no_debugger
  no_menu_builder
  unmanaged_windows
  quiet "$wine" --server -p || true  # fails when one is already running
  start_programs "$holder"
}

# The holder first: wineboot, which starts Wine's services, wants a desktop
# too, and would have Wine start its explorer with the fixed 10 s wait
# (holder.bash).
start_programs() {
  local holder=$1
  if [ -n "$holder" ]; then hold_desktop "$holder"; fi
  quiet "$wine" wineboot
}

# A ctest that is interrupted (Ctrl+C) or killed never runs its cleanup
# fixture, and its session would stay: a screen, a server, the holder and
# Wine's own processes. So a started session ends with the process that
# started it (ctest, for its fixture). The watcher has a process group of its
# own: the signal sent to ctest's group must not end it first.
watch_caller() {
  setsid "$0" stop-after "$PPID" </dev/null >/dev/null 2>&1 &
  echo $! >"$WINEPREFIX.watcher"
}

stop_after() {
  tail --pid="$1" -f /dev/null
  stop_session
}

# The server's end ends the holder too: it is started again.
restart_session() {
  local holder=''
  : "${WINEPREFIX:?}" "${DISPLAY:?}"
  if [ -f "$WINEPREFIX.holder" ]; then read -r _ holder <"$WINEPREFIX.holder"; fi
  quiet "$wine" --server -k || true
  quiet "$wine" --server -p
  start_programs "$holder"
}

stop_session() {
  local watcher
  : "${WINEPREFIX:?}"
  # Unless this is the watcher, which has done its watching.
  if read -r watcher 2>/dev/null <"$WINEPREFIX.watcher" && [ "$watcher" != $$ ]; then
    kill -- "-$watcher" 2>/dev/null || true
  fi
  quiet "$wine" --server -k || true
  stop_screen
  rm -f "$WINEPREFIX.holder" "$WINEPREFIX.watcher"
}

join_session() {
  : "${WINEPREFIX:?}"
  [ -f "$WINEPREFIX.screen" ] ||
    fail "no session started for $WINEPREFIX (wine-session start)"
  check_the_desktop
  read -r DISPLAY _ <"$WINEPREFIX.screen"
  export DISPLAY
  exec "$@"
}

# Makes the prefix template (prefix.bash) with the Wine installed now, on a
# virtual screen of its own, unless it is current: a new prefix with the
# settings every prefix gets, and not the virtual screen's own (unmanaged
# windows), since a session on a desktop copies it too. Stamped once whole.
make_template() {
  if template_current; then
    echo "wine-session: the prefix template in $PREFIX_TEMPLATE is current"
    return
  fi
  rm -f "$PREFIX_TEMPLATE.wine-version"
  WINEPREFIX=$PREFIX_TEMPLATE.partial
  export WINEPREFIX WINEDEBUG=-all
  rm -rf --one-file-system "$WINEPREFIX"
  trap stop_session EXIT
  start_screen
  create_prefix
  substitute_fonts
  no_debugger
  no_menu_builder
  stop_session
  trap - EXIT
  rm -rf --one-file-system "$PREFIX_TEMPLATE"
  mv "$WINEPREFIX" "$PREFIX_TEMPLATE"
  cp "$TORVANEL_WINE_ROOT/.torvanel-wine-version" "$PREFIX_TEMPLATE.wine-version"
  echo "wine-session: a prefix template made in $PREFIX_TEMPLATE"
}

# Makes PREFIX a copy of the template, unless it is a whole prefix already;
# where the template is not current, leaves it to be made where it is
# first wanted (x86-32-machine/ctest seeds the emulated PC's prefixes so).
seed_prefix() {
  WINEPREFIX=$(realpath -m "$1")
  if prefix_whole || copy_template; then return; fi
  echo "wine-session: no prefix template made with this Wine in $PREFIX_TEMPLATE; $WINEPREFIX is made where it is first wanted" >&2
}

run_in_session() {
  local desktop='' status=0
  if [ "${1:-}" = --desktop ]; then
    desktop=1
    shift
  fi
  [ $# -ge 4 ] && [ "$3" = -- ] || usage
  WINEPREFIX=$(realpath -m "$1")/wine/$2
  export WINEPREFIX WINEDEBUG=-all
  shift 3
  if [ -n "$desktop" ]; then
    # A desktop's window manager frames the windows: Wine's stay managed, so
    # not the virtual screen's setup.
    : "${DISPLAY:?}"
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      echo "Preparing a Wine prefix in $WINEPREFIX (once)..." >&2
    fi
    create_prefix
    substitute_fonts
    no_debugger
    no_menu_builder
    exec "$@"
  fi
  # Bash runs it on a signal's end too.
  trap stop_session EXIT
  clear_the_way
  start_session
  "$@" || status=$?
  exit "$status"
}
