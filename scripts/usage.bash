# Sourced by the scripts whose usage is the comment at their top, so that
# what they print and what a reader of the script sees are one text.
#
#   usage   prints the comment at the top of the script that sources this
#           (from the line after #! to the first line that is no comment),
#           without its #s, to standard error, and exits 2
usage() {
  sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0" >&2
  exit 2
}
