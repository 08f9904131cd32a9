#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib
#
# One case of the set-up commands, scripts/install-deps.sh, scripts/run.sh and scripts/test.sh:
# setup_test.sh CASE SOURCE WORK CACHE, with SOURCE the project, WORK this test's folder and
# CACHE the test tree's CMakeCache.txt. The scripts run from a copy of scripts/ in WORK, with
# stand-ins (stand_in.sh) for dpkg-query, id, sudo, apt-get, cmake and the two built programs,
# and a few real tools, alone on PATH: nothing is installed or built. The cases:
#   missing_packages   the packages whose status is not "install ok installed", and only those,
#                      are installed with apt-get
#   privileges         apt-get runs as root, else through sudo, else the set-up ends with one line
#   run_command        run.sh builds and starts the program on a display, and without one
#                      draws the animation into build/quillmere.gif
#   test_command       test.sh installs the test list, then runs the three workflows
#   private_apt        the private apt configuration that the package fetchers use
#                      (scripts/private-apt.sh) runs none of the machine's update hooks
#   test_packages      every program and library that the test tree's configuration found, and
#                      every program that the tests run by name, comes from a package that the
#                      test list installs (itself, or one it depends on) or from an Essential or
#                      required one
set -euo pipefail
usage='usage: setup_test.sh CASE SOURCE WORK CACHE'
check=${1:?$usage}
source=$(cd "${2:?$usage}" && pwd)
work=$(mkdir -p "${3:?$usage}/$check" && cd "$3/$check" && pwd)
cache=${4:?$usage}
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=tests/support/fail.sh
source "$here/../support/fail.sh"

# The real programs that the scripts and the stand-ins run besides the stand-ins.
tools=(bash env dirname cat nproc awk)

# The programs that the tests run by their names, which the configuration does not look for:
# Wine, the package checks' tools, the cross compilers and emulators, and Emscripten's.
programs_run=(
  wine wineserver wineboot timeout strings readelf cpack
  lintian desktop-file-validate appstreamcli dpkg-deb man
  arm-linux-gnueabi-g++ aarch64-linux-gnu-g++ i686-linux-gnu-g++ qemu-arm qemu-aarch64 qemu-i386
  x86_64-w64-mingw32-g++ emcc node
  git zip zipinfo dpkg-genbuildinfo
)

top=$work/top
jobs=$(nproc)

# A fresh copy of the scripts in WORK/top, with the built programs' stand-ins in its build/,
# and the folders of the commands' stand-ins (WORK/bin) and of the real tools (WORK/tools).
prepare() {
  rm -rf "$top" "${work:?}/bin" "$work/tools"
  mkdir -p "$top/scripts" "$top/build" "$work/bin" "$work/tools"
  cp -p "$source/scripts/install-deps.sh" "$source/scripts/run.sh" "$source/scripts/test.sh" \
    "$top/scripts/"
  local name
  for name in dpkg-query id sudo apt-get cmake; do
    ln -s "$here/stand_in.sh" "$work/bin/$name"
  done
  for name in quillmere quillmere-snapshot; do
    ln -s "$here/stand_in.sh" "$top/build/$name"
  done
  for name in "${tools[@]}"; do
    ln -s "$(command -v "$name")" "$work/tools/$name"
  done
  : >"$work/statuses"
}

# Runs one of the copied scripts, SCRIPT ARGUMENTS..., as bash does for the README, in an
# environment of nothing but PATH, HOME, the stand-ins' settings (as root, every package
# installed) and the NAME=VALUE words before SCRIPT. Its output goes to WORK/out and WORK/err,
# the stand-ins' calls to WORK/log, and its exit status to status.
run_setup() {
  local settings=()
  while [[ $1 == *=* ]]; do
    settings+=("$1")
    shift
  done
  : >"$work/log"
  status=0
  env -i PATH="$work/bin:$work/tools" HOME="$work" STAND_IN_LOG="$work/log" \
    STAND_IN_STATUSES="$work/statuses" STAND_IN_UID=0 "${settings[@]}" \
    "$work/tools/bash" "$top/scripts/$1" "${@:2}" >"$work/out" 2>"$work/err" || status=$?
}

# Fails unless the stand-ins were called with exactly the lines of CALLS (";" between lines, ""
# for none) and the script ended with STATUS; WHAT names the run.
expect_run() {
  local what=$1 expected=$2 calls=$3
  diff -u <(tr ';' '\n' <<<"$calls" | sed '/^$/d') "$work/log" >&2 ||
    fail "$what: other commands than expected ran (above); it printed:
$(cat "$work/out" "$work/err")"
  [[ $status == "$expected" ]] || fail "$what: status $status, not $expected; it printed:
$(cat "$work/out" "$work/err")"
}

# The packages that the whole list PACKAGES... installs on a fresh machine, with the Essential
# and required ones, which every Debian system has: the installed packages reached from them
# through Pre-Depends and Depends, the first installed alternative of each (or the installed
# package that provides it), one a line.
installed_with() {
  dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Essential}\t${Priority}\t${Provides}\t${Pre-Depends}, ${Depends}\n' |
    awk -F '\t' -v wanted="$*" '
      $1 ~ /^.i/ {
        installed[$2] = 1
        depends[$2] = $6
        if ($3 == "yes" || $4 == "required") queue[++queued] = $2
        count = split($5, provided, / *, */)
        for (i = 1; i <= count; i++) {
          sub(/ .*/, "", provided[i])
          if (!(provided[i] in provider)) provider[provided[i]] = $2
        }
      }
      END {
        count = split(wanted, names, " ")
        for (i = 1; i <= count; i++) queue[++queued] = names[i]
        for (next_one = 1; next_one <= queued; next_one++) {
          package = queue[next_one]
          if (package in reached || !(package in installed)) continue
          reached[package] = 1
          groups = split(depends[package], group, / *, */)
          for (g = 1; g <= groups; g++) {
            alternatives = split(group[g], alternative, / *\| */)
            for (a = 1; a <= alternatives; a++) {
              name = alternative[a]
              sub(/^ +/, "", name)
              sub(/[ :].*/, "", name)
              if (name in installed) { queue[++queued] = name; break }
              if (name in provider) { queue[++queued] = provider[name]; break }
            }
          }
        }
        for (package in reached) print package
      }' | LC_ALL=C sort
}

# The names under which dpkg may know the file at PATH: as it is found and as it resolves
# (alternatives, links), each also under the other name that a merged /usr gives it (/bin and
# /usr/bin). A program found outside the system's folders (a version manager's shims,
# /usr/local) stands for the program of its name in /usr/bin, which a fresh machine finds.
dpkg_names() {
  local path=$1 name
  case $path in
    /usr/local/* | /root/* | /home/* | /opt/*) path=/usr/bin/${path##*/} ;;
  esac
  for name in "$path" "$(readlink -f "$path" || echo "$path")"; do
    echo "$name"
    case $name in
      /usr/bin/* | /usr/sbin/* | /usr/lib/*) echo "${name#/usr}" ;;
      /bin/* | /sbin/* | /lib/*) echo "/usr$name" ;;
    esac
  done
}

case $check in
missing_packages)
  # A status of cmake and libpng-dev, two packages of the run list, and whether the set-up must
  # install them: removed with its configuration kept, unpacked but never configured, or never
  # installed, a package is missing.
  rows=(
    'install ok installed:no'
    'deinstall ok config-files:yes'
    'install ok unpacked:yes'
    'unknown ok not-installed:yes'
    '-:yes'
  )
  for row in "${rows[@]}"; do
    prepare
    printf 'cmake %s\nlibpng-dev %s\n' "${row%:*}" "${row%:*}" >"$work/statuses"
    run_setup install-deps.sh run
    if [[ ${row##*:} == yes ]]; then
      expect_run "${row%:*}" 0 'apt-get update -q;apt-get install -y -q cmake libpng-dev'
      [[ $(cat "$work/out") == 'Installing: cmake libpng-dev' ]] ||
        fail "${row%:*}: it printed \"$(cat "$work/out")\", not what it installs"
    else
      expect_run "${row%:*}" 0 ''
    fi
  done
  ;;

privileges)
  # The user's id, whether sudo is on PATH, the status and the commands that follow, with
  # libpng-dev missing.
  install='apt-get update -q;apt-get install -y -q libpng-dev'
  through_sudo='sudo apt-get update -q;apt-get update -q;sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q libpng-dev;apt-get install -y -q libpng-dev'
  rows=(
    "0|sudo|0|$install"
    "0|none|0|$install"
    "1000|sudo|0|$through_sudo"
    "1000|none|1|"
  )
  for row in "${rows[@]}"; do
    IFS='|' read -r uid helper expected calls <<<"$row"
    what="user $uid, $helper"
    prepare
    [[ $helper == sudo ]] || rm "$work/bin/sudo"
    echo 'libpng-dev deinstall ok config-files' >"$work/statuses"
    run_setup STAND_IN_UID="$uid" install-deps.sh run
    expect_run "$what" "$expected" "$calls"
    if (( expected == 1 )); then
      if [[ -s $work/out || $(wc -l <"$work/err") != 1 ]] ||
        ! grep -q 'libpng-dev.*neither root nor sudo' "$work/err"; then
        fail "$what: not the one line that names the missing package and the missing rights:
$(cat "$work/out" "$work/err")"
      fi
    fi
  done
  ;;

run_command)
  # DISPLAY (unset, empty or a display), the call that fails ("" none), the arguments, the
  # status and the commands that follow; help2man, of the run list, is missing and libgtest-dev,
  # of the test list alone, too.
  build="cmake --preset run;cmake --build --preset run --parallel $jobs"
  install='apt-get update -q;apt-get install -y -q help2man'
  rows=(
    "unset||-geometry 240x320|0|$install;$build;quillmere-snapshot --animate --output $top/build/quillmere.gif"
    "||-geometry 240x320|0|$install;$build;quillmere-snapshot --animate --output $top/build/quillmere.gif"
    ":7||-geometry 240x320|0|$install;$build;quillmere -geometry 240x320"
    ":7|cmake --build --preset run --parallel $jobs||1|$install;$build"
  )
  for row in "${rows[@]}"; do
    IFS='|' read -r display failing arguments expected calls <<<"$row"
    what="DISPLAY $display${failing:+, $failing failing}"
    prepare
    printf 'help2man deinstall ok config-files\nlibgtest-dev -\n' >"$work/statuses"
    settings=(STAND_IN_FAILING="$failing")
    [[ $display == unset ]] || settings+=(DISPLAY="$display")
    # shellcheck disable=SC2086  # the arguments are words
    run_setup "${settings[@]}" run.sh $arguments
    expect_run "$what" "$expected" "$calls"
    if [[ $calls == *quillmere-snapshot* ]]; then
      grep -qF "$top/build/quillmere.gif" "$work/out" ||
        fail "$what: it does not say where the animation is: $(cat "$work/out")"
      # A virtual X server would show nothing: the way to the window is a real display.
      if ! grep -q 'needs a display' "$work/out" || grep -qi 'xvfb' "$work/out"; then
        fail "$what: it does not say that the window needs a display, or advises a virtual one: $(cat "$work/out")"
      fi
    fi
  done
  ;;

test_command)
  # The call that fails ("" none), the status and the commands that follow; libgtest-dev, of the
  # test list, is missing.
  install='apt-get update -q;apt-get install -y -q libgtest-dev'
  rows=(
    "|0|$install;cmake --workflow --preset test;cmake --workflow --preset sanitize;cmake --workflow --preset fuzz"
    "cmake --workflow --preset test|1|$install;cmake --workflow --preset test"
  )
  for row in "${rows[@]}"; do
    IFS='|' read -r failing expected calls <<<"$row"
    prepare
    echo 'libgtest-dev deinstall ok config-files' >"$work/statuses"
    run_setup STAND_IN_FAILING="$failing" test.sh
    expect_run "${failing:-no failure}" "$expected" "$calls"
  done
  ;;

private_apt)
  # A machine whose apt configuration has a hook of each kind that an update runs, read through
  # APT_CONFIG in place of the system's, with the real apt-config.
  rm -rf "${work:?}/etc"
  mkdir -p "$work/etc/apt.conf.d"
  hooks=(APT::Update::Pre-Invoke APT::Update::Post-Invoke APT::Update::Post-Invoke-Success)
  for hook in "${hooks[@]}"; do
    echo "$hook { \"touch $work/ran\"; };" >>"$work/etc/apt.conf.d/50hooks"
  done
  echo "Dir::Etc::Parts \"$work/etc/apt.conf.d\";" >"$work/etc/apt.conf"
  export APT_CONFIG=$work/etc/apt.conf
  for hook in "${hooks[@]}"; do
    apt-config dump "$hook" | grep -qF "$work/ran" || fail "the machine's $hook is not set up"
  done
  # shellcheck source=scripts/private-apt.sh
  source "$source/scripts/private-apt.sh"
  private_apt "$work/private" deb
  for hook in "${hooks[@]}"; do
    ! apt-config "${apt_options[@]}" dump "$hook" | grep -F "$work/ran" ||
      fail "the private configuration keeps the machine's $hook (above)"
  done
  ;;

test_packages)
  # The test list, as the set-up installs it on a machine that has none of it.
  prepare
  run_setup STAND_IN_OTHERS=- install-deps.sh test
  read -ra test_list <<<"$(sed -n 's/^apt-get install -y -q //p' "$work/log")"
  (( status == 0 && ${#test_list[@]} > 0 )) ||
    fail "install-deps.sh test installed no list (status $status): $(cat "$work/log" "$work/err")"
  installed_with "${test_list[@]}" >"$work/installed"

  # What the test tree uses from outside the project's trees, "NAME PATH" a line: the programs
  # that its configuration found, the package configurations that it read (*_DIR), the files
  # that its link lines name, and the programs that the tests run by name.
  [[ -f $cache ]] || fail "no test tree's cache at $cache"
  tree=$(dirname "$cache")
  {
    sed -n 's/^\([A-Za-z0-9_]*\):\(FILEPATH\|PATH\)=\(\/.*\)$/\1 \3/p
            s/^\([A-Za-z0-9_]*_\(EXECUTABLE\|COMMAND\)\):INTERNAL=\(\/.*\)$/\1 \3/p' "$cache" |
      while read -r name path; do
        if [[ -f $path && -x $path ]] || [[ -d $path && $name == *_DIR && $name != *INCLUDE_DIR ]]; then
          echo "$name $path"
        fi
      done
    # The link lines of the tree's own targets only: the scratch trees that other tests configure
    # inside it come and go while this runs.
    while read -r target; do
      if [[ -f $target/link.txt ]]; then
        cat "$target/link.txt"
      fi
    done <"$tree/CMakeFiles/TargetDirectories.txt" | tr ' ' '\n' |
      sed -n 's/^\(.*[,=]\)\{0,1\}\(\/[^,]*\)$/\2/p' | LC_ALL=C sort -u |
      while read -r path; do
        if [[ -f $path ]]; then
          echo "linked $path"
        fi
      done
    for program in "${programs_run[@]}"; do
      path=$(command -v "$program") || fail "the tests run $program, which is not on PATH"
      echo "$program $path"
    done
  } | awk -v source="$source/" -v tree="$tree/" \
    'index($2, source) != 1 && index($2, tree) != 1' >"$work/found"

  # Each one's names for dpkg, "LINE NAME" a line, and the packages that own each name.
  line=0
  while read -r _ path; do
    line=$((line + 1))
    dpkg_names "$path" | sed "s|^|$line |"
  done <"$work/found" >"$work/names"
  awk '{ print $2 }' "$work/names" | LC_ALL=C sort -u | xargs dpkg -S >"$work/owners" 2>/dev/null || true

  # Each one that no package owns, or whose packages the test list does not install.
  problems=$(awk '
    FILENAME == ARGV[1] { installed[$1] = 1; next }
    FILENAME == ARGV[2] {
      if (/^(local )?diversion /) next
      split($0, parts, ": ")
      gsub(/:[a-z0-9]+/, "", parts[1])
      owners[parts[2]] = parts[1]
      next
    }
    FILENAME == ARGV[3] {
      count = split(owners[$2], owned, /, /)
      for (i = 1; i <= count; i++)
        if (index(packages[$1] ", ", ", " owned[i] ", ") == 0) packages[$1] = packages[$1] ", " owned[i]
      next
    }
    {
      count = split(substr(packages[FNR], 3), owned, /, /)
      if (count == 0) { print $1 ": " $2 " is in no package"; next }
      for (i = 1; i <= count; i++) if (owned[i] in installed) next
      print $1 ": " $2 " comes from " substr(packages[FNR], 3) ", which the test list does not install"
    }' "$work/installed" "$work/owners" "$work/names" "$work/found")
  [[ -z $problems ]] || fail "of what the tests need:
$problems
(the test list: ${test_list[*]})"
  echo "$(wc -l <"$work/found") programs, libraries and package configurations checked"
  ;;

*)
  fail "no such case"
  ;;
esac
echo "PASS: $check"
