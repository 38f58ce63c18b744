#!/bin/sh
# Sets up, builds and runs every test.
set -eu
cd "$(dirname "$0")"
scripts/setup.sh
cd build
exec ctest --output-on-failure --parallel "$(nproc)" "$@"
