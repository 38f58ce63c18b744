#!/bin/sh
# Sets up, builds and starts the client. Extra arguments go to the client (for example -h).
# Unless VANTREL_API_HOST names a service, the client runs against the local demo service
# (scripts/demo-service.sh), started here and stopped when the client ends. Only what the client
# needs is built here; ./test.sh builds the tests.
set -eu
cd "$(dirname "$0")"
scripts/setup.sh vantrel vantrel-helper vantrel-demo-service
demo=build/tools/vantrel-demo-service
if [ -n "${VANTREL_API_HOST:-}" ]; then
    exec build/vantrel "$@"
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "The demo service needs root (OpenVPN's tun device and the helper): run ./run.sh as root for it."
    echo "Starting the client against the built-in service host instead."
    exec build/vantrel "$@"
fi
if [ ! -x "$demo" ]; then
    echo "The demo service is not built (build/ has VANTREL_BUILD_TESTS=OFF): starting the client against the built-in service host."
    exec build/vantrel "$@"
fi

# The demo's state lives in a folder of root's own: its lock is held by this script, the demo and
# the client for as long as any of them runs, so it frees itself however they end.
state="${XDG_RUNTIME_DIR:-/tmp}/vantrel-demo-$(id -u)"
mkdir -m 700 "$state" 2>/dev/null || true
if [ -L "$state" ] || [ ! -d "$state" ] || [ "$(stat -c '%u %a' "$state")" != "$(id -u) 700" ]; then
    echo "$state is not a private folder of this user: not starting the demo."
    exit 1
fi
exec 9>>"$state/demo.lock"
if ! flock -n 9; then
    echo "A client with the demo already runs: waking it instead of starting a second demo."
    exec 9>&-
    # The running client takes the wake-up and this one ends; should it just have ended, this one
    # starts with the demo's environment.
    if [ -f "$state/demo.env" ]; then
        . "$state/demo.env"
    fi
    exec build/vantrel "$@"
fi
rm -f "$state/demo.env"

pid=""
stop_demo() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        pid=""
    fi
    rm -f "$state/demo.env"
}
trap stop_demo EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

echo "Starting the demo service..."
"$demo" --env-file "$state/demo.env" &
pid=$!
# Ready once the environment file is there; the service writes it last.
tries=0
while [ ! -f "$state/demo.env" ]; do
    if ! kill -0 "$pid" 2>/dev/null || [ "$tries" -ge 600 ]; then
        echo "The demo service did not start."
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.1
done
. "$state/demo.env"
echo "Starting the client."
status=0
build/vantrel "$@" || status=$?
exit "$status"
