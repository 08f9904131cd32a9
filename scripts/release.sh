#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quillmere developers
# SPDX-License-Identifier: Zlib

# Makes a release of this commit: installs what is missing, builds this machine's tree once into
# build-release/host and hands its picture tool and icon converter to the armel, arm64, Windows
# and browser builds beside it, and writes into dist/ the three Debian packages (amd64, armel,
# arm64), the Windows zip, the page's zip, the source archive, the record of what built them (a
# Debian .buildinfo) and SHA256SUMS, then prints what it wrote. The version is the project's
# (CMakeLists.txt); the same commit on machines with the same packages makes the same bytes,
# whatever the folder, umask, locale, time zone and clock (SOURCE_DATE_EPOCH is the commit's time
# unless it is set), but for the record's Build-Date, the time it was made.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" release
cd "$top"

# C.UTF-8: the C locale's order and messages, with the UTF-8 that CPack's archives need for a
# folder with letters beyond ASCII in its path.
umask 022
export LC_ALL=C.UTF-8 TZ=UTC
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export SOURCE_DATE_EPOCH
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
work=$top/build-release
dist=$top/dist

# ---- The builds: this machine's first, whose picture tool the others draw their icons with ----
cmake --preset run -B "$work/host"
cmake --build "$work/host"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$work/host/CPackConfig.cmake")
tools=(-DQUILLMERE_RELEASE=ON "-DQUILLMERE_SNAPSHOT_PROGRAM=$work/host/quillmere-snapshot"
  "-DQUILLMERE_ICON_CARDINALS_PROGRAM=$work/host/quillmere-icon-cardinals")
for preset in armel arm64 mingw-w64 web; do
  cmake --preset "$preset" -B "$work/$preset" "${tools[@]}"
  cmake --build "$work/$preset"
done

# ---- The files of dist/ ---------------------------------------------------------------------
rm -rf "$dist" "$work/packages" "$work/zip"
mkdir -p "$dist"

# Packages made by CPack in a folder of their own, from the build's CPack configuration.
package() {
  local tree=$1 generator=$2 file=$3
  cpack -G "$generator" --config "$work/$tree/CPackConfig.cmake" -B "$work/packages/$tree"
  mv "$work/packages/$tree/$file" "$dist/"
}
package host DEB "quillmere_${version}_$(dpkg --print-architecture).deb"
package armel DEB "quillmere_${version}_armel.deb"
package arm64 DEB "quillmere_${version}_arm64.deb"
package mingw-w64 ZIP "quillmere-$version-windows-x86_64.zip"

# The page folder and the licence, every file 644 and every time the commit's, in name order.
web=quillmere-$version-web
mkdir -p "$work/zip/$web"
cp "$work/web/page"/* LICENSE "$work/zip/$web/"
chmod 755 "$work/zip/$web"
chmod 644 "$work/zip/$web"/*
touch -d "@$SOURCE_DATE_EPOCH" "$work/zip/$web" "$work/zip/$web"/*
(cd "$work/zip" && find "$web" | sort | zip -X -9 -q "$dist/$web.zip" -@)

# The commit's files, owned by root, folders 755 and files 644 (755 where executable), their
# time the commit's; gzip without a name or a time of its own.
git -c tar.umask=022 archive --format=tar --prefix="quillmere-$version/" HEAD |
  gzip -9n >"$dist/quillmere-$version.tar.gz"

# What built them, in Debian's own record, made by dpkg-genbuildinfo in a folder of its own that
# describes the release as a Debian source package would: the installed packages that the
# release list and build-essential need, with their versions (Installed-Build-Depends), the
# settings of the environment that reach a build, and the checksums of every file above. A
# cross build's libraries come from its sysroot's packages, whose dpkg database its package's
# configuration names (linux/cross-package.cmake.in): the record reads this machine's database
# and each sysroot's together, and lists every package of a sysroot as NAME:ARCHITECTURE.
record=$work/buildinfo
rm -rf "$record"
mkdir -p "$record/debian" "$record/dpkg"
cp linux/changelog "$record/debian/changelog"
mapfile -t builders < <("$top/scripts/install-deps.sh" release --list)
cp "${DPKG_ADMINDIR:-/var/lib/dpkg}/status" "$record/dpkg/status"
for crossing in "$work"/*/linux/cross-package.cmake; do
  [[ -f $crossing ]] || continue
  architecture=$(sed -n 's/^set(ENV{DEB_HOST_ARCH} "\(.*\)")$/\1/p' "$crossing")
  database=$(sed -n 's/^set(ENV{DPKG_ADMINDIR} "\(.*\)")$/\1/p' "$crossing")
  { echo; cat "$database/status"; } >>"$record/dpkg/status"
  mapfile -t -O "${#builders[@]}" builders < <(sed -n "s/^Package: \(.*\)/\1:$architecture/p" \
    "$database/status")
done
{
  echo 'Source: quillmere'
  printf 'Build-Depends: %s' "${builders[0]}"
  printf ', %s' "${builders[@]:1}"
  printf '\n\nPackage: quillmere\nArchitecture: any\n'
} >"$record/debian/control"
(cd "$dist" && printf '%s graphics optional\n' *) >"$record/debian/files"
(cd "$record" && dpkg-genbuildinfo --build=binary "--admindir=$record/dpkg" "-u$dist" \
  "-O$dist/quillmere_${version}_$(dpkg --print-architecture).buildinfo")

(cd "$dist" && sha256sum -- * >SHA256SUMS)
echo "Wrote into $dist:"
cat "$dist/SHA256SUMS"
