#!/bin/sh
# Pictures of each page of the client under Xvfb, signed in to a local stand-in of the service,
# written to screenshots/ (or the folder given).
set -eu
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-screenshots}")
scripts/setup.sh >/dev/null
cmake --build build --target vantrel_screenshots >/dev/null
root=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$root"' EXIT INT TERM
display=:$((90 + $$ % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
mkdir -p "$root/config" "$root/data" "$root/runtime"
chmod 700 "$root/runtime"
HOME="$root" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" XDG_RUNTIME_DIR="$root/runtime" \
    DISPLAY="$display" QT_QPA_PLATFORM=xcb build/tests/vantrel_screenshots "$out"
