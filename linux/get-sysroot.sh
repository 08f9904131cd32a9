#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# Makes a sysroot of one Debian architecture's libraries (armel, arm64) that the program and the
# snapshot tool build and run against: get-sysroot.sh ARCHITECTURE DIR leaves the sysroot in
# DIR/root, with a dpkg database of its packages in DIR/root/var/lib/dpkg, and prints that path;
# a sysroot already made there is reused.
#
# apt runs with a configuration of its own under DIR (scripts/private-apt.sh), for that
# architecture alone: its package entries are the machine's, and its lists, caches and dpkg
# status (empty) are private, so that the machine's apt configuration, lists, caches, dpkg state
# and dpkg's list of architectures are never changed. It only downloads; dpkg-deb unpacks each
# package into the sysroot, and the absolute symbolic links among them are aimed into the
# sysroot instead of at the machine's own files.
set -euo pipefail
usage='usage: get-sysroot.sh ARCHITECTURE DIR'
architecture=${1:?$usage}
dir=${2:?$usage}
# The headers and libraries that the programs build against, and Mesa's drivers, which run them.
packages=(
  libgl-dev libegl-dev libgles-dev libopengl-dev freeglut3-dev libxi-dev
  libpng-dev libgif-dev
  libgl1-mesa-dri libegl-mesa0 libglx-mesa0
)

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
root=$dir/root
archives=$dir/apt/cache/archives
admindir=var/lib/dpkg

# Writes a dpkg database of the unpacked packages into the sysroot FOLDER (which becomes root),
# for dpkg-shlibdeps to find which package holds each library and that package's symbols and
# shlibs files: DPKG_ADMINDIR=root/var/lib/dpkg. Its file lists name the files by their paths on
# this machine, root/usr/lib/..., which are the paths that dpkg-shlibdeps finds the libraries at.
write_dpkg_database() {
  local folder=$1 deb package info file
  rm -rf "${folder:?}/$admindir"
  mkdir -p "$folder/$admindir/info" "$dir/control"
  # The layout that names a Multi-Arch: same package's files PACKAGE:ARCHITECTURE.
  echo 1 >"$folder/$admindir/info/format"
  for deb in "$archives"/*.deb; do
    package=$(dpkg-deb -f "$deb" Package)
    info=$package
    [[ $(dpkg-deb -f "$deb" Multi-Arch) == same ]] && info=$package:$(dpkg-deb -f "$deb" Architecture)
    { dpkg-deb -f "$deb"; echo 'Status: install ok installed'; echo; } >>"$folder/$admindir/status"
    dpkg-deb -c "$deb" | awk -v root="$root" '{ sub(/^\./, "", $6); if ($6 != "/") print root $6 }' \
      >"$folder/$admindir/info/$info.list"
    rm -rf "$dir/control"/*
    dpkg-deb -e "$deb" "$dir/control"
    for file in symbols shlibs; do
      [[ -f $dir/control/$file ]] && cp "$dir/control/$file" "$folder/$admindir/info/$info.$file"
    done
  done
  rm -rf "$dir/control"
}

if [[ -d $root ]]; then
  # A sysroot made before the database was: the packages are still in the cache.
  if [[ ! -f $root/$admindir/status ]] && compgen -G "$archives/*.deb" >/dev/null; then
    write_dpkg_database "$root"
  fi
  echo "$root"
  exit 0
fi

echo "get-sysroot: fetching Debian's $architecture packages with apt" \
  "(about 70 MB: the package index, then the packages)" >&2
rm -rf "$root" "$root.partial"
mkdir -p "$root.partial"
# shellcheck source=scripts/private-apt.sh
source "$(dirname "$0")/../scripts/private-apt.sh"
private_apt "$dir" deb
# An empty dpkg status of its own: nothing counts as installed, and dpkg's lock, taken beside
# the status file, is private too.
mkdir -p "$apt_dir/state"
touch "$apt_dir/state/status"
apt_options+=(
  -o "APT::Architecture=$architecture"
  -o "APT::Architectures=$architecture"
  -o APT::Install-Recommends=false
  -o "Dir::State=$apt_dir/state"
  -o "Dir::State::status=$apt_dir/state/status"
)
# Every index must come, or the sysroot could mix versions; a suite that carries no packages of
# the architecture at all (Debian 12's security suite has no armel) apt leaves out without a word.
apt-get "${apt_options[@]}" -q --error-on=any update >"$apt_dir/update.log" 2>&1 || {
  cat "$apt_dir/update.log" >&2
  echo "get-sysroot: apt could not read the $architecture package indexes" >&2
  exit 1
}
apt-get "${apt_options[@]}" -q -y --download-only install "${packages[@]}" \
  >"$apt_dir/download.log" 2>&1 || {
  cat "$apt_dir/download.log" >&2
  echo "get-sysroot: apt could not download the $architecture packages ${packages[*]}" >&2
  exit 1
}

for deb in "$apt_dir"/cache/archives/*.deb; do
  dpkg-deb -x "$deb" "$root.partial" 2>>"$apt_dir/unpack.log" || {
    cat "$apt_dir/unpack.log" >&2
    echo "get-sysroot: dpkg-deb could not unpack $deb" >&2
    exit 1
  }
done

# Links such as libfoo.so -> /lib/aarch64-linux-gnu/libfoo.so.1 would name the machine's files.
while IFS= read -r -d '' link; do
  target=$(readlink "$link")
  [[ $target == /* ]] && ln -sfn "$root$target" "$link"
done < <(find "$root.partial" -type l -print0)

write_dpkg_database "$root.partial"
mv "$root.partial" "$root"
echo "$root"
