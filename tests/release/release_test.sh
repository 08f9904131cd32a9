#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib
#
# One case of the release command, scripts/release.sh: release_test.sh CASE SOURCE WORK, with
# SOURCE the project and WORK this test's folder. The release runs in a git repository of its
# own in WORK, of one commit of a known time, holding the project's release.sh, changelog and
# licence, with stand-ins (stand_in.sh) for cmake, cpack and install-deps.sh: nothing is
# installed or built, and the rest (git, zip, gzip, dpkg-genbuildinfo) is the machine's. The
# cases:
#   source_date   every build and package gets the commit's time as SOURCE_DATE_EPOCH, or the
#                 one that the release is given, and the page's zip and the source archive
#                 carry it
#   web_zip       the page's zip holds its files and the licence in name order, in one folder,
#                 files 644 and the folder 755
#   dist          dist/ holds what this release wrote and nothing else, and SHA256SUMS lists
#                 each file of it and is right
#   buildinfo     the .buildinfo lists the checksum of every file that the release made, the
#                 compiler, libc6-dev, libpng-dev and cmake at their installed versions, and
#                 each cross build's sysroot packages at theirs
set -euo pipefail
usage='usage: release_test.sh CASE SOURCE WORK'
check=${1:?$usage}
source=$(cd "${2:?$usage}" && pwd)
work=$(mkdir -p "${3:?$usage}/$check" && cd "$3/$check" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=tests/support/fail.sh
source "$here/../support/fail.sh"

top=$work/top
dist=$top/dist
version=1.0.0
web=quillmere-$version-web
# The commit's time: 2026-12-25 06:00:00 UTC.
commit_time=1798178400

# A repository of one commit in WORK/top, the stand-ins for cmake and cpack in WORK/bin.
prepare() {
  rm -rf "$top" "${work:?}/bin"
  mkdir -p "$top/scripts" "$top/linux" "$work/bin"
  cp "$source/scripts/release.sh" "$top/scripts/"
  ln -s "$here/stand_in.sh" "$top/scripts/install-deps.sh"
  cp "$source/linux/changelog" "$top/linux/"
  cp "$source/LICENSE" "$top/"
  ln -s "$here/stand_in.sh" "$work/bin/cmake"
  ln -s "$here/stand_in.sh" "$work/bin/cpack"
  git -C "$top" init -q
  git -C "$top" add .
  GIT_AUTHOR_DATE=@$commit_time GIT_COMMITTER_DATE=@$commit_time git -C "$top" \
    -c user.name=Release -c user.email=release@quillmere.invalid commit -q -m Release
}

# Runs the release, with the NAME=VALUE words given added to an environment of nothing but
# PATH, HOME and the stand-ins' settings; its output goes to WORK/out, the stand-ins' calls to
# WORK/log. Fails when the release does.
release() {
  : >"$work/log"
  env -i PATH="$work/bin:$PATH" HOME="$work" STAND_IN_LOG="$work/log" \
    STAND_IN_PACKAGES="$(bash "$source/scripts/install-deps.sh" release --list)" "$@" \
    bash "$top/scripts/release.sh" >"$work/out" 2>&1 ||
    fail "the release failed: $(tail -n 20 "$work/out")"
}

case $check in
source_date)
  # SOURCE_DATE_EPOCH given to the release ("" none), and the time that everything must carry.
  rows=(
    ":$commit_time"
    "1800000000:1800000000"
  )
  for row in "${rows[@]}"; do
    given=${row%:*} expected=${row#*:}
    what="SOURCE_DATE_EPOCH ${given:-unset}"
    prepare
    settings=()
    [[ -z $given ]] || settings=(SOURCE_DATE_EPOCH="$given")
    release "${settings[@]}"
    ! grep -e '^cmake ' -e '^cpack ' "$work/log" | grep -v "SOURCE_DATE_EPOCH=$expected\$" ||
      fail "$what: the builds above were not given the time $expected"
    ! grep -l -v "made at $expected\$" "$dist"/*.deb "$dist"/*windows*.zip ||
      fail "$what: packages made at another time than $expected (above)"
    stamp=$(date -u -d "@$expected" +%Y%m%d.%H%M%S)
    ! TZ=UTC zipinfo -T "$dist/$web.zip" | awk -v stamp="$stamp" '$1 ~ /^[-d]/ && $7 != stamp' | grep . ||
      fail "$what: members of the page's zip without the time $stamp (above)"
    ! tar -tvzf "$dist/quillmere-$version.tar.gz" --full-time --utc |
      awk -v stamp="$(date -u -d "@$commit_time" '+%F %T')" '$4 " " $5 != stamp' | grep . ||
      fail "$what: members of the source archive without the commit's time (above)"
  done
  ;;

web_zip)
  prepare
  release
  listed=$(zipinfo -1 "$dist/$web.zip")
  expected=$(printf '%s/\n' "$web"; cd "$top/build-release/web/page" && printf "$web/%s\n" * LICENSE)
  [[ $listed == "$(LC_ALL=C sort <<<"$expected")" ]] ||
    fail "the page's zip holds, in this order:
$listed"
  ! zipinfo "$dist/$web.zip" | awk '$1 ~ /^[-d]/ && $1 != "-rw-r--r--" && $1 != "drwxr-xr-x"' |
    grep . || fail "members of the page's zip neither 644 files nor 755 folders (above)"
  ;;

dist)
  # A dist/ of an earlier release, with a file that this one does not make.
  prepare
  mkdir -p "$dist"
  echo earlier >"$dist/quillmere_0.9.0_amd64.deb"
  release
  made=$(cd "$dist" && printf '%s\n' *)
  expected="SHA256SUMS
quillmere-$version-web.zip
quillmere-$version-windows-x86_64.zip
quillmere-$version.tar.gz
quillmere_${version}_$(dpkg --print-architecture).buildinfo"
  while read -r preset; do
    expected+=$'\n'quillmere_${version}_$preset.deb
  done < <(sed -n 's/^cpack -G DEB --config .*\/\(.*\)\/CPackConfig.cmake .*/\1/p' "$work/log" |
    sed "s/^host\$/$(dpkg --print-architecture)/")
  [[ $made == "$(LC_ALL=C sort <<<"$expected")" ]] || fail "dist/ holds:
$made"
  listed=$(awk '{ print $2 }' "$dist/SHA256SUMS")
  [[ $listed == "$(grep -vx SHA256SUMS <<<"$made")" ]] || fail "SHA256SUMS lists:
$listed"
  (cd "$dist" && sha256sum --check --quiet SHA256SUMS) || fail "SHA256SUMS is wrong (above)"
  ;;

buildinfo)
  prepare
  release
  record=$dist/quillmere_${version}_$(dpkg --print-architecture).buildinfo
  [[ -f $record ]] || fail "no $(basename "$record")"
  field() {
    sed -n "/^$1:/,/^[^ ]/{/^ /p}" "$record" | sed 's/^ //; s/,$//'
  }
  sums=$(field Checksums-Sha256 | awk '{ print $1 "  " $3 }')
  made=$(cd "$dist" && sha256sum -- * | grep -v -e ' SHA256SUMS$' -e '\.buildinfo$')
  [[ $sums == "$made" ]] || fail "the record's checksums:
$sums
not those of the files made:
$made"
  [[ $(sed -n 's/^Version: //p' "$record") == "$version" ]] || fail "the record's version is not $version"
  depends=$(field Installed-Build-Depends)
  for package in g++ gcc libc6-dev libpng-dev cmake; do
    installed=$(dpkg-query -W -f='${Version}' "$package")
    grep -qxF "$package (= $installed)" <<<"$depends" ||
      fail "the record does not name $package $installed: $(grep "^$package " <<<"$depends")"
  done
  crossed=$(sed -n 's/^cmake --preset \([^ ]*\) .*/\1/p' "$work/log" | grep -vx -e run -e mingw-w64 -e web)
  [[ -n $crossed ]] || fail "the release made no cross build"
  for architecture in $crossed; do
    grep -qxF "libstand-in-$architecture:$architecture (= 1.2-3)" <<<"$depends" ||
      fail "the record does not name the $architecture sysroot's package: $(grep stand-in <<<"$depends")"
  done
  ;;

*)
  fail "no such case"
  ;;
esac
echo "PASS: $check"
