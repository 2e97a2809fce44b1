#!/usr/bin/env bash
# Installs the Debian packages Tavorin needs to build, run and test.
# As root it runs apt-get itself; anyone else is told the one line to run.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config make
  libncurses-dev libsdl2-dev libx11-dev libpng-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev
  seabios console-setup-linux libsixel-dev
  clang libclang-rt-dev clang-format-16
  debhelper dpkg-dev lintian appstream desktop-file-utils man-db groff-base
  pulseaudio pulseaudio-utils strace
  xvfb openbox emscripten chromium
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

# The browser tests run under node with npm's packages. A node from elsewhere (with its own npm)
# will do; Debian's is installed only where there is none, as it conflicts with such packages.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Tavorin needs these Debian packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
