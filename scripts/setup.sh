#!/bin/sh
# Installs the Debian packages the client needs (when root), then configures and builds into build/
# (build-sanitize/ with --sanitize, for the sanitizer build).
# Idempotent: with everything in place it only runs an incremental build.
# Usage: scripts/setup.sh [--sanitize] [target...]: only the given targets (and what they need), else
# everything; --sanitize builds into build-sanitize/ instead of build/
set -eu
cd "$(dirname "$0")/.."

PACKAGES="build-essential cmake ninja-build pkg-config
qtbase5-dev qttools5-dev qttools5-dev-tools libqt5svg5 libqt5svg5-dev
libssl-dev openssl
openvpn stunnel4 iputils-ping iproute2 procps
xvfb xauth x11-apps libglib2.0-bin libxcb1-dev
dbus-daemon python3-dbusmock
fonts-liberation fonts-noto-core fonts-noto-cjk"

# Country flags: npm's flag-icons package (MIT licence), rendered to PNG by the build.
FLAG_ICONS_VERSION=7.5.0

missing=""
for pkg in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed"; then
        missing="$missing $pkg"
    fi
done
# Node.js may bring its own npm; Debian's is needed only where there is none.
if ! command -v npm >/dev/null 2>&1; then
    missing="$missing npm"
fi

if [ -n "$missing" ]; then
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing Debian packages:$missing"
        apt-get update
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
    else
        echo "Missing Debian packages. Run as root:"
        echo "  apt-get update && apt-get install -y$missing"
        exit 1
    fi
fi

# Into node_modules/ of the work tree (ignored by git), only when the pinned version is missing.
# Without a registry npm would retry for over a minute: one short try, then the build goes on
# without flags and says so.
if ! grep -qs "\"version\": \"$FLAG_ICONS_VERSION\"" node_modules/flag-icons/package.json; then
    echo "Fetching the country flags (flag-icons $FLAG_ICONS_VERSION from npm)..."
    if ! timeout 60 npm install --prefix "$PWD" --no-save --no-audit --no-fund --no-progress \
        --fetch-timeout=15000 --fetch-retries=0 "flag-icons@$FLAG_ICONS_VERSION"; then
        echo "Could not fetch flag-icons $FLAG_ICONS_VERSION from npm: the country flags are skipped."
    fi
fi

# build/ by default; with --sanitize, build-sanitize/ holds the sanitizer build.
folder=build
sanitize=OFF
if [ "${1:-}" = "--sanitize" ]; then
    shift
    folder=build-sanitize
    sanitize=ON
fi
if [ ! -f "$folder/build.ninja" ]; then
    echo "Configuring $folder/ (CMake, Ninja)..."
    cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_SANITIZE=$sanitize
fi
if [ "$#" -gt 0 ]; then
    echo "Building $* into $folder/..."
    set -- --target "$@"
else
    echo "Building everything (client, helper, demo service, tests) into $folder/..."
fi
cmake --build "$folder" --parallel "$(nproc)" "$@"
