#!/usr/bin/env bash
# Builds the Debian binary package the Debian way (dpkg-buildpackage on debian/), from a copy of
# the source under build/deb/: what dpkg-buildpackage leaves behind (debian/tavorin/,
# debian/.debhelper/, its build folder) stays out of the source tree. The package, with its
# .changes and .buildinfo, ends up in build/deb/.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${JOBS:-$(nproc)}
version=$(dpkg-parsechangelog -S Version)
out=build/deb
tree=$out/tavorin-$version

rm -rf "$out"
mkdir -p "$tree"
tar --exclude=./build --exclude=./.git -cf - . | tar -xf - -C "$tree"
(cd "$tree" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage --build=binary --no-sign)
rm -rf "$tree"
ls "$out"/*.deb
