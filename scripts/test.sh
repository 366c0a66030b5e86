#!/usr/bin/env bash
# Builds everything and runs every test (GoogleTest through CTest, widgets on the offscreen platform).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

build=${VELKOR_TEST_BUILD:-build/test}
# A compiler cache, where the machine has one, makes a rebuild in a fresh clone cheap; paths inside
# the checkout are hashed relative to it (and the build folder not at all), so clones in other
# folders share the cache.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELKOR_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
# The embedded web view runs headless; as root its sandbox must be off.
export QTWEBENGINE_DISABLE_SANDBOX=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300

# The Windows side: cross-built with MinGW-w64 and run under Wine (both installed when missing,
# about 175 MB). VELKOR_WINDOWS_CHECK=0 leaves it out.
if [ "${VELKOR_WINDOWS_CHECK:-1}" != 0 ]; then
  bash scripts/windows-check.sh
fi
