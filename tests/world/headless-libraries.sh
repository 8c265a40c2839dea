#!/bin/sh
# A headless run that opens no window and fetches nothing loads neither SDL nor curl: their
# libraries and the many they pull in are opened only by a window or a fetch.
# Usage: headless-libraries.sh <game program> <output directory>
set -u
game=$1 out=$2
rm -rf "$out"
mkdir -p "$out/documents" "$out/library" "$out/caches"
LD_DEBUG=files "$game" --headless --frames 40 --documents "$out/documents" --library "$out/library" \
	--caches "$out/caches" > "$out/log" 2>&1
status=$?
[ "$status" -eq 0 ] || { echo "headless-libraries: exit code $status"; tail -n 20 "$out/log"; exit 1; }
grep -q 'file=libEGL' "$out/log" || { echo "headless-libraries: the loader's log holds no library at all"; exit 1; }
if grep -E 'file=lib(SDL2|curl)[-.]' "$out/log"; then
	echo "headless-libraries: the headless run loaded the window or the network library"
	exit 1
fi
echo "headless-libraries: ok"
