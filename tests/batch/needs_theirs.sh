#!/bin/sh
# Runs COMMAND, a comparison with the 64-bit calc-batch THEIRS, or skips it
# where no 64-bit build stands beside this one.
#
#   needs_theirs.sh THEIRS COMMAND [ARGUMENT...]
if [ ! -e "$1" ]; then
  echo "skipped: no 64-bit calc-batch to compare with ($1): build the win64 preset first."
  exit 77
fi
shift
exec "$@"
