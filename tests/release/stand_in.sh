#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib
#
# A stand-in for a command that the release runs, linked under that command's name into a folder
# at the front of PATH by release_test.sh; each call appends its name and arguments, and the
# SOURCE_DATE_EPOCH it was given, as a line to STAND_IN_LOG. The builds make what the release
# reads of them, small, each file naming the time it was given:
#   cmake --preset PRESET -B TREE ...   TREE/CPackConfig.cmake, with the project's version and
#                                       what TREE packs: a Debian package for its architecture
#                                       (this machine's for run, else the preset's name), or the
#                                       Windows zip for mingw-w64, or nothing for web; a
#                                       cross build (any other preset) also names, in
#                                       TREE/linux/cross-package.cmake, its sysroot's dpkg
#                                       database, of one package, libstand-in-PRESET 1.2-3
#   cmake --build TREE                  for the web preset, TREE/page: the page's files, made in
#                                       an order other than their names'
#   cpack -G GENERATOR --config TREE/CPackConfig.cmake -B FOLDER
#                                       the package that TREE packs, in FOLDER
#   install-deps.sh release [--list]    nothing, or the release list of STAND_IN_PACKAGES
set -euo pipefail
name=${0##*/}
echo "$name $* SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-}" >>"$STAND_IN_LOG"

# The project's version, as the release reads it from a build's CPack configuration.
version=1.0.0

case "$name $1" in
  "cmake --preset")
    preset=$2 tree=$4
    case $preset in
      run) packed=quillmere_${version}_$(dpkg --print-architecture).deb ;;
      mingw-w64) packed=quillmere-$version-windows-x86_64.zip ;;
      web) packed='' ;;
      *) packed=quillmere_${version}_$preset.deb ;;
    esac
    mkdir -p "$tree"
    printf 'set(CPACK_PACKAGE_VERSION "%s")\n# packs %s\n' "$version" "$packed" \
      >"$tree/CPackConfig.cmake"
    if [[ $packed == *_$preset.deb ]]; then
      database=$tree/sysroot/var/lib/dpkg
      mkdir -p "$database" "$tree/linux"
      printf 'Package: libstand-in-%s\nStatus: install ok installed\nArchitecture: %s\nMulti-Arch: same\nVersion: 1.2-3\n' \
        "$preset" "$preset" >"$database/status"
      printf 'set(ENV{DEB_HOST_ARCH} "%s")\nset(ENV{DPKG_ADMINDIR} "%s")\n' "$preset" "$database" \
        >"$tree/linux/cross-package.cmake"
    fi
    ;;
  "cmake --build")
    tree=$2
    if [[ $(basename "$tree") == web ]]; then
      mkdir -p "$tree/page"
      for file in sw.js quillmere.wasm quillmere.js manifest.webmanifest index.html icon-512.png \
        icon-192.png favicon.ico Quillmere.txt 404.html; do
        echo "$file, made at $SOURCE_DATE_EPOCH" >"$tree/page/$file"
      done
    fi
    ;;
  "cpack -G")
    tree=$(dirname "$4") folder=$6
    packed=$(sed -n 's/^# packs //p' "$tree/CPackConfig.cmake")
    mkdir -p "$folder"
    echo "$2 package of $(basename "$tree"), made at $SOURCE_DATE_EPOCH" >"$folder/$packed"
    ;;
  "install-deps.sh release")
    if [[ ${2:-} == --list ]]; then
      # shellcheck disable=SC2086  # the list is words
      printf '%s\n' $STAND_IN_PACKAGES
    fi
    ;;
  *)
    echo "stand-in $name: unexpected arguments: $*" >&2
    exit 2
    ;;
esac
