#!/usr/bin/env bash
# Builds the libFuzzer entry points with clang (over the project's libraries built with coverage,
# AddressSanitizer and UndefinedBehaviorSanitizer) in a build folder of their own and runs each over
# its seed corpus. Every entry point is built; one that cannot be stops the script, and so does a
# crash, a leak, a sanitizer report or an input slower than the time limit (its input is kept
# under <build>/findings and named in the output).
#
#   scripts/fuzz.sh [seconds per entry point, default 60]
#   VELKOR_FUZZ_RUNS=N scripts/fuzz.sh    runs each entry point N times instead, from a fixed random
#                                         seed (VELKOR_FUZZ_SEED, default 1): what CI runs
# As root it installs clang and its runtimes when missing (scripts/deps.sh fuzz).
# Environment: VELKOR_FUZZ_BUILD (default build/fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh fuzz
seconds=${1:-60}
build=${VELKOR_FUZZ_BUILD:-build/fuzz}
[[ $build == /* ]] || build=$PWD/$build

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
cmake --build "$build" -j "$(nproc)" --target "${entry_points[@]}" makeseeds

findings=$build/findings
mkdir -p "$findings"
for n in "${entry_points[@]}"; do
  corpus=fuzz/corpus/${n#fuzz_}
  work=$(mktemp -d)
  seeds=()
  [ -d "$corpus" ] && seeds=("$corpus")
  if [ -n "${VELKOR_FUZZ_RUNS:-}" ]; then
    limit=(-runs="$VELKOR_FUZZ_RUNS" -seed="${VELKOR_FUZZ_SEED:-1}")
    echo "== $n ($VELKOR_FUZZ_RUNS runs)"
  else
    limit=(-max_total_time="$seconds")
    echo "== $n (${seconds} s)"
  fi
  # New inputs go to a scratch folder: the committed corpus changes only by a deliberate merge.
  if ! "$build/fuzz/$n" "${limit[@]}" -timeout=30 -print_final_stats=1 -artifact_prefix="$findings/$n-" \
       "$work" "${seeds[@]}"; then
    rm -rf "$work"
    echo "fuzz: $n failed; its input is in $findings (replay: $build/fuzz/$n <file>)" >&2
    exit 1
  fi
  rm -rf "$work"
done
