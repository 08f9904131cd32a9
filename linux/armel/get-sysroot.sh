#!/usr/bin/env bash
# Makes a sysroot of Debian's armel libraries that the program and the snapshot tool build and
# run against: get-sysroot.sh DIR leaves the sysroot in DIR/root and prints that path; a
# sysroot already made there is reused.
#
# apt runs with a configuration of its own under DIR, for the armel architecture alone: its
# package entries are a copy of the machine's, and its lists, caches and dpkg status (empty) are
# private, so that the machine's apt configuration, lists, caches and dpkg state are never
# changed. It only downloads; dpkg-deb unpacks each package into the sysroot, and the absolute
# symbolic links among them are aimed into the sysroot instead of at the machine's own files.
set -euo pipefail
dir=${1:?usage: get-sysroot.sh DIR}
# The headers and libraries that the programs build against, and Mesa's drivers, which run them.
packages=(
  libgl-dev libegl-dev libgles-dev libopengl-dev freeglut3-dev libxi-dev
  libpng-dev libgif-dev
  libgl1-mesa-dri libegl-mesa0 libglx-mesa0
)

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
root=$dir/root
if [[ -d $root ]]; then
  echo "$root"
  exit 0
fi

apt_dir=$dir/apt
rm -rf "$apt_dir" "$root" "$root.partial"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/state/lists/partial" \
  "$apt_dir/cache/archives/partial" "$root.partial"
touch "$apt_dir/sources.list" "$apt_dir/state/status"

# The machine's enabled package entries: one-line files and deb822 files.
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [[ -f $list ]] && grep -E '^[[:space:]]*deb[[:space:]]' "$list" >>"$apt_dir/sources.list"
done
for sources in /etc/apt/sources.list.d/*.sources; do
  [[ -f $sources ]] && cp "$sources" "$apt_dir/sources.list.d/"
done

# The machine's hooks after an update refresh its own caches from its own lists (AppStream's,
# PackageKit's); this update is no news to them.
cat >"$apt_dir/apt.conf" <<'END'
#clear APT::Update::Pre-Invoke;
#clear APT::Update::Post-Invoke;
#clear APT::Update::Post-Invoke-Success;
END
# dpkg's lock is taken beside the status file, so it too is private.
apt_options=(
  -c "$apt_dir/apt.conf"
  -o APT::Architecture=armel
  -o APT::Architectures=armel
  -o APT::Install-Recommends=false
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State=$apt_dir/state"
  -o "Dir::State::Lists=$apt_dir/state/lists"
  -o "Dir::State::status=$apt_dir/state/status"
  -o "Dir::Cache=$apt_dir/cache"
)
# Every index must come, or the sysroot could mix versions; a suite that carries no armel at all
# (Debian 12's security suite) apt leaves out without a word.
apt-get "${apt_options[@]}" -q --error-on=any update >"$apt_dir/update.log" 2>&1 || {
  cat "$apt_dir/update.log" >&2
  echo "get-sysroot: apt could not read the armel package indexes" >&2
  exit 1
}
apt-get "${apt_options[@]}" -q -y --download-only install "${packages[@]}" \
  >"$apt_dir/download.log" 2>&1 || {
  cat "$apt_dir/download.log" >&2
  echo "get-sysroot: apt could not download the armel packages ${packages[*]}" >&2
  exit 1
}

for deb in "$apt_dir"/cache/archives/*.deb; do
  dpkg-deb -x "$deb" "$root.partial" 2>>"$apt_dir/unpack.log" || {
    cat "$apt_dir/unpack.log" >&2
    echo "get-sysroot: dpkg-deb could not unpack $deb" >&2
    exit 1
  }
done

# Links such as libfoo.so -> /lib/arm-linux-gnueabi/libfoo.so.1 would name the machine's files.
while IFS= read -r -d '' link; do
  target=$(readlink "$link")
  [[ $target == /* ]] && ln -sfn "$root$target" "$link"
done < <(find "$root.partial" -type l -print0)

mv "$root.partial" "$root"
echo "$root"
