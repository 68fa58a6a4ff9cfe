#!/usr/bin/env bash
# build_targets_test.sh NINJA BUILD_DIR SOURCE_DIR RUN_TIME_LIBRARY... - what
# the build targets a user names bring in, read from the build's own graph
# (nothing is built):
# - the host vosk-run brings in what the engine loads at run time: the
#   optimizer library, the plug-ins and the settings layer that lists them;
# - the target tools/run-example builds brings in every file an install
#   copies from the build tree and every program the README runs, so each
#   later command of the README works after the example command alone.
set -u
ninja="$1"
build="$2"
source="$3"
shift 3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Every file and target the build of `target` makes or reads, at any
# depth, relative to the build (the nodes of its graph).
inputs() {
  local graph
  graph=$("$ninja" -C "$build" -t graph "$1") || return 1
  grep -o 'label="[^"]*"' <<< "$graph" | sed 's/^label="//; s/"$//' | sort -u
}

host_inputs=$(inputs bin/vosk-run) || exit 1
for needed in "${@/#/lib/}" lib/machine-settings; do
  grep -qxF "$needed" <<< "$host_inputs" || fail "building vosk-run does not bring in $needed"
done

target=$(sed -n 's/.*cmake --build build --target \([^ ]*\).*/\1/p' "$source/tools/run-example")
[ -n "$target" ] || { echo "FAIL: no build target found in tools/run-example"; exit 1; }
example_inputs=$(inputs "$target") || exit 1
# The files the install rules copy from the build tree that the build makes
# (files written while configuring, such as vosk.pc, are there already).
installed=$(find "$build" -name cmake_install.cmake -exec grep -ho "\"$build/[^\"]*\"" {} + |
  tr -d '"' | sed "s|^$build/||" | sort -u)
[ -n "$installed" ] || { echo "FAIL: no installed files found in $build"; exit 1; }
checked=0
for file in $installed bin/automation-client; do
  query=$("$ninja" -C "$build" -t query "$file" 2>/dev/null) || continue
  checked=$((checked + 1))
  # A library's version links come out of the step that links it to the
  # full version, whose graph shows the library alone.
  made=$file
  if grep -q "input: CMAKE_SYMLINK_LIBRARY" <<< "$query"; then
    made=$(sed -n '3s/^ *//p' <<< "$query")
  fi
  grep -qxF "$made" <<< "$example_inputs" || fail "the target $target of tools/run-example does not bring in $file"
done
[ "$checked" -ge 5 ] || fail "only $checked installed files are made by the build"

echo "$failures failed"
[ "$failures" -eq 0 ]
