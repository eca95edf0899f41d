# The steps of making a Debian root of its own, shared by scripts/install-deps
# (the Wine root) and x86-32-machine/install (the emulated PC's root). A root
# is made under a temporary name and renamed only when complete, so a run that
# stops half-way never leaves a root that looks ready; its stamp
# (ROOT/.torvanel-ready) holds the recipe it was made from, and a root made
# from another recipe is made again.

# Whether ROOT is complete and made from RECIPE.
root_ready() {
  [ -f "$1/.torvanel-ready" ] && [ "$(cat "$1/.torvanel-ready")" = "$2" ]
}

# Starts ROOT afresh in $partial (ROOT.partial), with SUITE's minimal base
# from MIRROR; removed when the script ends before finish_root. Fails with
# debootstrap's log left beside it.
begin_root() {
  local root=$1 suite=$2 mirror=$3
  partial=$root.partial
  mkdir -p "$(dirname "$root")"
  rm -rf --one-file-system "$partial"
  trap 'rm -rf --one-file-system "$partial"' EXIT
  debootstrap --variant=minbase "$suite" "$partial" "$mirror" >"$partial.log" 2>&1 ||
    return
  rm -f "$partial.log"
}

# Runs a command as root inside the root being made (scripts/in-root).
in_root() {
  "$(dirname "${BASH_SOURCE[0]}")/in-root" "$partial" -- \
    env DEBIAN_FRONTEND=noninteractive "$@"
}

# Stamps the root being made with RECIPE and puts it in ROOT's place.
finish_root() {
  local root=$1 recipe=$2
  echo "$recipe" >"$partial/.torvanel-ready"
  rm -rf --one-file-system "$root"
  mv "$partial" "$root"
  trap - EXIT
}
