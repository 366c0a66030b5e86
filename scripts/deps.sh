#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs to build, test and run.
# As root it installs what is missing with apt-get; otherwise it prints the command to run.
#
#   scripts/deps.sh         what scripts/test.sh needs
#   scripts/deps.sh fuzz    that and clang with its fuzzer and sanitizer runtimes and the symbolizer
#                           their reports use (scripts/fuzz.sh)
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev libqt6sql6-sqlite qt6-svg-dev qt6-image-formats-plugins qt6-translations-l10n
  libxlsxwriter-dev libminizip-dev
  qt6-webengine-dev zlib1g-dev
  python3-openpyxl
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
)
case "${1:-}" in
  "") ;;
  fuzz) packages+=(clang libclang-rt-14-dev llvm) ;;
  *)
    echo "usage: $0 [fuzz]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
