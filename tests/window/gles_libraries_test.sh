#!/usr/bin/env bash
# Checks that the OpenGL ES program links OpenGL ES 1.x Common and none of desktop GL's libraries
# or the system's freeglut, so that it starts where OpenGL ES is all there is.
# Usage: gles_libraries_test.sh PROGRAM
set -euo pipefail
program=${1:?usage: gles_libraries_test.sh PROGRAM}
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
if ! grep -q '^libGLESv1_CM\.so' <<<"$needed"; then
  echo "$program does not link OpenGL ES 1.x Common; it needs:"
  echo "$needed"
  exit 1
fi
if grep -E '^lib(GL|OpenGL|GLX|glut)\.so' <<<"$needed"; then
  echo "$program links desktop GL's libraries (above)"
  exit 1
fi
