#!/bin/sh
# Installs the Debian packages the client needs (when root), then configures and builds into build/
# (or the folder given, build-sanitize/ for the sanitizer build).
# Idempotent: with everything in place it only runs an incremental build.
set -eu
cd "$(dirname "$0")/.."

PACKAGES="build-essential cmake ninja-build pkg-config
qtbase5-dev qttools5-dev qttools5-dev-tools libqt5svg5 libqt5svg5-dev
libssl-dev openssl
openvpn stunnel4 iputils-ping iproute2 procps
xvfb xauth x11-apps libglib2.0-bin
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
        echo "Installing:$missing"
        apt-get update
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
    else
        echo "Missing Debian packages. Run as root:"
        echo "  apt-get update && apt-get install -y$missing"
        exit 1
    fi
fi

# Into node_modules/ of the work tree (ignored by git), only when the pinned version is missing.
# Offline the build goes on without flags and says so.
if ! grep -qs "\"version\": \"$FLAG_ICONS_VERSION\"" node_modules/flag-icons/package.json; then
    if ! npm install --prefix "$PWD" --no-save --no-audit --no-fund "flag-icons@$FLAG_ICONS_VERSION"; then
        echo "Could not install flag-icons $FLAG_ICONS_VERSION from npm: building without country flags."
    fi
fi

# The build folder: build/ by default; build-sanitize/ holds the sanitizer build.
folder=${1:-build}
case "$folder" in
    build) sanitize=OFF ;;
    build-sanitize) sanitize=ON ;;
    *) echo "Unknown build folder: $folder" >&2; exit 2 ;;
esac
if [ ! -f "$folder/build.ninja" ]; then
    cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_SANITIZE=$sanitize
fi
cmake --build "$folder" --parallel "$(nproc)"
