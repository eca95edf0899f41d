# Makes a root as both installers do, with scripts/root-steps.bash:
#
#   bash make-root.bash ROOT_STEPS ROOT RECIPE
#
# $FAIL_AFTER_BASE stops it half-way.
set -euo pipefail
source "$1"
root=$2 recipe=$3
if root_ready "$root" "$recipe"; then echo ready; exit 0; fi
begin_root "$root" bookworm http://mirror.invalid || exit 3
in_root true 2>/dev/null || true  # chroot needs root; the root is what counts here
[ -z "${FAIL_AFTER_BASE:-}" ] || exit 4
echo more >"$partial/etc/more"
finish_root "$root" "$recipe"
echo made
