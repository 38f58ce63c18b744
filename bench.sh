#!/bin/sh
# Builds and runs the benchmarks (not part of the tests).
set -eu
cd "$(dirname "$0")"
scripts/setup.sh
cmake --build build --target benchmarks
for b in build/benchmarks/bench_*; do
    # Only the programs: the build also leaves bench_*_autogen folders here.
    [ -f "$b" ] && [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    QT_QPA_PLATFORM=offscreen "$b"
done
