#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# One case of an ARM tree's Debian package: package_test.sh CASE ARCHITECTURE TREE HOST WORK
# SYSROOT QEMU, with ARCHITECTURE the Debian one (armel, arm64), TREE its tree, HOST this
# machine's build (whose snapshot tool drew the icons and whose help2man page the package must
# carry), WORK this test's folder, SYSROOT the architecture's sysroot and QEMU the qemu-user
# program that runs its programs. The case "package" makes the package with CPack into WORK and
# unpacks it into WORK/root; the others read it there.
set -euo pipefail
usage='usage: package_test.sh CASE ARCHITECTURE TREE HOST WORK SYSROOT QEMU'
check=${1:?$usage}
architecture=${2:?$usage}
tree=$(cd "${3:?$usage}" && pwd)
host=$(cd "${4:?$usage}" && pwd)
mkdir -p "${5:?$usage}"
work=$(cd "$5" && pwd)
sysroot=${6:?$usage}
qemu=${7:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
root=$work/root

# shellcheck source=tests/support/fail.sh
source "$here/../../support/fail.sh"

# The machine that readelf names for the architecture's programs.
case $architecture in
armel) machine=ARM ;;
arm64) machine=AArch64 ;;
*) fail "no such architecture: $architecture" ;;
esac

# Makes the package of the tree TREE with CPack in FOLDER.
make_package() {
  local from=$1 folder=$2
  rm -rf "$folder"/*.deb "$folder/_CPack_Packages"
  (cd "$folder" && cpack -G DEB --config "$from/CPackConfig.cmake" -B "$folder") \
    >"$folder/cpack.log" 2>&1 || fail "cpack failed: $(cat "$folder/cpack.log")"
}

# The package that the package case made.
made_package() {
  local packages=("$work"/quillmere_*_"$architecture".deb)
  [[ -f ${packages[0]} ]] || fail "no $architecture package in $work"
  echo "${packages[0]}"
}

# Fails unless the host's FILE is the package's file PACKAGED, to the byte.
same_as_host() {
  cmp -s "$1" "$root$2" || fail "$2 is not the host's ${1#"$host"/}"
}

case $check in
package)
  rm -rf "$root"
  make_package "$tree" "$work"
  deb=$(made_package)
  dpkg-deb -x "$deb" "$root"
  ;;

fields)
  deb=$(made_package)
  [[ $(dpkg-deb -f "$deb" Architecture) == "$architecture" ]] ||
    fail "Architecture: $(dpkg-deb -f "$deb" Architecture)"
  # dpkg-shlibdeps names the architecture's packages of the libraries, with least versions from
  # their symbols files in the sysroot.
  depends=$(dpkg-deb -f "$deb" Depends)
  for library in 'libc6 (>= ' 'libglut3.12 (>= ' 'libpng16-16 (>= ' 'libgif7 (>= ' libgles1 libegl1; do
    [[ ", $depends" == *", $library"* ]] || fail "Depends does not name $library: $depends"
  done
  (cd "$root" && find . -not -type d | sed 's/^\.//' | LC_ALL=C sort) |
    diff -u "$here/../../package/installed-files" - >&2 ||
    fail "the package's files differ from tests/package/installed-files (above)"
  for program in quillmere quillmere-snapshot; do
    built_for=$(readelf -h "$root/usr/bin/$program" | sed -n 's/^ *Machine: *//p')
    [[ $built_for == "$machine" ]] || fail "$program is built for $built_for"
  done
  # Drawn and written by this machine's tools, as in this machine's package.
  for icon in "$host"/linux/icons/*/apps/*.png; do
    same_as_host "$icon" "/usr/share/icons/hicolor/${icon#"$host"/linux/icons/}"
  done
  same_as_host "$host/linux/quillmere-snapshot.1.gz" /usr/share/man/man1/quillmere-snapshot.1.gz
  # Run as root here, lintian says so on its standard error, which is shown only on failure.
  tags=$(lintian --fail-on error,warning "$deb" 2>"$work/lintian.log") ||
    fail "lintian: $tags $(cat "$work/lintian.log")"
  ;;

snapshot)
  # The packaged, stripped tool draws what the tree's draws, to the byte.
  for tool in "$root/usr/bin/quillmere-snapshot:package" "$tree/quillmere-snapshot:tree"; do
    "$qemu" -L "$sysroot" "${tool%:*}" --size 240x320 --frames 51 \
      --output "$work/frame-${tool##*:}.png" || fail "the ${tool##*:}'s tool cannot draw frame 51"
  done
  cmp "$work/frame-package.png" "$work/frame-tree.png" ||
    fail "the package's tool draws frame 51 otherwise than the tree's"
  ;;

reproducible)
  # The tree configured again in a folder whose path is longer, with the same sysroot and the
  # same tools for this machine, makes the same package to the byte, both made with one
  # SOURCE_DATE_EPOCH as the release command makes them. The second tree is built as at the
  # time that the first one's manual page was written, whose date help2man takes from the clock
  # or from SOURCE_DATE_EPOCH.
  first=$work/reproducible/first
  other=$work/reproducible/in/another/folder
  rm -rf "$work/reproducible"
  mkdir -p "$first" "$other/package"
  given=()
  for variable in QUILLMERE_SNAPSHOT_PROGRAM QUILLMERE_ICON_CARDINALS_PROGRAM; do
    value=$(sed -n "s/^$variable:FILEPATH=//p" "$tree/CMakeCache.txt")
    [[ -z $value ]] || given+=("-D$variable=$value")
  done
  source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$tree/CMakeCache.txt")
  sysroot_variable=QUILLMERE_${architecture^^}_SYSROOT
  written=$(stat -c %Y "$tree/linux/quillmere-snapshot.1.gz")
  (cd "$source_dir" && env SOURCE_DATE_EPOCH="$written" cmake --preset "$architecture" \
    -B "$other/tree" "-D$sysroot_variable=$sysroot" "${given[@]}" &&
    env SOURCE_DATE_EPOCH="$written" cmake --build "$other/tree") >"$work/reproducible.log" 2>&1 ||
    fail "the second tree failed: $(tail -n 30 "$work/reproducible.log")"
  export SOURCE_DATE_EPOCH=1798185600
  make_package "$tree" "$first"
  make_package "$other/tree" "$other/package"
  package=$(basename "$(made_package)")
  cmp "$first/$package" "$other/package/$package" ||
    fail "the package differs when its tree is in another folder"
  ;;

*)
  fail "no such case"
  ;;
esac
echo "PASS: $check"
