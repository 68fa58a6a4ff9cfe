#!/usr/bin/env bash
# install_test.sh BUILD_DIR SOURCE_DIR - installs the build to a fresh
# prefix, builds a small C host against it with pkg-config and with CMake's
# package, runs both, and runs the installed vosk-run and plug-ins.
set -eu
build="$1"
source="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix with space"
cmake --install "$build" --prefix "$prefix" > "$work/install.log"

cat > "$work/hello.c" <<'C'
#include <stdio.h>
#include "vosk/vosk.h"
int main(void) {
  void *engine = NULL;
  if (!QuorvelEngine_Initialize(&engine)) return 2;
  char text[256];
  QuorvelEngine_NewModel(engine, "Hello");
  /* Only the command's own output is printed. */
  while (QuorvelEngine_GetOutput(engine, text, sizeof text) == sizeof text) {}
  QuorvelEngine_SendCommand(engine, "(6 * 7)\n");
  int32_t n;
  do {
    n = QuorvelEngine_GetOutput(engine, text, sizeof text);
    fputs(text, stdout);
  } while (n == (int32_t)sizeof text);
  QuorvelEngine_Terminate(&engine);
  return 0;
}
C

libdir=$(dirname "$(find "$prefix" -name 'libvosk.so' | head -n 1)")
export PKG_CONFIG_PATH="$libdir/pkgconfig"
# pkg-config's output is a shell word list; the prefix holds a blank.
eval "cc \"\$work/hello.c\" -o \"\$work/hello-pc\" $(pkg-config --cflags --libs vosk) -Wl,-rpath,\"\$libdir\""
"$work/hello-pc" | tr -d '\r' | grep -qx '42'
echo "pkg-config host: ok"

mkdir -p "$work/cm"
cat > "$work/cm/CMakeLists.txt" <<'CM'
cmake_minimum_required(VERSION 3.16)
project(hello C)
find_package(Vosk REQUIRED)
add_executable(hello ../hello.c)
target_link_libraries(hello PRIVATE Vosk::vosk)
CM
cmake -S "$work/cm" -B "$work/cm/build" -DCMAKE_PREFIX_PATH="$prefix" > "$work/cm.log"
cmake --build "$work/cm/build" > "$work/cm-build.log"
"$work/cm/build/hello" | tr -d '\r' | grep -qx '42'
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
echo "5 passed, 0 failed"
