#!/usr/bin/env bash
# Builds the client and the server program, and starts the client with a demo server of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

build=${VELKOR_DEMO_BUILD:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKOR_TESTS=OFF -DVELKOR_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target velkor-b2b velkor-appserver
# The embedded web view refuses to start its sandbox as root.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
exec "$build/src/app/velkor-b2b" --demo "$@"
