# The Wine prefix a session runs in (sourced by scripts/wine-session).
#
# One rule names every prefix: it lives in the build tree whose programs it
# runs, as TREE/wine/NAME, NAME saying who uses it (ctest's is "tests",
# cmake/Testing.cmake). Each is about 0.45 GB; removing the tree removes it.
# Each setting below is checked in the prefix's registry files before Wine
# is asked, and made in older prefixes too.

create_prefix() {
  local status=0 file
  if prefix_whole; then return; fi
  if copy_template; then return; fi
  mkdir -p "$WINEPREFIX"
  # Where one is missing, Wine starts that part of the registry afresh.
  for file in "${registry_files[@]}"; do
    [ -s "$WINEPREFIX/$file" ] || rm -f "$WINEPREFIX/$file"
  done
  # No Mono or Gecko: nothing here needs them, and asking for them would wait.
  # Inside the emulated PC (x86-32-machine/run) making a prefix outlasts
  # the five minutes Wine waits for it, and wineboot ends with 53 while the
  # prefix is still being made; the server's wait below sees that through.
  WINEDLLOVERRIDES="mscoree,mshtml=" quiet "$wine" wineboot -i || status=$?
  if [ "$status" -ne 0 ] && ! { [ "$status" -eq 53 ] && in_x86_32_machine; }; then
    fail "wineboot -i ended with $status, making the prefix $WINEPREFIX"
  fi
  quiet "$wine" --server -w
}

# A prefix takes wineboot 20 s on a quick processor and minutes on a slow
# one, and a copy of one made with the same Wine is the same prefix: so
# install-deps makes one, the template (made by make_template, with the
# settings every prefix gets), and each new prefix is a copy of it, copied
# aside and then renamed, so that a copy cut short is never taken for a
# prefix. The emulated PC's build trees get their copies before it boots
# (x86-32-machine/run), since the template lies outside what it shares.
# It lies beside the Wine root, outside what wine-run binds into it, and its
# stamp (PREFIX_TEMPLATE.wine-version) names the Wine it was made with.
PREFIX_TEMPLATE=$TORVANEL_WINE_ROOT.prefix
copy_template() {
  template_current || return 1
  rm -rf --one-file-system "$WINEPREFIX" "$WINEPREFIX.partial"
  mkdir -p "$(dirname "$WINEPREFIX")"
  cp -a --reflink=auto "$PREFIX_TEMPLATE" "$WINEPREFIX.partial" &&
    mv "$WINEPREFIX.partial" "$WINEPREFIX"
}

# Whether $WINEPREFIX's registry was written out: a copy cut short, or a
# machine stopped while its Wine wrote, leaves a file of it missing or empty.
# Wine calls an empty one "not a valid registry file", keeps what is set in
# it for that server's life and never writes it again, so every session in
# the prefix would run without its settings (user.reg's: windows managed on
# a screen with no window manager, which never get the keyboard).
registry_files=(system.reg user.reg userdef.reg)
prefix_whole() {
  local file
  for file in "${registry_files[@]}"; do
    [ -s "$WINEPREFIX/$file" ] || return 1
  done
}

# Whether the template was made with the Wine installed now.
template_current() {
  local installed made
  installed=$(cat "$TORVANEL_WINE_ROOT/.torvanel-wine-version" 2>/dev/null) &&
    made=$(cat "$PREFIX_TEMPLATE.wine-version" 2>/dev/null) &&
    [ "$made" = "$installed" ]
}

# Windows has Microsoft Sans Serif, the scalable face the program turns to
# where MS Sans Serif's bitmaps fall short; Wine has none, and fontconfig
# would hand out whatever sans serif the host has (DejaVu Sans, a tenth
# wider). Wine's Tahoma is the nearest: Wine puts it where Windows puts
# Microsoft Sans Serif (for "MS Shell Dlg"), it has Cyrillic, and its texts
# here come within a pixel of the designed sizes.
substitute_fonts() {
  local substitute='"Microsoft Sans Serif"="Tahoma"'
  if grep -qF "$substitute" "$WINEPREFIX/system.reg"; then return; fi
  quiet "$wine" reg add \
    'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
    /v 'Microsoft Sans Serif' /d Tahoma /f
  quiet "$wine" --server -w
}

# A program that crashes would have Wine start its debugger on it
# (winedbg --auto), which waits, and the test that ran it with it. Wine falls
# back to winedbg where the prefix names no debugger, so it names one that
# cannot start: an empty command. A 32-bit program reads its own view of the
# key (Wow6432Node), which a prefix made where 32-bit code runs fills with
# winedbg too: both views are set. The program then ends at once with its
# exception code.
debugger_keys=(
  'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug'
  'HKLM\Software\Wow6432Node\Microsoft\Windows NT\CurrentVersion\AeDebug'
)
no_debugger() {
  local key
  if [ "$(grep -cxF '"Debugger"=""' "$WINEPREFIX/system.reg")" -ge 2 ]; then
    return
  fi
  for key in "${debugger_keys[@]}"; do
    quiet "$wine" reg add "$key" /v Debugger /d '' /f
  done
  quiet "$wine" --server -w
}

# Wine's first program after its server starts runs wineboot, which starts
# winemenubuilder; that one makes a window, so Wine starts the desktop's
# explorer for it and waits its fixed 10 s, before the desktop holder can
# start explorer itself (holder.bash). It writes menu entries and file
# associations for the host's desktop, which nothing here wants: disabled.
no_menu_builder() {
  if grep -qxF '"winemenubuilder.exe"=""' "$WINEPREFIX/user.reg"; then return; fi
  quiet "$wine" reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /d '' /f
  quiet "$wine" --server -w
}

# The virtual screen has no window manager, and Wine would wait for one
# whenever a window hides; unmanaged, Wine draws the frames itself. Only for
# the virtual screen: on a desktop the window manager is there, and unmanaged
# windows would bypass it, getting neither its frames nor a place in its task
# list.
unmanaged_windows() {
  if grep -qF '"Managed"="N"' "$WINEPREFIX/user.reg"; then return; fi
  quiet "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
  quiet "$wine" --server -w
}
