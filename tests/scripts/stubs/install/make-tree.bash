# Makes a tree as both installers do, with scripts/tree-steps.bash:
#
#   bash make-tree.bash TREE_STEPS ROOT RECIPE
#
# $FAIL_AFTER_BASE stops it half-way.
set -euo pipefail
source "$1"
root=$2 recipe=$3
if tree_ready "$root" "$recipe"; then echo ready; exit 0; fi
begin_tree "$root" bookworm http://mirror.invalid || exit 3
in_tree true 2>/dev/null || true  # chroot needs root; the tree is what counts here
[ -z "${FAIL_AFTER_BASE:-}" ] || exit 4
echo more >"$partial/etc/more"
finish_tree "$root" "$recipe"
echo made
