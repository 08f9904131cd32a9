# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# shellcheck shell=bash
# A configuration of apt's own under a folder, for the scripts that fetch Debian's packages
# (scripts/get-freeglut.sh, linux/get-sysroot.sh), sourced by them. Its entries are the
# machine's enabled package entries, and its lists and caches are private, so that the
# machine's apt configuration, lists and caches are never changed.

# private_apt DIR TYPE: makes DIR/apt, whose entries are the machine's enabled package entries
# turned into TYPE entries (deb, or deb-src for source packages), from one-line and deb822
# files alike; sets apt_dir to it and apt_options to the options that make apt use it.
# shellcheck disable=SC2034  # apt_dir and apt_options are the caller's to use
private_apt() {
  local dir=$1 type=$2 list sources
  apt_dir=$dir/apt
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  touch "$apt_dir/sources.list"
  for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $list ]] && sed -n "s/^[[:space:]]*deb[[:space:]]/$type /p" "$list" >>"$apt_dir/sources.list"
  done
  for sources in /etc/apt/sources.list.d/*.sources; do
    [[ -f $sources ]] && sed "s/^Types:.*/Types: $type/" "$sources" \
      >"$apt_dir/sources.list.d/$(basename "$sources")"
  done
  # The machine's hooks after an update refresh its own caches from its own lists (AppStream's,
  # PackageKit's); this update is no news to them.
  cat >"$apt_dir/apt.conf" <<'END'
#clear APT::Update::Pre-Invoke;
#clear APT::Update::Post-Invoke;
#clear APT::Update::Post-Invoke-Success;
END
  apt_options=(
    -c "$apt_dir/apt.conf"
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
  )
}
