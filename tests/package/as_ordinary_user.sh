#!/usr/bin/env bash
# as_ordinary_user.sh PROGRAM ARGS...: runs a test program as an ordinary user. Run by root, it
# runs a copy of the program from a fresh folder as nobody (permission bits do not hold root
# back, and the build folder may be closed to others); run by anyone else, it runs the program.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  exec "$@"
fi
program=$1
shift
dir=$(mktemp -d /tmp/precessa-as-user-XXXXXX)
trap 'rm -rf "$dir"' EXIT
chmod 755 "$dir"
cp "$program" "$dir/"
cd "$dir"
setpriv --reuid=nobody --regid=nogroup --clear-groups "$dir/$(basename "$program")" "$@"
