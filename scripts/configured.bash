# Sourced by the scripts that build a preset before they run it, from the
# project's folder.
#
#   installed                 installs what is missing (scripts/install-deps),
#                             once per script
#   configured PRESET         configures build/PRESET, unless it is configured
#                             already: a tree keeps its settings (its tests'
#                             display, say)
#   built PRESET TARGET...    all three: installed, configured, then TARGETs
#                             built
#   rebuilt PRESET            configures build/PRESET anew and builds all of
#                             it, for a step that then tests or packs it
installed() {
  [ -n "${installed_once:-}" ] || scripts/install-deps
  installed_once=1
}

configured() {
  [ -f "build/$1/CMakeCache.txt" ] || cmake --preset "$1" >/dev/null
}

built() {
  installed
  configured "$1"
  cmake --build --preset "$1" --target "${@:2}"
}

rebuilt() {
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1"
}
