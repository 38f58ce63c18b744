#!/bin/sh
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for the given number of
# seconds (default 60), from seeds made of tests/data. A crash stops the run; its input is left in
# build-fuzz/findings/<target>/ and belongs, once mended, in tests/data/fuzz-regressions/<target>/.
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-60}"

if ! command -v clang++ >/dev/null 2>&1; then
    if [ "$(id -u)" -eq 0 ]; then
        apt-get update
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends clang
    else
        echo "clang is missing. Run as root: apt-get update && apt-get install -y clang"
        exit 1
    fi
fi

# Build-time tools run instrumented too; their leaks at exit are not findings.
export ASAN_OPTIONS=detect_leaks=0
if [ ! -f build-fuzz/build.ninja ]; then
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVANTREL_FUZZ=ON -DVANTREL_BUILD_TESTS=OFF
fi
targets="api_reply management_stream helper_request launch_line config_policy ping_output settings_file installer_signature"
cmake --build build-fuzz --parallel "$(nproc)" --target $(for t in $targets; do printf 'fuzz_%s ' "$t"; done)

# Seeds: the test data each reader is tested with, and every regression input.
seeds=build-fuzz/seeds
rm -rf "$seeds"
for target in $targets; do
    mkdir -p "$seeds/$target" "build-fuzz/corpus/$target" "build-fuzz/findings/$target"
    if [ -d "tests/data/fuzz-regressions/$target" ]; then
        cp tests/data/fuzz-regressions/$target/* "$seeds/$target/" 2>/dev/null || true
    fi
done
kind=0
for prefix in signin serverlist update timezone double buylink; do
    for file in tests/data/api/$prefix*.xml; do
        [ -f "$file" ] || continue
        { printf "\\$(printf %03o $kind)"; cat "$file"; } >"$seeds/api_reply/$(basename "$file")"
    done
    kind=$((kind + 1))
done
cp tests/data/ping/* "$seeds/ping_output/"
cp tests/data/management/* "$seeds/management_stream/" 2>/dev/null || true
cp tests/data/openvpn/*.ovpn "$seeds/config_policy/" 2>/dev/null || true
printf '%s' 'openvpn --config "/tmp/a b/c.ovpn" --management 127.0.0.1 7505 "/tmp/pw" --management-query-passwords' \
    >"$seeds/launch_line/line"
printf '[General]\nrememberUser=true\nlogin=someone\nservers=a, b\n' >"$seeds/settings_file/settings.ini"
printf 'installer\001\000\000\000\000\000\000\004sig!~Vantrel installer signature~\n' >"$seeds/installer_signature/trailer"

# A scratch HOME for the programs under test, removed whatever happens.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT INT TERM
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
status=0
for target in $targets; do
    dict=""
    case "$target" in
    api_reply) dict="-dict=fuzz/xml.dict" ;;
    management_stream) dict="-dict=fuzz/management.dict" ;;
    esac
    echo "== fuzz_$target for ${seconds}s"
    # -timeout bounds one input; the outer limit bounds the run should the fuzzer not stop itself.
    if ! HOME="$scratch" timeout --kill-after=10 $((seconds + 90)) "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 \
        -artifact_prefix="build-fuzz/findings/$target/" $dict "build-fuzz/corpus/$target" "$seeds/$target" \
        >"build-fuzz/findings/$target.log" 2>&1; then
        echo "fuzz_$target failed: see build-fuzz/findings/$target.log and build-fuzz/findings/$target/"
        tail -n 40 "build-fuzz/findings/$target.log"
        status=1
    fi
done
exit $status
