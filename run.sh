#!/bin/sh
# Sets up, builds and starts the client. Extra arguments go to the client (for example -h).
set -eu
cd "$(dirname "$0")"
scripts/setup.sh
exec build/vantrel "$@"
