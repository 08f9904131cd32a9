#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# quillmere.exe as Windows users see it, read back from the file with icoutils' wrestool, mingw-w64's
# objdump and xmllint: executable_test.sh CHECK BUILD VERSION OBJDUMP, BUILD the Windows build and
# VERSION the project's, checks one of
#   stripped   it is under 600 KB and carries no symbols and no debug information
#   version    its version information names the program and VERSION, in its strings and in
#              the numbers that Explorer and installers read, and its translation names the
#              string block that holds them
#   manifest   its manifest is well-formed XML, names the executable's own processor, asks for the
#              rights of whoever starts it and no more, asks for per-monitor DPI awareness
#              (version 2, with the older forms for older Windows) and names Windows 7 to 11 as
#              supported
#   icon       its icon holds the sizes Windows shows, the largest one the build's own picture of
#              the program's frame
set -euo pipefail
usage='usage: executable_test.sh stripped|version|manifest|icon BUILD VERSION OBJDUMP'
check=${1:?$usage}
build=${2:?$usage}
version=${3:?$usage}
objdump=${4:?$usage}
# shellcheck source-path=SCRIPTDIR source=common.sh
source "$(dirname "$0")/common.sh"

exe=$build/quillmere.exe
work=$build/executable-test/$check
rm -rf "$work"
mkdir -p "$work"

# Largest size of the executable, bytes (600 KB).
size_limit=614400

# The supportedOS identifiers of Windows 7, 8, 8.1, and 10 and 11.
supported_os='{35138b9a-5d96-4fbd-8e2d-a2440225f93a}
{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}
{1f676c76-80e1-4239-95bb-83d0f6d0da78}
{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'

# The manifest's processorArchitecture for each machine that objdump names.
declare -A manifest_architectures=([i386:x86-64]=amd64 [i386]=x86 [aarch64]=arm64)

# Writes a resource of the executable to FILE with wrestool --extract OPTIONS --output=FILE;
# fails when there is none.
extract() {
  local file=$1
  shift
  wrestool --extract "$@" --output="$file" "$exe" >"$work/wrestool.err" 2>&1 ||
    fail "wrestool --extract $*: $(cat "$work/wrestool.err")"
  [[ -s $file ]] || fail "quillmere.exe has no resource for wrestool --extract $*"
}

# The value of a string of the version information: the UTF-16 string after its name.
version_string() {
  grep -A1 -xF "$1" "$work/strings" | sed -n 2p
}

# The bytes of FILE as " xx" each, in hexadecimal: a search for " xx xx" finds whole bytes only.
hex_bytes() {
  od -An -v -tx1 "$1" | tr -s ' \n' ' ' | sed 's/ $//'
}

# The 32-bit little-endian number at byte OFFSET of BYTES (as hex_bytes writes them).
word32() {
  local digits=${1:3*$2:12}
  echo $((16#${digits:10:2}${digits:7:2}${digits:4:2}${digits:1:2}))
}

# The value of an XPath expression over the manifest, as a string ("" for none); the expressions
# match elements by local-name(), whatever their namespace.
manifest_string() {
  xmllint --xpath "string($1)" "$work/manifest.xml"
}

# The text of the manifest's elements named NAME, whatever their namespace, one a line.
manifest_values() {
  xmllint --xpath "//*[local-name()='$1']/text()" "$work/manifest.xml" 2>/dev/null || true
}

case $check in
  stripped)
    size=$(stat -c %s "$exe")
    (( size < size_limit )) || fail "quillmere.exe is $size bytes, not under $size_limit"
    symbols=$("$objdump" -t "$exe" | grep -c '^\[' || true)
    (( symbols == 0 )) || fail "quillmere.exe carries $symbols symbols"
    sections=$("$objdump" -h "$exe" | grep -o '\.debug_[a-z_]*' || true)
    [[ -z $sections ]] || fail "quillmere.exe carries debug information: $sections"
    echo "PASS (stripped): $size bytes"
    ;;
  version)
    extract "$work/version.res" --raw --type=version
    strings -el "$work/version.res" >"$work/strings"
    for name in FileVersion ProductVersion; do
      [[ $(version_string "$name") == "$version" ]] ||
        fail "$name is \"$(version_string "$name")\", not $version; the strings:
$(cat "$work/strings")"
    done
    [[ $(version_string ProductName) == Quillmere ]] || fail "ProductName is \"$(version_string ProductName)\""
    [[ $(version_string OriginalFilename) == quillmere.exe ]] ||
      fail "OriginalFilename is \"$(version_string OriginalFilename)\""
    [[ -n $(version_string FileDescription) ]] || fail "no FileDescription"
    # The fixed part: after its signature 0xFEEF04BD and the structure's version, the file's and
    # the product's versions, each as MAJOR<<16|MINOR then PATCH<<16|BUILD.
    hex=$(hex_bytes "$work/version.res")
    before=${hex%%" bd 04 ef fe"*}
    [[ $before != "$hex" ]] || fail "the version information has no fixed part"
    fixed=$((${#before} / 3))
    IFS=. read -r major minor patch <<<"$version"
    expected=$(((major << 16) | minor)):$((patch << 16))
    for row in FILEVERSION:8 PRODUCTVERSION:16; do
      at=$((fixed + ${row#*:}))
      numbers=$(word32 "$hex" "$at"):$(word32 "$hex" $((at + 4)))
      [[ $numbers == "$expected" ]] ||
        fail "${row%:*} reads $((${numbers%:*} >> 16)).$((${numbers%:*} & 65535)).$((${numbers#*:} >> 16)).$((${numbers#*:} & 65535)), not $version.0"
    done
    # Translation's language and code page, two 16-bit numbers after its UTF-16 name, aligned to
    # 4 bytes, name the string block to read, as 8 hexadecimal digits.
    printf 'Translation\0' | iconv -t UTF-16LE >"$work/translation"
    name=$(hex_bytes "$work/translation")
    before=${hex%%"$name"*}
    [[ $before != "$hex" ]] || fail "the version information has no Translation"
    at=$(((${#before} + ${#name}) / 3))
    at=$(((at + 3) / 4 * 4))
    pair=$(word32 "$hex" "$at")
    translation=$(printf '%04X%04X' $((pair & 65535)) $((pair >> 16)))
    block=$(grep -A1 -xF StringFileInfo "$work/strings" | sed -n 2p)
    [[ $translation == "$block" ]] ||
      fail "Translation names the string block $translation, the strings are in $block"
    echo "PASS (version): $version"
    ;;
  manifest)
    extract "$work/manifest.xml" --raw --type=24
    xmllint --noout "$work/manifest.xml" 2>"$work/xmllint.err" ||
      fail "the manifest is not well-formed XML: $(cat "$work/xmllint.err")"
    # Windows refuses to start an executable whose manifest names another processor ("the
    # side-by-side configuration is incorrect"); Wine does not read it, so only this shows it.
    machine=$("$objdump" -f "$exe" | sed -n 's/^architecture: \([^,]*\),.*/\1/p')
    architecture=${manifest_architectures[$machine]:-}
    [[ -n $architecture ]] || fail "quillmere.exe is for a machine of no known architecture: \"$machine\""
    identity="/*[local-name()='assembly']/*[local-name()='assemblyIdentity']"
    [[ $(manifest_string "$identity/@processorArchitecture") == "$architecture" ]] ||
      fail "processorArchitecture is \"$(manifest_string "$identity/@processorArchitecture")\", not $architecture, the executable's ($machine)"
    # Anything above asInvoker brings an administrator's prompt at every start and locks standard
    # users out; uiAccess would need a signed executable in a protected folder.
    level="//*[local-name()='requestedExecutionLevel']"
    [[ $(manifest_string "count($level)") == 1 &&
       $(manifest_string "$level/@level") == asInvoker &&
       $(manifest_string "$level/@uiAccess") == false ]] ||
      fail "the requested execution level is not one asInvoker without uiAccess: $(xmllint --xpath "$level" "$work/manifest.xml" 2>&1)"
    [[ $(manifest_values dpiAwareness) == 'PerMonitorV2, PerMonitor' ]] ||
      fail "dpiAwareness is \"$(manifest_values dpiAwareness)\", not per monitor, version 2 first"
    [[ $(manifest_values dpiAware) == true/pm ]] ||
      fail "dpiAware is \"$(manifest_values dpiAware)\", not true/pm"
    ids=$(xmllint --xpath "//*[local-name()='supportedOS']/@Id" "$work/manifest.xml" |
      sed 's/ *Id="\([^"]*\)"/\1\n/g' | sed '/^$/d')
    [[ $ids == "$supported_os" ]] || fail "supportedOS names:
$ids
not Windows 7, 8, 8.1, and 10 and 11:
$supported_os"
    echo "PASS (manifest)"
    ;;
  icon)
    # One group, named GLUT_ICON: freeglut's window class loads it by that name for the title
    # bar, the taskbar and Alt+Tab, and Explorer shows the first group for the file.
    groups=$(wrestool --list "$exe" | sed -n 's/^--type=14 --name=\([^ ]*\) .*/\1/p')
    [[ $groups == "'GLUT_ICON'" ]] || fail "the icon groups are \"$groups\", not GLUT_ICON alone"
    extract "$work/quillmere.ico" --type=group_icon --name=GLUT_ICON
    listed=$(icotool --list "$work/quillmere.ico" | sed 's/ --index=[0-9]*//')
    expected='--icon --width=16 --height=16 --bit-depth=32 --palette-size=0
--icon --width=32 --height=32 --bit-depth=32 --palette-size=0
--icon --width=48 --height=48 --bit-depth=32 --palette-size=0
--icon --width=256 --height=256 --bit-depth=24 --palette-size=0'
    [[ $listed == "$expected" ]] || fail "the icon holds:
$listed"
    icotool --extract --width=256 --output="$work/icon-256.png" "$work/quillmere.ico"
    cmp -s "$work/icon-256.png" "$build/windows/icon-256.png" ||
      fail "the icon's 256 pixel image is not the picture tool's frame ($build/windows/icon-256.png)"
    echo "PASS (icon)"
    ;;
  *)
    fail "no such check"
    ;;
esac
