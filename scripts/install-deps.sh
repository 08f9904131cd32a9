#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# Installs the Debian packages that are missing for building, running and packaging (run: help2man
# writes a manual page, cpack's Debian generator reads the programs with file, and man-db shows
# the installed manual pages), or for building and running every test (test: among them reuse,
# which checks the licence of every file), or for making the release's files (release: git for
# the commit's time and files, dpkg-dev for the packages' dependencies and the record of what
# built them, zip, the cross compilers, the icon's packer and the browser's build). Uses apt-get
# as root, or through sudo otherwise; with --list after the list's name, prints that list, a
# package a line, and installs nothing. The README lists the run and the release packages too (a
# layout test checks that).
set -euo pipefail

run_packages=(
  build-essential cmake pkg-config
  libglut-dev libgl-dev libegl-dev libgles-dev libx11-dev
  libegl-mesa0 libgl1-mesa-dri libglx-mesa0
  libpng-dev libgif-dev zlib1g-dev
  help2man file man-db netpbm
)
test_packages=(
  "${run_packages[@]}"
  libgtest-dev libglu1-mesa-dev
  xvfb xauth libxtst-dev
  libxi-dev dpkg-dev
  mingw-w64 wine wine64 icoutils libxml2-utils
  libbenchmark-dev valgrind
  clang-tidy cppcheck shellcheck
  clang-14 libclang-rt-14-dev
  g++-arm-linux-gnueabi binutils-arm-linux-gnueabi g++-aarch64-linux-gnu binutils-aarch64-linux-gnu
  g++-i686-linux-gnu qemu-user
  emscripten esbuild chromium webkit2gtk-driver firefox-esr python3
  lintian desktop-file-utils appstream
  reuse git zip unzip
)
release_packages=(
  "${run_packages[@]}"
  git dpkg-dev zip
  mingw-w64 icoutils
  g++-arm-linux-gnueabi binutils-arm-linux-gnueabi
  g++-aarch64-linux-gnu binutils-aarch64-linux-gnu
  emscripten esbuild
)

case "${1:-}" in
  run)  wanted=("${run_packages[@]}") ;;
  test) wanted=("${test_packages[@]}") ;;
  release) wanted=("${release_packages[@]}") ;;
  *)    echo "usage: $0 run|test|release [--list]" >&2; exit 2 ;;
esac
if [[ ${2:-} == --list ]]; then
  printf '%s\n' "${wanted[@]}"
  exit 0
fi

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "Missing packages (${missing[*]}), and neither root nor sudo is available to install them." >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
