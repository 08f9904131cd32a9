#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# Gets freeglut's source, Debian's source package, and unpacks it: get-freeglut.sh DIR leaves
# the source tree in DIR/freeglut (its CMakeLists.txt at the top) and prints that path.
#
# apt runs with a configuration of its own under DIR (private-apt.sh): its source entries are
# the machine's own package entries turned into source entries, and its lists and caches are
# private, so the system's apt configuration, lists and caches are never changed.
# dpkg-source checks the pieces against the checksums of the package's description, which
# apt has checked against the signed source index.
set -euo pipefail
dir=${1:?usage: get-freeglut.sh DIR}
package=freeglut
version=3.4.0-1

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
tree=$dir/$package
if [[ -f $tree/CMakeLists.txt ]]; then
  echo "$tree"
  exit 0
fi

rm -rf "$dir/download" "$tree"
mkdir -p "$dir/download"
# shellcheck source=scripts/private-apt.sh
source "$(dirname "$0")/private-apt.sh"
private_apt "$dir" deb-src

# A source index that a repository lacks is its own warning, not a failure of the others.
apt-get "${apt_options[@]}" -q update >"$apt_dir/update.log" 2>&1 || {
  cat "$apt_dir/update.log" >&2
  echo "get-freeglut: apt could not read the source indexes" >&2
  exit 1
}
(cd "$dir/download" && apt-get "${apt_options[@]}" -q --download-only source "$package=$version") \
  >"$apt_dir/source.log" 2>&1 || {
  cat "$apt_dir/source.log" >&2
  echo "get-freeglut: apt could not download the source package $package $version" >&2
  exit 1
}
dpkg-source --require-strong-checksums --no-copy -x "$dir/download/${package}_${version}.dsc" \
  "$tree.partial" >"$apt_dir/unpack.log" 2>&1 || {
  cat "$apt_dir/unpack.log" >&2
  echo "get-freeglut: dpkg-source could not verify and unpack $package $version" >&2
  exit 1
}
mv "$tree.partial" "$tree"
echo "$tree"
