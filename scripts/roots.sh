# Where scripts/install-deps puts the two Debian roots the project runs from, unless
# the environment names others. Sourced by the shell scripts (sh and bash);
# x86-32-machine/run reads the same lines, so keep each in this form.
: "${TORVANEL_WINE_ROOT:=/opt/torvanel-wine}"      # Debian sid's Wine
: "${TORVANEL_X86_32_ROOT:=/opt/torvanel-x86-32}"  # the emulated PC
