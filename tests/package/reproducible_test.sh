#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# The same sources make the same bytes in any folder, under any umask, at any time:
# reproducible_test.sh SOURCE WORK SNAPSHOT FREEGLUT VERSION copies the source tree SOURCE
# (without its build folders) into two folders of WORK whose paths differ in length, and in
# each, under umask 022 and 002 in turn, builds the Debian package (the run preset's tree and
# CPack) and the Windows executable (the mingw-w64 preset, with the freeglut source tree
# FREEGLUT, or a fetched one if empty, and its icon drawn by SNAPSHOT). The copies are source
# archives without git's history, whose top CMakeLists.txt carries the source's time, as git
# archive gives it: the first package is built with SOURCE_DATE_EPOCH set to that time, as the
# release command sets it, the second without it, as a user's build is; the executables without
# it. VERSION is the project's. The two packages and the two executables must be the same to the
# byte, and the manual page's date the source's month.
set -euo pipefail
usage='usage: reproducible_test.sh SOURCE WORK SNAPSHOT FREEGLUT VERSION'
source=$(cd "${1:?$usage}" && pwd)
work=${2:?$usage}
snapshot=${3:?$usage}
freeglut=${4?$usage}
version=${5:?$usage}
check=reproducible
# shellcheck source=tests/support/fail.sh
source "$(dirname "$0")/../support/fail.sh"

export SOURCE_DATE_EPOCH=1798185600
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)

# Builds the package and the executable from a copy of the source in FOLDER under UMASK, with
# SOURCE_DATE_EPOCH given to the package's build if DATED is "dated".
build_in() {
  local folder=$1 mask=$2 dated=$3
  mkdir -p "$folder"
  (
    umask "$mask"
    tar -C "$source" --exclude='./build*' --exclude=./dist --exclude=./.git -cf - . |
      tar -C "$folder" -xf -
    touch -d "@$SOURCE_DATE_EPOCH" "$folder/CMakeLists.txt"
    [[ $dated == dated ]] || unset SOURCE_DATE_EPOCH
    cd "$folder"
    cmake --preset run
    cmake --build --preset run --target quillmere quillmere-snapshot linux_install_files
    cpack -G DEB --config build/CPackConfig.cmake -B deb
    # The executable needs no SOURCE_DATE_EPOCH: it carries no time at all.
    unset SOURCE_DATE_EPOCH
    # A packager's DESTDIR in the environment, as a package build has it, is for installs only:
    # freeglut, built and installed into the build tree as the tree is configured, must not
    # follow it.
    export DESTDIR=$folder.destdir
    cmake --preset mingw-w64 -DQUILLMERE_RELEASE=ON "-DQUILLMERE_SNAPSHOT_PROGRAM=$snapshot" \
      "-DQUILLMERE_FREEGLUT_SOURCE=$freeglut"
    cmake --build --preset mingw-w64 --target quillmere
  ) >"$folder.log" 2>&1 || fail "the build in $folder failed: $(tail -n 30 "$folder.log")"
  [[ ! -e $folder.destdir ]] ||
    fail "the build installed into DESTDIR: $(find "$folder.destdir" -type f | head -n 3)"
}
build_in "$work/a/quillmere" 022 dated
build_in "$work/second/copy/quillmere" 002 undated

for file in "deb/quillmere_${version}_amd64.deb" build-mingw-w64/quillmere.exe; do
  cmp "$work/a/quillmere/$file" "$work/second/copy/quillmere/$file" ||
    fail "$(basename "$file") differs between the two folders"
done
manual=$(dpkg-deb --fsys-tarfile "$work/a/quillmere/deb/quillmere_${version}_amd64.deb" |
  tar -xOf - ./usr/share/man/man1/quillmere-snapshot.1.gz | gunzip -c |
  sed -n 's/^\.TH [^ ]* [^ ]* "\([^"]*\)".*/\1/p')
[[ $manual == "$(LC_ALL=C date -u -d "@$SOURCE_DATE_EPOCH" '+%B %Y')" ]] ||
  fail "the snapshot tool's manual page is dated \"$manual\", not the source's month"
echo "PASS: the package and the executable are the same from both folders"
