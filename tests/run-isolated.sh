#!/bin/sh
# Runs one test program with a fresh HOME and XDG folders, offscreen, and removes them afterwards.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-test.XXXXXX") || exit 1
trap 'rm -rf "$root"' EXIT INT TERM
mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache" "$root/runtime"
chmod 700 "$root/runtime"
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data"
export XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" TMPDIR="$root"
export QT_QPA_PLATFORM=offscreen
# Nothing in a test may reach past this machine: service hosts default to a closed loopback port
# (tests point them at their own servers) and pings go only to loopback hosts, whatever the
# calling environment says.
here=$(cd "$(dirname "$0")" && pwd)
export VANTREL_API_HOST=127.0.0.1:9
export VANTREL_PROBE_HOST=127.0.0.1:9
export VANTREL_PING_PROGRAM="$here/loopback-ping.sh"
# In a sanitizer build the first fault ends the program with a report; Qt's offscreen platform
# plugin leaks a few bytes at start-up, and only that is suppressed. Matching it needs stacks
# through Qt's libraries, which have no frame pointers: the slow unwinder, kept short (the plugin's
# allocations lie at most seven frames below where Qt creates it) so that programs stay fast
# enough for their own time limits. Ignored by other builds.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:fast_unwind_on_malloc=0:malloc_context_size=10"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"
# Programs the test starts (client, helper) report into files as well: a fault there fails the
# test even where the test does not look at how that program ended.
export ASAN_OPTIONS="$ASAN_OPTIONS:log_path=$root/sanitizer"
export UBSAN_OPTIONS="$UBSAN_OPTIONS:log_path=$root/sanitizer"
"$@"
status=$?
for report in "$root"/sanitizer.*; do
    [ -e "$report" ] || continue
    cat "$report" >&2
    status=1
done
exit $status
