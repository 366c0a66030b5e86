#!/usr/bin/env bash
# The Windows side of the client, checked on Linux.
#  1. Cross-builds the Win32 code (src/common/win32) with its check program (tests/windows) using
#     MinGW-w64 and runs it under Wine: headless, in a private prefix and home under the build
#     folder. The program prints one PASS/FAIL line per check.
#  2. Compiles the client's Qt-facing Windows code (the windows*.cpp adapters and every source with
#     a Q_OS_WIN branch) with the same cross compiler against the installed Qt headers. There is no
#     Qt for Windows to link against here, so this step checks syntax and types only.
# As root it installs MinGW-w64 and Wine from Debian when missing; otherwise it prints the command.
# Environment: VELKOR_WINDOWS_BUILD (default build/windows-check).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

packages=(g++-mingw-w64-x86-64-win32 wine64 wine)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  started=$SECONDS
  install() { apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"; }
  if ! ls /var/lib/apt/lists/*_Packages >/dev/null 2>&1 || ! install; then
    apt-get update -q -o DPkg::Lock::Timeout=600
    install
  fi
  echo "windows-check: installed ${missing[*]} in $((SECONDS - started)) s"
fi

cxx=x86_64-w64-mingw32-g++-win32
command -v "$cxx" >/dev/null || cxx=x86_64-w64-mingw32-g++
out=$root/${VELKOR_WINDOWS_BUILD:-build/windows-check}
mkdir -p "$out/obj"
warnings=(-Wall -Wextra -Wpedantic -Werror -Wno-unused-parameter)
jobs=$(nproc)

# 1. The Win32 code and its check program, one object per source, built side by side.
started=$SECONDS
sources=(src/common/win32/*.cpp tests/windows/windowscheck.cpp)
printf '%s\n' "${sources[@]}" | xargs -P "$jobs" -I{} sh -c \
  'o="$1/obj/$(basename "$2" .cpp).o"; exec "$3" -std=c++20 -O1 '"${warnings[*]}"' -I src -I tests/windows -c "$2" -o "$o"' \
  sh "$out" {} "$cxx"
objects=()
for s in "${sources[@]}"; do objects+=("$out/obj/$(basename "$s" .cpp).o"); done
"$cxx" -static -o "$out/windowscheck.exe" "${objects[@]}" \
  -lnetapi32 -lws2_32 -lole32 -loleaut32 -luuid -lwbemuuid -lshell32 -ladvapi32 -lwintrust -lcrypt32
echo "windows-check: built windowscheck.exe in $((SECONDS - started)) s"

# Wine without a display, its own prefix and home (nothing of the user's is touched), no offers
# to download Mono or Gecko, no debug chatter.
export WINEPREFIX=$out/prefix HOME=$out/home WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export XDG_CONFIG_HOME=$out/home/.config XDG_DATA_HOME=$out/home/.local/share XDG_CACHE_HOME=$out/home/.cache
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME"
started=$SECONDS
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot --init >/dev/null 2>&1 || true
  wineserver -w # the registry is written out when the server ends
  echo "windows-check: made the Wine prefix in $((SECONDS - started)) s"
fi
[ -f "$WINEPREFIX/system.reg" ] || { echo "windows-check: Wine could not make its prefix" >&2; exit 1; }

started=$SECONDS
status=0
timeout 600 wine "$out/windowscheck.exe" 2>"$out/wine-stderr.log" | tee "$out/windowscheck.log" || status=$?
wineserver -w || true
echo "windows-check: ran under Wine in $((SECONDS - started)) s"
if [ "$status" -ne 0 ]; then
  echo "windows-check: the Windows checks failed (exit $status); Wine's own messages are in $out/wine-stderr.log" >&2
  exit 1
fi

# 2. The Qt-facing Windows code against the Qt headers, compiled as for Windows.
qtinc=$(pkg-config --variable=includedir Qt6Core 2>/dev/null || true)
if [ -z "$qtinc" ] || [ ! -d "$qtinc/QtCore" ]; then
  echo "windows-check: no Qt 6 headers found; the Qt-facing Windows code was not compiled" >&2
  exit 1
fi
started=$SECONDS
qtflags=(-isystem "$qtinc")
for m in QtCore QtNetwork QtGui QtWidgets QtSql QtSvg QtWebEngineCore QtWebEngineWidgets; do
  [ -d "$qtinc/$m" ] && qtflags+=(-isystem "$qtinc/$m")
done
mapfile -t qtsources < <( { ls src/common/windows*.cpp; grep -rl --include='*.cpp' 'Q_OS_WIN' src; } | sort -u)
printf '%s\n' "${qtsources[@]}" | xargs -P "$jobs" -I{} sh -c \
  'echo "windows-check: compiling $2 for Windows"; exec "$1" -fsyntax-only -std=c++20 '"${warnings[*]}"' -I src -I . '"${qtflags[*]}"' -DUNICODE -D_UNICODE -DWIN32 -DWIN64 "$2"' \
  sh "$cxx" {}
echo "windows-check: compiled ${#qtsources[@]} Qt-facing sources for Windows in $((SECONDS - started)) s"
echo "windows-check: passed"
