#!/usr/bin/env bash
# Builds the test suites that need no web engine (protocol, common helpers, client connection,
# reference server) with AddressSanitizer and UndefinedBehaviorSanitizer in a build folder of their
# own, and runs them. The first report of either sanitizer stops the test that made it, so a finding
# fails the run.
#
#   scripts/sanitizers.sh            ASan + UBSan, as CI runs it
#   scripts/sanitizers.sh thread     ThreadSanitizer on the protocol, client connection and reference
#                                    server suites (not part of CI). Qt is not built with it: the
#                                    accesses its own code makes through the checker's hooks (copies,
#                                    allocations, its wait conditions) are left unchecked, while every
#                                    access our code makes is still checked.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-address}
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

case "$mode" in
  address)
    build=${VELKOR_ASAN_BUILD:-build/asan}
    suites=(test_dbx test_common test_link test_appserver)
    extra=(dbxtool) # run by one protocol test
    option=-DVELKOR_SANITIZE=ON
    export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ;;
  thread)
    build=${VELKOR_TSAN_BUILD:-build/tsan}
    suites=(test_dbx test_link test_appserver)
    extra=()
    option=-DVELKOR_TSAN=ON
    export TSAN_OPTIONS=ignore_noninstrumented_modules=1:second_deadlock_stack=1:history_size=4
    ;;
  *)
    echo "usage: $0 [address|thread]" >&2
    exit 2
    ;;
esac

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELKOR_WERROR=ON -DVELKOR_BENCH=OFF "$option" \
      "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${suites[@]}" "${extra[@]}"

export QT_QPA_PLATFORM=offscreen
labels=$(IFS='|'; echo "${suites[*]}")
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600 -L "^(${labels})\$"
