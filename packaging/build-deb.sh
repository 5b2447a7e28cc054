#!/usr/bin/env bash
# Builds the Debian package of this tree, build/deb/folianex_VERSION_ARCH.deb, with Debian's
# compiler flags, and runs lintian on it. Usage: packaging/build-deb.sh
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
. scripts/packages.sh

ensure_packages "${BUILD_PACKAGES[@]}" help2man dpkg-dev file lintian || exit 1

build=build/deb
# dpkg-buildflags gives what Debian builds its own packages with (optimisation, all hardening).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
configure_build "$build" -DCMAKE_BUILD_TYPE=None -DFOLIAN_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" -DCMAKE_INSTALL_PREFIX=/usr || exit 1
cmake --build "$build" || { echo "The build failed (see above)." >&2; exit 1; }
rm -f "$build"/folianex_*.deb
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log" >&2; echo "cpack failed." >&2; exit 1; }
deb=$(ls "$build"/folianex_*.deb)
echo "$deb"
# lintian's errors fail the build; its warnings are shown.
lintian --fail-on error --info "$deb"
