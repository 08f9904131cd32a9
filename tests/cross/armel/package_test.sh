#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# One case of the armel tree's Debian package: package_test.sh CASE TREE HOST WORK SYSROOT, with
# TREE the armel tree, HOST this machine's build (whose snapshot tool drew the icons and whose
# help2man page the package must carry), WORK this test's folder and SYSROOT the armel sysroot.
# The case "package" makes the package with CPack into WORK and unpacks it into WORK/root; the
# others read it there.
set -euo pipefail
usage='usage: package_test.sh CASE TREE HOST WORK SYSROOT'
check=${1:?$usage}
tree=$(cd "${2:?$usage}" && pwd)
host=$(cd "${3:?$usage}" && pwd)
mkdir -p "${4:?$usage}"
work=$(cd "$4" && pwd)
sysroot=${5:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
root=$work/root

# shellcheck source=tests/support/fail.sh
source "$here/../../support/fail.sh"

# The package that the package case made.
made_package() {
  local packages=("$work"/quillmere_*_armel.deb)
  [[ -f ${packages[0]} ]] || fail "no armel package in $work"
  echo "${packages[0]}"
}

# Fails unless the host's FILE is the package's file PACKAGED, to the byte.
same_as_host() {
  cmp -s "$1" "$root$2" || fail "$2 is not the host's ${1#"$host"/}"
}

case $check in
package)
  rm -rf "$work"/*.deb "$root" "$work/_CPack_Packages"
  (cd "$work" && cpack -G DEB --config "$tree/CPackConfig.cmake" -B "$work") >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
  dpkg-deb -x "$(made_package)" "$root"
  ;;

fields)
  deb=$(made_package)
  [[ $(dpkg-deb -f "$deb" Architecture) == armel ]] ||
    fail "Architecture: $(dpkg-deb -f "$deb" Architecture)"
  # dpkg-shlibdeps names the armel packages of the libraries, with least versions from their
  # symbols files in the sysroot.
  depends=$(dpkg-deb -f "$deb" Depends)
  for library in 'libc6 (>= ' 'libglut3.12 (>= ' 'libpng16-16 (>= ' 'libgif7 (>= ' libgles1 libegl1; do
    [[ ", $depends" == *", $library"* ]] || fail "Depends does not name $library: $depends"
  done
  (cd "$root" && find . -not -type d | sed 's/^\.//' | LC_ALL=C sort) |
    diff -u "$here/../../package/installed-files" - >&2 ||
    fail "the package's files differ from tests/package/installed-files (above)"
  for program in quillmere quillmere-snapshot; do
    machine=$(readelf -h "$root/usr/bin/$program" | sed -n 's/^ *Machine: *//p')
    [[ $machine == ARM ]] || fail "$program is built for $machine"
  done
  # Drawn and written by this machine's tools, as in this machine's package.
  for icon in "$host"/linux/icons/*/apps/*.png; do
    same_as_host "$icon" "/usr/share/icons/hicolor/${icon#"$host"/linux/icons/}"
  done
  same_as_host "$host/linux/quillmere-snapshot.1.gz" /usr/share/man/man1/quillmere-snapshot.1.gz
  ;;

snapshot)
  # The packaged, stripped tool draws what the tree's draws, to the byte.
  for tool in "$root/usr/bin/quillmere-snapshot:package" "$tree/quillmere-snapshot:tree"; do
    qemu-arm -L "$sysroot" "${tool%:*}" --size 240x320 --frames 51 \
      --output "$work/frame-${tool##*:}.png" || fail "the ${tool##*:}'s tool cannot draw frame 51"
  done
  cmp "$work/frame-package.png" "$work/frame-tree.png" ||
    fail "the package's tool draws frame 51 otherwise than the tree's"
  ;;

*)
  fail "no such case"
  ;;
esac
echo "PASS: $check"
