#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# One case of the Linux installation, none of them touching the system: package_test.sh CASE
# BUILD WORK VERSION, with BUILD the build folder, WORK this test's folder (the staging install
# goes to WORK/stage, the Debian package to WORK/deb) and VERSION the project's version. The
# case "stage" installs the build into the stage, as the package would lay it out (prefix
# /usr); the other cases read the stage, or make the package from the build and read it back.
set -euo pipefail
usage='usage: package_test.sh CASE BUILD WORK VERSION'
check=${1:?$usage}
build=$(cd "${2:?$usage}" && pwd)
work=$(cd "${3:?$usage}" && pwd)
version=${4:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
stage=$work/stage
usr=$stage/usr
expected_files=$here/installed-files
desktop_entry=$usr/share/applications/org.quillmere.Quillmere.desktop
metainfo=$usr/share/metainfo/org.quillmere.Quillmere.metainfo.xml

# The frame of the scene that the icon shows, at every size.
icon_frame=20

# shellcheck source=tests/support/fail.sh
source "$(dirname "$0")/../support/fail.sh"

# Fails with the differences unless the file list on standard input is the installed-files list.
same_as_expected() {
  local listed
  listed=$(LC_ALL=C sort)
  diff -u "$expected_files" - <<<"$listed" >&2 ||
    fail "$1 differ from $(basename "$expected_files") (above)"
}

# The width and height of a PNG picture, from its header.
png_size() {
  od -An -tu4 --endian=big -j16 -N8 "$1" | awk '{ print $1 "x" $2 }'
}

# A manual page as man shows it on an 80-column terminal, its warnings made an error.
render_manual() {
  local page=$1 warnings
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "$(basename "$page") renders with warnings: $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page"
}

case $check in
stage)
  rm -rf "$stage"
  DESTDIR=$stage cmake --install "$build" --prefix /usr >"$work/stage.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$work/stage.log")"
  ;;

files)
  (cd "$stage" && find . -not -type d | sed 's/^\.//') | same_as_expected "the installed files"
  # The documents, pictures and entries are read, never run: no one may run them.
  runnable=$(cd "$stage" && find . -type f -not -path './usr/bin/*' -perm /111)
  [[ -z $runnable ]] || fail "installed as programs: $runnable"
  for program in quillmere quillmere-snapshot; do
    [[ -x $usr/bin/$program ]] || fail "$program is not executable"
    ! readelf -d "$usr/bin/$program" | grep -E 'RPATH|RUNPATH' ||
      fail "the installed $program carries a library search path (above)"
  done
  ;;

menu_entry)
  report=$(desktop-file-validate "$desktop_entry" 2>&1) || fail "desktop-file-validate: $report"
  [[ -z $report ]] || fail "desktop-file-validate has remarks: $report"
  command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop_entry")
  [[ -x $usr/bin/$command ]] || fail "the entry starts \"$command\", which is not in bin/"
  icon=$(sed -n 's/^Icon=//p' "$desktop_entry")
  pictures=("$usr"/share/icons/hicolor/*/apps/"$icon".png)
  [[ -f ${pictures[0]} ]] || fail "no icon named $icon in the hicolor theme"
  # Each size is the program's own frame, drawn at that size by the snapshot tool.
  for picture in "${pictures[@]}"; do
    size=$(basename "$(dirname "$(dirname "$picture")")")
    [[ $(png_size "$picture") == "$size" ]] ||
      fail "the $size icon is $(png_size "$picture") pixels"
    "$build/quillmere-snapshot" --size "$size" --frames "$icon_frame" --output "$work/icon.png" ||
      fail "the snapshot tool cannot draw frame $icon_frame at $size"
    cmp -s "$picture" "$work/icon.png" || fail "the $size icon is not frame $icon_frame at $size"
  done
  ;;

metainfo)
  report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $report"
  report=$(appstreamcli validate-tree --no-net "$stage" 2>&1) ||
    fail "appstreamcli validate-tree: $report"
  launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
  [[ -f $usr/share/applications/$launchable ]] ||
    fail "the metadata launches \"$launchable\", which is not installed"
  grep -q '<project_license>Zlib</project_license>' "$metainfo" || fail "the metadata's licence is not Zlib"
  # The latest release is the project's version, on the day of the changelog's latest entry.
  release=$(sed -n 's|.*<release version="\([^"]*\)" date="\([^"]*\)".*|\1 \2|p' "$metainfo" | head -n1)
  gunzip -c "$usr/share/doc/quillmere/changelog.gz" >"$work/changelog"
  day=$(date -u -d "$(dpkg-parsechangelog -l "$work/changelog" -S Date)" +%F)
  [[ $release == "$version $day" ]] ||
    fail "the metadata's latest release is \"$release\", the project's \"$version $day\""
  ;;

manuals)
  for program in quillmere quillmere-snapshot; do
    text=$(render_manual "$usr/share/man/man1/$program.1.gz")
    grep -q "^ *$program - " <<<"$text" || fail "the $program page has no NAME line: $text"
    grep -q "$program $version\|Quillmere $version" <<<"$text" ||
      fail "the $program page does not carry version $version"
  done
  # Made from the snapshot tool's --help: every option there is in the page.
  text=$(render_manual "$usr/share/man/man1/quillmere-snapshot.1.gz")
  for option in $("$usr/bin/quillmere-snapshot" --help | grep -o -- '--[a-z]*' | sort -u); do
    grep -q -- "$option" <<<"$text" || fail "the quillmere-snapshot page lacks $option"
  done
  ;;

snapshot)
  # The installed tool draws what the build's draws, to the byte.
  rm -rf "$work/snapshot"
  mkdir -p "$work/snapshot/stage" "$work/snapshot/build"
  for tool in "$usr/bin/quillmere-snapshot:stage" "$build/quillmere-snapshot:build"; do
    drawn=$work/snapshot/${tool##*:}
    "${tool%:*}" --frames 0,51,103 --output "$drawn/frame.png" ||
      fail "the ${tool##*:}'s quillmere-snapshot cannot draw frames"
    "${tool%:*}" --animate --output "$drawn/bounce.gif" ||
      fail "the ${tool##*:}'s quillmere-snapshot cannot draw the bounce"
  done
  for picture in frame-0.png frame-51.png frame-103.png bounce.gif; do
    cmp "$work/snapshot/stage/$picture" "$work/snapshot/build/$picture" ||
      fail "the installed tool's $picture differs from the build's"
  done
  ;;

deb)
  deb_work=$work/deb
  rm -rf "$deb_work"
  mkdir -p "$deb_work/root"
  # Under a umask that takes the others' access away, as some builders' is: the package's
  # folders must still be Debian's 755.
  (cd "$deb_work" && umask 027 &&
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$deb_work") >"$deb_work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$deb_work/cpack.log")"
  architecture=$(dpkg --print-architecture)
  deb=$deb_work/quillmere_${version}_$architecture.deb
  [[ -f $deb ]] || fail "no $(basename "$deb"); cpack made: $(ls "$deb_work")"

  field() {
    dpkg-deb -f "$deb" "$1"
  }
  [[ $(field Package) == quillmere ]] || fail "Package: $(field Package)"
  [[ $(field Version) == "$version" ]] || fail "Version: $(field Version)"
  [[ $(field Architecture) == "$architecture" ]] || fail "Architecture: $(field Architecture)"
  [[ $(field Section) == graphics ]] || fail "Section: $(field Section)"
  [[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\ ]+@[^\>\ ]+\>$ ]] ||
    fail "Maintainer: $(field Maintainer)"
  # dpkg-shlibdeps names the libraries the programs link with, with their least versions.
  [[ $(field Depends) == *"libc6 (>= "* ]] || fail "Depends has no least version: $(field Depends)"
  depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
  for library in libc6 libglut3.12 libx11-6 libpng16-16 libgif7 libgles1 libegl1; do
    grep -qx "$library" <<<"$depends" || fail "Depends does not name $library: $(field Depends)"
  done
  description=$(field Description)
  synopsis=$(head -n1 <<<"$description")
  [[ -n $synopsis && ${#synopsis} -le 80 ]] || fail "the synopsis is \"$synopsis\""
  [[ $(wc -l <<<"$description") -ge 4 ]] || fail "no extended description: $description"

  listing=$(dpkg-deb -c "$deb")
  awk '$1 !~ /^d/ { print substr($6, 2) }' <<<"$listing" | same_as_expected "the package's files"
  ! awk '$2 != "root/root"' <<<"$listing" | grep . || fail "files not owned by root (above)"
  ! awk '$1 ~ /^d/ && $1 != "drwxr-xr-x"' <<<"$listing" | grep . ||
    fail "folders without the permissions 755 (above)"
  # Every file of the package carries the source's time, whoever built it and
  # when: SOURCE_DATE_EPOCH if the build was given one, else the checked-out commit's, or in a
  # source tree without git's history its top CMakeLists.txt's.
  source_tree=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
  if [[ -n ${SOURCE_DATE_EPOCH:-} ]]; then
    epoch=$SOURCE_DATE_EPOCH
  elif [[ $(git -C "$source_tree" rev-parse --show-toplevel 2>/dev/null) == "$(realpath "$source_tree")" ]]; then
    epoch=$(git -C "$source_tree" log -1 --format=%ct)
  else
    epoch=$(stat -c %Y "$source_tree/CMakeLists.txt")
  fi
  stamp=$(date -u -d "@$epoch" '+%F %T')
  mkdir -p "$deb_work/members"
  (cd "$deb_work/members" && ar x "$deb")
  for member in "$deb_work"/members/*.tar.*; do
    ! tar -tvf "$member" --full-time --utc | awk -v stamp="$stamp" '$4 " " $5 != stamp' | grep . ||
      fail "members of $(basename "$member") without the time $stamp (above)"
  done
  # Every file but the stripped programs is the staged install's own.
  dpkg-deb -x "$deb" "$deb_work/root"
  manual_date=$(gunzip -c "$deb_work/root/usr/share/man/man1/quillmere-snapshot.1.gz" |
    sed -n 's/^\.TH [^ ]* [^ ]* "\([^"]*\)".*/\1/p')
  [[ $manual_date == "$(LC_ALL=C date -u -d "@$epoch" '+%B %Y')" ]] ||
    fail "the snapshot tool's manual page is dated \"$manual_date\", not the source's month"
  grep -v '^/usr/bin/' "$expected_files" | while read -r file; do
    cmp -s "$deb_work/root$file" "$stage$file" || fail "$file differs from the staged one"
  done
  gunzip -c "$deb_work/root/usr/share/doc/quillmere/changelog.gz" >"$deb_work/changelog"
  changelog_version=$(dpkg-parsechangelog -l "$deb_work/changelog" -S Version)
  [[ $changelog_version == "$version" ]] ||
    fail "the changelog's latest entry is $changelog_version, the package $version"

  # Run as root here, lintian says so on its standard error, which is shown only on failure.
  tags=$(lintian --fail-on error,warning "$deb" 2>"$deb_work/lintian.log") ||
    fail "lintian: $tags $(cat "$deb_work/lintian.log")"
  ;;

*)
  fail "no such case"
  ;;
esac
echo "PASS: $check"
