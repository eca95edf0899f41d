# Says it has begun, in the file BEGUN, and waits to be interrupted.
: >"$1"
exec sleep 600
