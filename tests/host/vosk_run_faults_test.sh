#!/usr/bin/env bash
# vosk_run_faults_test.sh VOSK_RUN - vosk-run's exit status when what it
# reads holds faults that show only once definitions are installed: a
# definition naming nothing (in a file, typed on standard input, in a model
# opened with -m) and a statement that does not scan; a model whose file
# holds a Quit; a list that names its own object.
set -u
# shellcheck source=shell_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/shell_checks.sh"
run="$1"
enter_scratch_folder

printf 'Variable X\nX := Yeer + 1\n(X + 1)\n' > unknown.vsk
"$run" -q unknown.vsk > file.out 2> file.err < /dev/null
check "a file whose definition names nothing exits 1" "1" "$?"
check "the file's unknown name is reported" "yes" \
  "$(grep -q 'Unknown identifier: Yeer\.' file.err && echo yes)"
check "no value computed from the missing definition" "" "$(grep -x '1' file.out)"

"$run" -q < unknown.vsk > stdin.out 2> stdin.err
check "the same lines on standard input exit 1" "1" "$?"
check "standard input shows the unknown name" "yes" \
  "$(cat stdin.out stdin.err | grep -q 'Unknown identifier: Yeer\.' && echo yes)"

printf '(@)\n' | "$run" -q > /dev/null 2>&1
check "a statement that does not scan exits 1" "1" "$?"

# A model whose definition fails opens: the scripts after it run, and the
# fault counts for the exit status.
printf 'Model Faulty\n\nVariable A\nDefinition: Nowhere * 2\n\nVariable B\nDefinition: 3\n\nClose Faulty\n' > faulty.qel
printf '(B + 1)\n' > uses.vsk
"$run" -q -m faulty.qel uses.vsk > model.out 2> model.err < /dev/null
check "a model with a failing definition exits 1" "1" "$?"
check "the script after it runs" "4" "$(head -n 1 model.out)"
check "the model's fault is reported" "yes" "$(grep -q 'Unknown identifier: Nowhere\.' model.err && echo yes)"

# A later script file is not failed by the model's fault, reported again.
printf 'Model Sound\n\nVariable S\nDefinition: 2\n\nClose Sound\n' > sound.qel
"$run" -q -m sound.qel uses.vsk > /dev/null 2>&1
check "a sound model and a script that names nothing" "1" "$?"
printf '(S * 2)\n' > sound.vsk
check "a sound model and script exit 0" "4" "$("$run" -q -m sound.qel sound.vsk 2>/dev/null; echo "$?" > status)"
check "their exit status" "0" "$(cat status)"

# A Quit in the model's file does not cut the model short: it is refused at
# its line, the rest of the file is read, and the scripts (or standard input)
# run on the whole model; the refusal counts for the exit status.
printf 'Model Q\n\nVariable A\nDefinition: 1\n\nQuit\n\nVariable B\nDefinition: 2\n\nClose Q\n' > quit.qel
printf '(A + B)\n' > both.vsk
"$run" -q -m quit.qel both.vsk > quit.out 2> quit.err < /dev/null
check "a model's Quit: the script runs on the whole model, the run exits 1" "1 3" "$? $(cat quit.out)"
check "a model's Quit: its refusal is told" "yes" \
  "$(grep -q "Quit does not end the reading of a model or module file" quit.err && echo yes)"
printf '(A + B)\n' | "$run" -q -m quit.qel > quitin.out 2> /dev/null
check "a model's Quit: standard input is read" "1 3" "$? $(cat quitin.out)"

# A Domain or Statedata that names its own object, or two indexes whose
# Domains name each other, is a cycle told as one, from the object whose
# name closed it: typed or in a script file, the run lives on to the next
# line.
printf 'Index I1\nI1 := [1, 2]\nStatedata: I1\n(I1)\n(1 + 1)\n' > self.vsk
printf 'Index I1\nI1 := [1, 2]\nDomain: I2\nIndex I2\nI2 := [3]\nDomain: I1\n(I1)\n(1 + 1)\n' > ring.vsk
for script in self.vsk ring.vsk; do
  "$run" -q < "$script" > typed.out 2> typed.err
  check "$script typed: no crash, the next line runs" "1 2" "$? $(tail -n 1 typed.out)"
  closer=I1
  [ "$script" = ring.vsk ] && closer=I2
  check "$script typed: the cycle is told" "yes" \
    "$(grep -q "Cyclic dependency: $closer-" typed.out typed.err && echo yes)"
  "$run" -q "$script" > file.out 2> /dev/null < /dev/null
  check "$script as a file: no crash, the next line runs" "2" "$(tail -n 1 file.out)"
done

finish_checks
