#!/usr/bin/env bash
# How fast the login appears: starts the client (no server reachable, a fresh home folder each time)
# and a bare Qt Widgets dialog built alongside it, alternately, RUNS times each (default 10) on a
# private Xvfb display, and prints each one's median time from start to its window being mapped,
# and their ratio. Builds both in build/bench (Release) first, or in the build folder VELKOR_BENCH_BUILD names.
#   bench/startup.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null || { echo "startup.sh needs $tool (apt-get install -y xvfb xdotool)" >&2; exit 2; }
done
build=${VELKOR_BENCH_BUILD:-build/bench}
[ -f $build/build.ninja ] || cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELKOR_TESTS=OFF >/dev/null
cmake --build $build --target velkor-b2b bare_dialog >/dev/null
client=$build/src/app/velkor-b2b
bare=$build/bench/bare_dialog

n=$((200 + RANDOM % 600))
while [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
disp=:$n
Xvfb $disp -noreset -screen 0 1366x768x24 >/dev/null 2>&1 & xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
export DISPLAY=$disp QT_QPA_PLATFORM=xcb
for ((i = 0; i < 100; i++)); do [ -e /tmp/.X11-unix/X$n ] && xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
kill -0 $xvfb 2>/dev/null || { echo "Xvfb did not start on $disp" >&2; exit 1; }

# Milliseconds from the start of "$@" until a visible window titled "Giriş" exists.
time_to_window() {
  local home start now pid
  home=$(mktemp -d)
  start=$(date +%s%N)
  HOME=$home XDG_CONFIG_HOME=$home/.config "$@" >"$home.log" 2>&1 & pid=$!
  until xdotool search --onlyvisible --name '^Giriş$' >/dev/null 2>&1; do
    if ! kill -0 $pid 2>/dev/null; then echo "program ended before its window showed: $*" >&2; cat "$home.log" >&2; exit 1; fi
  done
  now=$(date +%s%N)
  kill $pid 2>/dev/null; wait $pid 2>/dev/null || true
  rm -rf "$home" "$home.log"
  echo $(( (now - start) / 1000000 ))
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : int((a[NR/2]+a[NR/2+1])/2)}'; }

c=(); b=()
# One untimed start of each warms the file cache.
time_to_window $client --host 127.0.0.1 --port 1 >/dev/null
time_to_window $bare >/dev/null
for ((i = 0; i < runs; i++)); do
  c+=("$(time_to_window $client --host 127.0.0.1 --port 1)")
  b+=("$(time_to_window $bare)")
done
cm=$(printf '%s\n' "${c[@]}" | median)
bm=$(printf '%s\n' "${b[@]}" | median)
echo "client login: ${c[*]} ms  median $cm ms"
echo "bare dialog:  ${b[*]} ms  median $bm ms"
awk -v c=$cm -v b=$bm 'BEGIN { printf "ratio client/bare: %.2f (target <= 1.30)\n", c / b }'
