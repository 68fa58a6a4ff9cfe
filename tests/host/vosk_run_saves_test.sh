#!/usr/bin/env bash
# vosk_run_saves_test.sh VOSK_RUN - a script file's edits of a linked module
# are saved as typed ones are: Save Model writes the module's file, and a
# save that cannot write it says so and fails the run.
set -u
# shellcheck source=shell_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/shell_checks.sh"
run="$1"
enter_scratch_folder

# Model M in m.qel links module L kept in l.qel.
fresh_model() {
  printf 'Linkmodule L\r\n\r\nVariable B\r\nDefinition: 1\r\n\r\nClose L\r\n' > l.qel
  printf 'Model M\r\n\r\nInclude 0,Linkmodule L,2,2,0,0,l.qel\r\n\r\nVariable A\r\nDefinition: 10\r\n\r\nClose M\r\n' > m.qel
}

# The value of (A + B) in the model as saved.
reopened_sum() {
  printf '(A + B)\n' | "$run" -q -m m.qel 2>/dev/null
}

# Each script edits B and saves the model: from a file, and the same lines
# on standard input.
for input in file stdin; do
  fresh_model
  printf 'B := 3\nUnits B: kg\nSave Model\n' > edit.vsk
  if [ "$input" = file ]; then
    "$run" -q -m m.qel edit.vsk > out 2> err < /dev/null
  else
    "$run" -q -m m.qel < edit.vsk > out 2> err
  fi
  check "$input: the save succeeds" "0" "$?"
  check "$input: no report" "" "$(cat err)"
  check "$input: the linked module's file is written" "yes" "$(grep -q 'Writing .*l\.qel' out && echo yes)"
  check "$input: its units are saved" "yes" "$(grep -q '^Units: kg' l.qel && echo yes)"
  check "$input: the reopened model holds the edit" "13" "$(reopened_sum)"
done

# A save of the model's own file alone would leave the edit of L unsaved:
# the save is refused, says why, and the run fails.
fresh_model
printf 'B := 5\nSave Model In m.qel\n' > edit.vsk
"$run" -q -m m.qel edit.vsk > out 2> err < /dev/null
check "a save that leaves L's change behind fails the run" "1" "$?"
check "and says why" "yes" "$(grep -q 'Linkmodule L has changes not saved to its file' err && echo yes)"
check "the model's file is not written" "no" "$(grep -q 'Writing' out && echo yes || echo no)"
check "the reopened model is as it was" "11" "$(reopened_sum)"

# A model read from files it names already, saved with nothing changed:
# Save Model writes the model's file again (its last writer and time), not
# nothing.
fresh_model
printf 'B := 2\nSave Model\n' > edit.vsk
"$run" -q -m m.qel edit.vsk > /dev/null 2>&1 < /dev/null
printf 'Save Model\n' > again.vsk
"$run" -q -m m.qel again.vsk > out 2> err < /dev/null
check "a save with nothing changed succeeds" "0" "$?"
check "and writes the model's file" "yes" "$(grep -q 'Writing .*m\.qel' out && echo yes)"
check "the model keeps the edit" "12" "$(reopened_sum)"

# Save alone, for a model opened from a file that holds modules, writes a
# file named after the model in the model's folder (the current folder
# follows the model), and leaves the model's own files alone.
fresh_model
mkdir -p elsewhere
cp m.qel m.before
printf 'Save\n' > save.vsk
(cd elsewhere && "$run" -q -m ../m.qel ../save.vsk > ../out 2> ../err < /dev/null)
check "Save alone succeeds" "0" "$?"
check "it writes a file named after the model beside it" "yes" "$([ -f M ] && echo yes || echo no)"
check "nothing in the folder vosk-run ran in" "" "$(ls elsewhere)"
check "the model's own file is as it was" "same" "$(cmp -s m.qel m.before && echo same)"

# A script file that closes the top module leaves the model open with no
# module current: its saves, and one typed after it, write the open model
# (never the header alone over a file that held it), in either format.
printf 'Variable A\nA := 1\nSave In closed.qel\nClose Main_model\nA := 5\nSave In closed.qel\nSave In closed.xml\nVariable B\nB := A + 1\n' > closes.vsk
printf 'Save In typed.qel\n' > typed.vsk
"$run" -q closes.vsk - < typed.vsk > /dev/null 2> closes.err
check "the saves after the Close succeed" "0|" "$?|$(cat closes.err)"
for saved in closed.qel closed.xml; do
  check "$saved reopens to the model the file left" "5" "$(printf '(A)\n' | "$run" -q -m "$saved" 2> /dev/null)"
done
check "the save typed after the file holds the object made past the Close" "6" \
  "$(printf '(B)\n' | "$run" -q -m typed.qel 2> /dev/null)"

# A function whose parameter list does not read is saved with its text as
# it stands, by every save statement and in both formats, from a model
# opened from either: the save succeeds, says nothing more than the open
# did, and the file reopens to the model opened.
unread_model() {
  printf 'Version 3.1.0\n\nModel Grown\n\nFunction Grow(x,(r)\nDefinition: x * (1 + r)\n\nVariable V\nDefinition: 2\n\nClose Grown\n' > grown.qel
  printf '%s\n' '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>' \
    '<qorx user="ann" project="Grown" softwareversion="3.1.0" software="Qel">' ' <model name="Grown">' \
    '  <function name="Grow">' '   <argumentnames>(x,(r)</argumentnames>' '   <definition>x * (1 + r)</definition>' \
    '  </function>' '  <variable name="V">' '   <definition>2</definition>' '  </variable>' ' </model>' '</qorx>' \
    > grown.xml
}
for opened in grown.qel grown.xml; do
  for save in 'Save' 'Save Model' 'Save In grown_in.qel' 'Save Model In grown_model.xml' 'Save In grown_in.xml'; do
    unread_model
    rm -f grown_in.qel grown_model.xml grown_in.xml
    target=$(sed -n 's/.* In //p' <<< "$save")
    target=${target:-$opened}
    printf '%s\n' "$save" | "$run" -q -m "$opened" > /dev/null 2> saved.err
    check "$opened, $save: the save succeeds and reports only the open's fault" "0|2" \
      "$?|$(grep -c 'Error encountered in the parameter declaration for Function Grow' saved.err)"
    check "$opened, $save: the function is written as it stands" "1" "$(grep -cF '(x,(r)' "$target")"
    check "$opened, $save: the file reopens to the model" "2" "$(printf '(V)\n' | "$run" -q -m "$target" 2> /dev/null)"
  done
done

# A model file the engine wrote, holding a linked module nobody changed:
# system variables typed into it are changes of the model. A copy holds
# them and is not held back by the linked module; Save Model writes the
# model's file and leaves the linked module's file as it was.
mkdir -p sub
printf 'Model Host\r\n\r\nClose Host\r\n' > host.qel
printf 'Linkmodule Diary\r\n\r\nIndex Day\r\nDefinition: 1..3\r\n\r\nVariable Pages\r\nDefinition: Day * 2\r\n\r\nClose Diary\r\n' > sub/diary.qel
printf 'Include 0,Linkmodule Diary,2,2,0,0,sub/diary.qel\nSave In a.qel\n' > link.vsk
"$run" -q -m host.qel link.vsk > /dev/null 2>&1 < /dev/null
cp sub/diary.qel diary.before
printf '(Pages)\nSampleSize := 250\nRandomseed := 7\nSave Model In copy.qel\nSave In copy2.qel\nSave Model\n' |
  "$run" -q -m a.qel > out 2> err
check "saves after typed system variables succeed" "0" "$?"
check "with no report" "" "$(cat err)"
check "the linked module's file is not written" "no" "$(grep -q 'Writing .*diary' out && echo yes || echo no)"
check "nor changed" "same" "$(cmp -s sub/diary.qel diary.before && echo same)"
for saved in a.qel copy.qel copy2.qel; do
  check "$saved holds the system variables" "250 7" "$(printf '(SampleSize)\n(Randomseed)\n' | "$run" -q -m "$saved" 2>&1 | tr -d '\r' | xargs)"
done

# A script file that sets them and saves before its read ends: the Time
# index's definition is not installed yet, and each format still holds it.
printf 'Time := 2..5\nSampleSize := 300\nSave Model In self.qel\nSave Model In self.xml\n' > self.vsk
"$run" -q -m a.qel self.vsk > out 2> err < /dev/null
check "a script's own saves succeed" "0" "$?"
for saved in self.qel self.xml; do
  check "$saved holds Time and the sample size" "2 3 4 5 300" "$(printf '(Time)\n(SampleSize)\n' | "$run" -q -m "$saved" 2>&1 | tr -d '\r' | grep -v Time | tr -d '[],' | xargs)"
done

finish_checks
