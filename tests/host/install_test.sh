#!/usr/bin/env bash
# install_test.sh BUILD_DIR SOURCE_DIR - installs the build to a fresh
# prefix, builds the example C host against it with pkg-config and with
# CMake's package and runs both, runs the installed vosk-run and plug-ins,
# and builds the example plug-in from the installed headers and support
# library.
set -eu
build="$1"
source="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix with space"
cmake --install "$build" --prefix "$prefix" > "$work/install.log"

# The example host of examples/, built as README.md shows: with pkg-config
# (whose flags carry the runpath, so no LD_LIBRARY_PATH is needed) and with
# CMake's package.
libdir=$(dirname "$(find "$prefix" -name 'libvosk.so' | head -n 1)")
export PKG_CONFIG_PATH="$libdir/pkgconfig"
# pkg-config's output is a shell word list; the prefix holds a blank.
eval "cc \"\$source/examples/c_host.c\" -o \"\$work/hello-pc\" $(pkg-config --cflags --libs vosk)"
env -u LD_LIBRARY_PATH "$work/hello-pc" '(6 * 7)' | tr -d '\r' | grep -qx '42'
echo "pkg-config host: ok"

mkdir -p "$work/cm"
cat > "$work/cm/CMakeLists.txt" <<CM
cmake_minimum_required(VERSION 3.16)
project(hello C CXX)
find_package(Vosk REQUIRED)
add_executable(hello "$source/examples/c_host.c")
target_link_libraries(hello PRIVATE Vosk::vosk)
# A plug-in: the installed support library and its headers alone.
add_library(greeting MODULE "$source/examples/plugin/greeting.cpp")
set_target_properties(greeting PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden)
target_link_libraries(greeting PRIVATE Vosk::plugin_support)
target_link_options(greeting PRIVATE -Wl,-z,defs)
CM
cmake -S "$work/cm" -B "$work/cm/build" -DCMAKE_PREFIX_PATH="$prefix" > "$work/cm.log"
cmake --build "$work/cm/build" > "$work/cm-build.log"
"$work/cm/build/hello" '(6 * 7)' | tr -d '\r' | grep -qx '42'
echo "CMake package host: ok"

# The installed engine loads its optimizer library from beside itself.
[ -f "$libdir/libvoskopt.so" ]
cat > "$work/optimizer.c" <<'C'
#include <dlfcn.h>
#include <stdio.h>
#include "vosk/vosk.h"
int main(int argc, char **argv) {
  void *engine = NULL;
  if (argc < 2 || !QuorvelEngine_Initialize(&engine)) return 2;
  char path[4096];
  snprintf(path, sizeof path, "%s/libvoskopt.so", argv[1]);
  void *loaded = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  QuorvelEngine_Terminate(&engine);
  return loaded != NULL ? 0 : 1;
}
C
eval "cc \"\$work/optimizer.c\" -o \"\$work/optimizer\" $(pkg-config --cflags --libs vosk) -ldl -Wl,-rpath,\"\$libdir\""
env -u VOSK_SETTINGS_FILE HOME="$work" XDG_CONFIG_HOME="$work" "$work/optimizer" "$libdir"
echo "installed optimizer library: ok"

out=$(printf '(1 + 1)\n' | "$prefix/bin/vosk-run" -q)
[ "$out" = "2" ]
echo "installed vosk-run: ok"

# The installed plug-ins work with no registration step: the install's
# machine-wide settings layer lists them, under a user with no settings.
[ -f "$libdir/vosk/machine-settings" ]
out=$(printf '(Mod(-7, 3))\n(Pmt(0.1, 2, 100))\n' |
  env -u VOSK_SETTINGS_FILE -u VOSK_MACHINE_SETTINGS_FILE HOME="$work" XDG_CONFIG_HOME="$work" "$prefix/bin/vosk-run" -q 2>&1)
[ "$out" = "$(printf -- '-1\n-57.62')" ]
[ ! -e "$work/vosk/settings" ]
echo "installed plug-ins without registration: ok"

# The example plug-in built from the installed headers and support library
# as its guide shows (without CMake), and with CMake's package above; each
# is registered by the installed vosk-register into a settings file of its
# own and called from the installed vosk-run (a list of texts prints each
# in a column of 8 characters).
docdir=$(dirname "$(find "$prefix" -name greeting.cpp | head -n 1)")
[ -f "$docdir/README.md" ]
c++ -std=c++17 -shared -fPIC -fvisibility=hidden -I"$prefix/include" "$docdir/greeting.cpp" \
  "$libdir/libvosk_plugin_support.a" -ldl -Wl,-z,defs -o "$work/greeting.so"
for plugin in "$work/greeting.so" "$work/cm/build/greeting.so"; do
  settings="$work/settings-$(basename "$(dirname "$plugin")")"
  VOSK_SETTINGS_FILE="$settings" "$prefix/bin/vosk-register" "$plugin" > /dev/null
  out=$(printf "(Greeting('world'))\n(Clamp(7, 0, 5))\n(Greeting(['a', 'b']))\n" |
    VOSK_SETTINGS_FILE="$settings" "$prefix/bin/vosk-run" -q 2>&1)
  [ "$out" = "Hello, world!
5
[Hello, a,Hello, b]" ] || { printf 'the example plug-in %s printed:\n%s\n' "$plugin" "$out"; exit 1; }
done
echo "example plug-in: ok"
echo "5 passed, 0 failed"
