#!/bin/sh
# Sets up, builds and starts the client. Extra arguments go to the client (for example -h).
# Unless VANTREL_API_HOST names a service, the client runs against the local demo service
# (scripts/demo-service.sh), started here and stopped when the client ends.
set -eu
cd "$(dirname "$0")"
scripts/setup.sh
demo=build/tests/vantrel-demo-service
if [ -n "${VANTREL_API_HOST:-}" ]; then
    exec build/vantrel "$@"
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "The demo service needs root (OpenVPN's tun device and the helper): run ./run.sh as root for it."
    echo "Starting the client against the built-in service host instead."
    exec build/vantrel "$@"
fi
if [ ! -x "$demo" ]; then
    echo "The demo service is not built (tests are off in build/): starting the client against the built-in service host."
    exec build/vantrel "$@"
fi

runtime=$(mktemp -d)
pid=""
stop_demo() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        pid=""
    fi
    rm -rf "$runtime"
}
trap stop_demo EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

"$demo" --env-file "$runtime/demo.env" &
pid=$!
# Ready once the environment file is there; the service writes it last.
tries=0
while [ ! -f "$runtime/demo.env" ]; do
    if ! kill -0 "$pid" 2>/dev/null || [ "$tries" -ge 600 ]; then
        echo "The demo service did not start."
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.1
done
. "$runtime/demo.env"
status=0
build/vantrel "$@" || status=$?
exit "$status"
