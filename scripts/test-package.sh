#!/usr/bin/env bash
# Checks the package that scripts/build-deb.sh left in build/deb/: lintian finds no error and no
# warning in it (its informational and pedantic notes are shown, not failed on), and it holds
# what an installed Tavorin needs, its metadata validating against the files beside it.
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
deb=build/deb/tavorin_${version}_${arch}.deb
changes=build/deb/tavorin_${version}_${arch}.changes

lintian --fail-on error,warning --display-info --pedantic "$changes"

contents=$(dpkg-deb --contents "$deb")
for path in \
  usr/bin/tavorin \
  usr/share/man/man1/tavorin.1.gz \
  usr/share/man/pt_BR/man1/tavorin.1.gz \
  usr/share/applications/tavorin.desktop \
  usr/share/icons/hicolor/scalable/apps/tavorin.svg \
  usr/share/metainfo/io.github.tavorin.Tavorin.metainfo.xml \
  usr/share/doc/tavorin/copyright \
  usr/share/doc/tavorin/changelog.gz; do
  if ! grep -q " \./$path\$" <<<"$contents"; then
    echo "$deb lacks /$path" >&2
    exit 1
  fi
done

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb --extract "$deb" "$tree"
appstreamcli validate-tree --no-net --strict "$tree"
echo "$deb: lintian clean, contents complete"
