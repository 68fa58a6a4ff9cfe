#!/usr/bin/env bash
# examples_test.sh VOSK_RUN VOSK_REGISTER LIBRARY_DIR EXAMPLES_DIR - the
# example scripts print what examples/README.md says: a linear program
# solved through the optimizer library and calls of the three plug-ins'
# functions. The plug-ins are registered into a settings file of the
# test's own, as a user's installer step would.
set -u
run="$1"
register="$2"
libdir="$3"
examples="$4"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VOSK_SETTINGS_FILE="$work/settings"
"$register" "$libdir/numerel.so" "$libdir/tessaron.so" "$libdir/pecuvel.so" > "$work/register.log" || {
  cat "$work/register.log"
  exit 1
}
failures=0

expect() {  # expect SCRIPT EXPECTED
  local actual
  actual=$("$run" -q "$examples/$1" 2>&1)
  local code=$?
  if [ "$code" -ne 0 ] || [ "$actual" != "$2" ]; then
    failures=$((failures + 1))
    printf 'FAIL %s (exit %d)\n--- expected\n%s\n--- actual\n%s\n' "$1" "$code" "$2" "$actual"
  fi
}

expect production_plan.vsk "9400
   Product             Chair,   Table
                [     120,      40]

   Workshop          Cutting,Painting
                [    17.5,      10]"

expect plugin_functions.vsk "-386.7
76.61
10
2
[       1,       2,       4]"

echo "$((2 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
