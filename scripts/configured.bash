# Sourced by the scripts that build a preset before they run it, from the
# project's folder.
#
#   configured PRESET   configures build/PRESET, unless it is configured
#                       already: a tree keeps its settings (its tests'
#                       display, say)
configured() {
  [ -f "build/$1/CMakeCache.txt" ] || cmake --preset "$1" >/dev/null
}
