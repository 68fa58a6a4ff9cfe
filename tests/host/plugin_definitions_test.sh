#!/usr/bin/env bash
# plugin_definitions_test.sh VOSK_RUN CLAIMING_PLUGIN LIBRARY_DIR - names two
# plug-ins want, met at engine start through vosk-run. The first holder of
# a name keeps it; each definition the engine refuses is one line on
# standard error naming the plug-in, the name and the reason, and the run
# goes on.
set -u
# shellcheck source=shell_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/shell_checks.sh"
run="$1"
claiming="$2"
libdir="$3"
enter_scratch_folder
# The plug-ins load in the order the settings file lists them, and no
# others.
export VOSK_MACHINE_SETTINGS_FILE="$work/no-layer"
export VOSK_SETTINGS_FILE="$work/settings"

# list NAME FILE ...: the settings list these plug-ins, in this order.
list() {
  : > settings
  while [ $# -gt 0 ]; do
    printf '[MACHINE\\SOFTWARE\\Tavisk\\Vosk\\3.1\\PlugIns\\%s]\nFilename = s:"%s"\nAutoload = s:"True"\n' "$1" "$2" \
      >> settings
    shift 2
  done
}
# start CLAIMS INPUT: runs the input with the claiming plug-in asked for CLAIMS.
start() {
  printf "$2" | VOSK_TEST_CLAIMS="$1" "$run" -q > out 2> err
  status=$?
}
line() { printf 'Vosk plug-in: Error: The plug-in %s could not define %s: %s.' "$1" "$2" "$3"; }

# A function another plug-in holds: whichever loaded first keeps it.
list Claiming "$claiming" Numerel "$libdir/numerel.so"
start "f:Mod" '(Mod(-7, 3))\n'
check "a function of the plug-in loaded first answers" "0 7" "$status $(cat out)"
check "the later plug-in's function is one line" "$(line Numerel Mod 'the plug-in Claiming holds the name')" "$(cat err)"

list Numerel "$libdir/numerel.so" Claiming "$claiming"
start "f:Mod" '(Mod(-7, 3))\n'
check "Numerel loaded first keeps Mod" "0 -1" "$status $(cat out)"
check "the plug-in after it is told" "$(line Claiming Mod 'the plug-in Numerel holds the name')" "$(cat err)"

# An index never shares a function's name: a call of the function would
# read as the index.
npv='Index Three\nThree := 1..3\n(Npv(0.1, 100, Three))\n'
list Pecuvel "$libdir/pecuvel.so" Claiming "$claiming"
start "i:Npv" "$npv"
check "a function keeps its name from a later index" "0 248.7" "$status $(cat out)"
check "the index is one line" "$(line Claiming Npv 'the plug-in Pecuvel holds the name')" "$(cat err)"

# A copy of a plug-in under another name holds all its names first.
cp "$libdir/pecuvel.so" copy.so
list Copy "$work/copy.so" Pecuvel "$libdir/pecuvel.so"
start "" "$npv"
check "the copy's functions answer" "0 248.7" "$status $(cat out)"
check "one line for each of the 13 names the real one could not define" "13" \
  "$(grep -c "^Vosk plug-in: Error: The plug-in Pecuvel could not define [A-Za-z]*: the plug-in Copy holds the name.$" err)"
check "nothing else" "13" "$(wc -l < err | tr -d ' ')"
check "Npv among them" "$(line Pecuvel Npv 'the plug-in Copy holds the name')" "$(grep -F ' Npv:' err)"

# A refusal is told even when a later definition of the same plug-in fails
# another way; a name the engine holds stays the engine's.
list Claiming "$claiming"
start "i:Time d:Bad f:Fine" '(Fine(1, 2))\nVariable T2\nT2 := Time\n(1 + 1)\n'
check "the run goes on" "0 7 2" "$status $(echo $(cat out))"
check "one line for each refusal" "$(line Claiming Time 'the name is already in use')
$(line Claiming Bad 'its parameter declaration cannot be read')" "$(cat err)"

# A built-in's name is the engine's: a plug-in function of that name would
# be taken and never called.
list Claiming "$claiming"
start "f:Sum f:abs f:LpOpt f:RunConsoleProcess f:Normal" 'Index I\nI := 1..2\n(Abs(-3))\n(Sum(I, I))\n'
check "the built-ins answer" "0 3 3" "$status $(echo $(cat out))"
check "one line for each built-in name" "$(line Claiming Sum 'a built-in function holds the name')
$(line Claiming abs 'a built-in function holds the name')
$(line Claiming LpOpt 'a built-in function holds the name')
$(line Claiming RunConsoleProcess 'a built-in function holds the name')
$(line Claiming Normal 'a built-in function holds the name')" "$(cat err)"

finish_checks
