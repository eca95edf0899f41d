# What a command run in the machine sees and may do, one line each, for
# x86_32_machine_test.py to compare:
#
#   sh what_a_command_sees.sh PROBE READ_ONLY SHARED NAME
#
# PROBE the 32-bit probe, READ_ONLY a read-only share holding "given",
# SHARED a writable share, NAME a file name to try writing in both roots.
probe=$1 read_only=$2 shared=$3 name=$4
echo "probe:[$("$probe")]"
echo "passed:[$PASSED] set:[$SET] not passed:[${NOT_PASSED-unset}] marker:[$TORVANEL_X86_32_MACHINE] slowdown:[$TORVANEL_SLOWDOWN]"
echo "working directory:[$PWD]"
cat "$read_only/given"
echo written >"$shared/out"
touch "$read_only/refused" 2>/dev/null || echo "read-only refused a write"
touch "/etc/$name" && echo "the root took a write"
touch "$TORVANEL_WINE_ROOT/$name" && echo "Wine's root took a write"
echo "to standard error" >&2
exit 7
