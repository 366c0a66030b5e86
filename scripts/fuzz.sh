#!/usr/bin/env bash
# Builds the libFuzzer entry points with clang in a build folder of their own and runs each over
# its seed corpus for a while. Every entry point is built; one that cannot be stops the script.
#
#   scripts/fuzz.sh [seconds per entry point, default 60]
#   VELKOR_FUZZ_RUNS=N scripts/fuzz.sh    runs each entry point N times instead (no time limit)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${VELKOR_FUZZ_BUILD:-build/fuzz}

launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# A result of an earlier configure (such as a failed compiler check) is not reused.
rm -f "$build/CMakeCache.txt"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKOR_FUZZ=ON \
  -DVELKOR_TESTS=OFF -DVELKOR_BENCH=OFF "${launcher[@]}" >/dev/null
entry_points=(fuzz_datapacket fuzz_envelope fuzz_rowcodec fuzz_jsonobjects fuzz_serversession fuzz_httprequest
  fuzz_localtable)
cmake --build "$build" -j 2 --target "${entry_points[@]}"

for n in "${entry_points[@]}"; do
  corpus=fuzz/corpus/${n#fuzz_}
  work=$(mktemp -d)
  seeds=()
  [ -d "$corpus" ] && seeds=("$corpus")
  if [ -n "${VELKOR_FUZZ_RUNS:-}" ]; then
    limit=(-runs="$VELKOR_FUZZ_RUNS")
    echo "== $n ($VELKOR_FUZZ_RUNS runs)"
  else
    limit=(-max_total_time="$seconds")
    echo "== $n (${seconds} s)"
  fi
  "$build/fuzz/$n" "${limit[@]}" -print_final_stats=1 "$work" "${seeds[@]}"
  rm -rf "$work"
done
