# What a test inside the machine sees: the marker, the display it is passed,
# and its tree's Wine folder, which is the machine's own.
echo "marker=$TORVANEL_X86_32_MACHINE display=$TORVANEL_VIRTUAL_DISPLAY"
echo seen >wine/mark
