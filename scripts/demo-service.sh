#!/bin/sh
# Builds and runs the local demo of the service in the foreground (needs root): the HTTPS API with a
# demo account and the helper stand-in on 127.0.0.1, OpenVPN and stunnel servers in a network namespace
# of its own. It prints the account, the environment a client needs and what to ping while connected;
# Ctrl+C stops everything it started.
# Options go to the program (--help lists them), e.g. --port 8443, --pretend-support, or
# --offer-update to offer a newer client signed by the demo's own signing PKI.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh vantrel-demo-service >/dev/null
exec build/tools/vantrel-demo-service "$@"
