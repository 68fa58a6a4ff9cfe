#!/usr/bin/env bash
# damaged_libraries_test.sh VOSK_RUN MUTANTS LIBRARY_DIR CRASHING_LIBRARY NO_ENTRIES_LIBRARY -
# libraries whose files are damaged, met at engine start through vosk-run:
# the host lives on. Copies of a plug-in with bytes of their dynamic
# section changed (the part the system's loader trusts) are one line naming
# the plug-in at most; an optimizer library cut short, damaged the same
# way, a text file, a named pipe, a missing file or a library whose
# constructor faults leaves the start as it is without one, told in one
# line naming the file and why; so does a sound library that has none of the
# optimizer's entry points.
set -u
# shellcheck source=shell_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/shell_checks.sh"
run="$1"
mutants="$2"
libdir="$3"
crashing="$4"
no_entries="$5"
enter_scratch_folder
# Only the libraries listed here: no layer of the build's plug-ins.
export VOSK_MACHINE_SETTINGS_FILE="$work/no-layer"

# list_plugin FILE: a settings file listing FILE as the plug-in Damaged.
list_plugin() {
  printf '[MACHINE\\SOFTWARE\\Tavisk\\Vosk\\3.1\\PlugIns\\Damaged]\nFilename = s:"%s"\nAutoload = s:"True"\n' "$1" \
    > settings
}
# use_solver FILE: a settings file naming FILE as the optimizer library.
use_solver() {
  printf '[MACHINE\\SOFTWARE\\Tavisk\\Vosk\\3.1]\nSolverDLL = s:"%s"\n' "$1" > settings
}
export VOSK_SETTINGS_FILE="$work/settings"

mkdir plugins solvers
"$mutants" "$libdir/tessaron.so" plugins 40 82 || exit 1
damaged=0
for n in $(seq 1 40); do
  list_plugin "$work/plugins/mutant-$n.so"
  printf '(1+1)\n' | "$run" -q > out 2> err
  check "plug-in mutant $n: the host runs on" "0 2" "$? $(cat out)"
  lines=$(wc -l < err | tr -d ' ')
  named=$(grep -c -e '^Vosk plug-in: Error: The plug-in Damaged ' -e "^Vosk plug-in: Error: .*/mutant-$n.so " err)
  check "plug-in mutant $n: no line, or one naming the plug-in" "$lines" "$named"
  [ "$lines" -le 1 ] || check "plug-in mutant $n: at most one line" "1" "$lines"
  grep -qE "loading it ended the trial process with signal [0-9]+ \(.*\): the file is damaged or its start-up code faults" err && damaged=$((damaged + 1))
done
# The seed's mutants fault the loader, most of them: each was refused.
[ "$damaged" -ge 10 ] || check "many mutants are found damaged" "10 or more" "$damaged"

lp='Index V\nV := 1..2\nIndex C\nC := 1..1\n(LpDefine(V, C, 1, 1, 2))\n'
no_lp="LP could not be defined."
# not_loaded FILE: the start of the line that names the library not loaded.
not_loaded() { printf 'Vosk optimizer: Error: The optimizer library %s was not loaded: ' "$1"; }
# check_solver NAME FILE WHY: starts with FILE as the optimizer library.
check_solver() {
  use_solver "$2"
  printf "(1+1)\n$lp" | timeout 60 "$run" -q > out 2> err
  local status=$?
  check "$1: the run ends as one without the library" "1 2" "$status $(cat out)"
  check "$1: the optimizer is just missing" "$no_lp" "$(grep -F "$no_lp" err)"
  check "$1: one line names the library and why" "1" "$(grep -cF "$(not_loaded "$2")" err)"
  check "$1: the reason" "$(not_loaded "$2")$3" "$(grep -F "$(not_loaded "$2")" err)"
}

head -c 10000 "$libdir/libvoskopt.so" > solvers/cut.so
check_solver "an optimizer library cut short" "$work/solvers/cut.so" \
  "a segment ends past the end of the file (the file is incomplete)"
mkfifo solvers/pipe.so
check_solver "a named pipe for the optimizer library" "$work/solvers/pipe.so" "it is not a regular file"
printf 'not a library\n' > solvers/text.so
check_solver "a text file for the optimizer library" "$work/solvers/text.so" "it is not a shared library"
check_solver "a missing optimizer library" "$work/solvers/none.so" "No such file or directory"
crash_reason="loading it ended the trial process with signal 11 (Segmentation fault): the file is damaged or its start-up code faults"
check_solver "a library whose constructor faults" "$crashing" "$crash_reason"
check_solver "a library without the optimizer's entry points" "$no_entries" \
  "it has none of the optimizer's entry points (loadlp is missing, and every other)"
list_plugin "$crashing"
printf '(1+1)\n' | "$run" -q > out 2> err
check "a plug-in whose constructor faults: the host runs on" "0 2" "$? $(cat out)"
check "a plug-in whose constructor faults: one line, the signal" "Vosk plug-in: Error: The plug-in Damaged was not loaded: $crashing: $crash_reason" "$(cat err)"

"$mutants" "$libdir/libvoskopt.so" solvers 12 84 || exit 1
for n in $(seq 1 12); do
  use_solver "$work/solvers/mutant-$n.so"
  printf '(1+1)\n' | timeout 60 "$run" -q > out 2> err
  check "optimizer mutant $n: the host runs on" "0 2" "$? $(cat out)"
  lines=$(wc -l < err | tr -d ' ')
  check "optimizer mutant $n: no line, or one naming the library" "$lines" \
    "$(grep -cF "$(not_loaded "$work/solvers/mutant-$n.so")" err)"
done

finish_checks
