#!/bin/sh
# Sets up, builds and runs every test.
# With --sanitize: builds into build-sanitize/ with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs the same suite there. Other arguments go to ctest.
set -eu
cd "$(dirname "$0")"
folder=build
if [ "${1:-}" = "--sanitize" ]; then
    shift
    folder=build-sanitize
    scripts/setup.sh --sanitize
else
    scripts/setup.sh
fi
cd "$folder"
exec ctest --output-on-failure --parallel "$(nproc)" "$@"
