#!/usr/bin/env bash
# vosk_run_test.sh VOSK_RUN VOSK_REGISTER - the command-line host as a user
# meets it: its exit status for clean, warning and failing scripts, its
# options, its two output streams, UTF-8 at its edges, LF line ends and
# Ctrl-C during a long evaluation; and the registration tool's options.
set -u
# shellcheck source=shell_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/shell_checks.sh"
run="$1"
register="$2"
enter_scratch_folder

printf 'Variable A\nA := 1 + 2\n(A * 2)\n' > clean.vsk
printf 'Variable B\nB := Sqrt(-1)\n(B)\n' > warning.vsk
printf 'Variable C\nC := 1 +* 2\n(C)\n' > syntax.vsk
printf 'Variable D\nD := Sum(1, 2)\n(D)\n' > evaluation.vsk

# Exit status per script.
for case in "clean 0" "warning 0" "syntax 1" "evaluation 1"; do
  set -- $case
  "$run" -q "$1.vsk" > "$1.out" 2>&1
  check "exit status of a $1 script" "$2" "$?"
done
check "a clean script prints only its result under -q" "6" "$(cat clean.out)"

# No CR reaches standard output.
"$run" clean.vsk > plain.out 2>&1
check "no CR in the output" "0" "$(tr -cd '\r' < plain.out | wc -c)"
check "notices without -q" "yes" "$(grep -q '^Reading ' plain.out && echo yes)"

# Output that cannot be written is a failure, told on standard error.
for target in full closed; do
  if [ "$target" = full ]; then "$run" -q clean.vsk > /dev/full 2> "$target.err"
  else "$run" -q clean.vsk >&- 2> "$target.err"; fi
  check "exit status with $target standard output" "2" "$?"
  check "the lost output is told ($target)" "vosk-run: the output could not be written" "$(cat "$target.err")"
done

# A transcript still open at the end whose file cannot be written (a full
# disk, a file-size limit) keeps the old file and fails the run, told on
# standard error.
transcript_fails() {  # FOLDER [LIMIT-IN-KB]
  printf 'old\n' > "$1/w.txt"
  # Some kilobytes of model, which the transcript starts with.
  for i in $(seq 1 40); do printf 'Variable V%s\nV%s := %s\n' "$i" "$i" "$i"; done > transcript.vsk
  printf 'Writeobjectsall %s\n(1)\n' "$1/w.txt" >> transcript.vsk
  if [ $# -gt 1 ]; then (trap '' XFSZ; ulimit -f "$2"; "$run" -q transcript.vsk > /dev/null 2> transcript.err)
  else "$run" -q transcript.vsk > /dev/null 2> transcript.err; fi
  check "a transcript not written fails the run ($1)" "1" "$?"
  check "the old transcript file is kept ($1)" "old" "$(cat "$1/w.txt")"
  check "the unwritten transcript is told ($1)" "yes" \
    "$(grep -q '^vosk-run: the engine reported an error as it closed' transcript.err && echo yes)"
}
mkdir limited
transcript_fails limited 1
if [ "$(id -u)" = 0 ] && mkdir disk && mount -t tmpfs -o size=256k tmpfs disk 2> /dev/null; then
  trap 'umount "$work/disk" 2> /dev/null; rm -rf "$work"' EXIT
  printf 'old\n' > disk/w.txt
  dd if=/dev/zero of=disk/filler bs=4k count=100 2> /dev/null
  transcript_fails disk
  umount disk
else
  echo "skipped: a full disk needs the super-user's tmpfs mount"
fi

# A NUL in the output (a text of character 0) hides nothing printed after it.
check "output after a NUL" "$(printf '\n2')" "$(printf '(Chr(0))\n(1 + 1)\n' | "$run" -q)"

# Standard input, whole or named by "-".
check "standard input" "3" "$(printf '(1 + 2)\n' | "$run" -q)"
check "- names standard input" "12" "$(printf '(3 * 4)\n' | "$run" -q - )"

# Under -q a script file prints exactly what its statements print from
# standard input: nothing of the reading and closing notices is left, not
# even a blank line (compared byte for byte, trailing line ends included).
printf '(1 + 1)\n' > two.vsk
printf 'Variable E\nE := 1\n' > silent.vsk
for script in two silent; do
  "$run" -q "$script.vsk" > "$script.file.out" 2>&1
  "$run" -q < "$script.vsk" > "$script.stdin.out" 2>&1
  check "-q $script.vsk prints what standard input prints" "same" \
    "$(cmp -s "$script.file.out" "$script.stdin.out" && echo same || od -c "$script.file.out")"
done

# Reports go to standard error, results to standard output, each stream in
# its own order; no line ends in blanks.
printf '(1 + 1)\n(1 +* 2)\n(Sqrt(-1))\n(3)\n' | "$run" -q > streams.out 2> streams.err
check "an error fails the run" "1" "$?"
check "results on standard output" "$(printf '2\nNAN\n3')" "$(grep -v '^$' streams.out)"
check "the error and the warning on standard error" "yes" \
  "$(grep -q '^Syntax error' streams.err && grep -q '^Square root of a negative number' streams.err && echo yes)"
check "no line ends in a blank" "0" "$(grep -c ' $' streams.err)"
"$run" -q evaluation.vsk > evaluation.out 2> evaluation.err
check "a file's error report on standard error" "yes" "$(grep -q '^Evaluation error' evaluation.err && echo yes)"
check "nothing of a failing file on standard output" "" "$(cat evaluation.out)"

# A model that does not open stops the run before any script; a missing
# script is named as the system names it and the other files still run.
printf "(WriteTextFile('%s/ran', 'yes'))\n" "$work" > marks.vsk
"$run" -q -m nosuch.qel marks.vsk > nosuch_model.out 2> nosuch_model.err
check "a missing model exits 1" "1" "$?"
check "a missing model is named, and the scripts not run" "vosk-run: cannot open nosuch.qel: No such file or directory
vosk-run: nosuch.qel was not opened; the scripts were not run" "$(cat nosuch_model.err)"
"$run" -q -m wrong_root.xml marks.vsk > /dev/null 2>&1
check "a model the engine cannot open exits 1" "1" "$?"
check "no script runs after a model that did not open" "no" "$([ -e ran ] && echo yes || echo no)"
"$run" -q nosuch.vsk clean.vsk > missing.out 2> missing.err
check "a missing script exits 1" "1" "$?"
check "a missing script is named" "vosk-run: cannot open nosuch.vsk: No such file or directory" "$(cat missing.err)"
check "the file after a missing one runs" "6" "$(cat missing.out)"

# With no terminal reading, the engine's questions ("Go on reading" after
# an error in a file) get their default answer and show nowhere; the file
# is read to its end.
printf 'Variable F\nF := Sum(1, 2)\n(F)\n(1 + 1)\n' > question.vsk
"$run" -q question.vsk > question.out 2> question.err < /dev/null
check "no question without a terminal" "0" "$(cat question.out question.err | grep -c '?')"
check "the file goes on after its error" "2" "$(tail -n 1 question.out)"

# On a terminal the questions are asked, and a "no" stops the file.
if command -v script > /dev/null; then
  printf 'n\nn\n' | script -qec "$(printf '%q' "$run") -q question.vsk" /dev/null | tr -d '\r' > terminal.out
  check "a terminal is asked" "yes" "$(grep -q "Go on reading $work/question.vsk? \[Yes\]" terminal.out && echo yes)"
  check "a no stops the file" "no" "$(grep -qx '2' terminal.out && echo yes || echo no)"
fi

# Characters: output in UTF-8, UTF-8 input read as the engine's own
# characters, a character the engine cannot hold named, a byte-order mark
# on standard input skipped.
check "Chr(233) prints as UTF-8" "$(printf '\xc3\xa9')" "$(printf '(Chr(233))\n' | "$run" -q)"
check "a character of the 80-9F row" "$(printf '\xe2\x82\xac')" "$(printf '(Chr(128))\n' | "$run" -q)"
check "UTF-8 text on standard input is one character" "1" "$(printf "(Chr(233) = '\xc3\xa9')\n(TextLength('\xc3\xa9'))\n" | "$run" -q | sort -u)"
printf "(Chr(233) = '\xc3\xa9')\n" > utf8.vsk
check "UTF-8 text in a script file is one character" "1" "$("$run" -q utf8.vsk 2>&1)"
check "a converted file's notices name it" "yes" "$("$run" utf8.vsk 2>&1 | grep -qx "Reading $work/utf8.vsk" && echo yes)"
check "a read error echoes whole characters" "yes" \
  "$(printf '(\xc3\xa9 + 1)\n' | "$run" -q 2>&1 | iconv -f utf-8 -t utf-8 > /dev/null && echo yes)"
# A problem prints as its name between guillemets, typed and in a file.
printf "Index V\nV := 1..2\nIndex R\nR := 1..1\nVariable P\nP := LpDefine(V, R, Table(V)(1, 2), Table(V, R)(1, 1), Table(R)(4), '<=')\n(P)\n" > problem.vsk
check "a problem prints in UTF-8, typed" "$(printf '\xc2\xabLP\xc2\xbb')" "$("$run" -q < problem.vsk)"
check "a problem prints in UTF-8, from a file" "$(printf '\xc2\xabLP\xc2\xbb')" "$("$run" -q problem.vsk)"
printf "('\xe4\xb8\xad')\n" | "$run" -q > unheld.out 2> unheld.err
check "a character the engine cannot hold fails the run" "1" "$?"
check "the character is named" \
  "$(printf "vosk-run: standard input line 1: the character '\xe4\xb8\xad' (U+4E2D) has no place in the engine's character set")" \
  "$(cat unheld.err)"
check "a byte-order mark on standard input" "3" "$(printf '\xef\xbb\xbf(1 + 2)\n' | "$run" -q)"

# --help, -h and --version.
"$run" --help > help.out 2>&1
check "--help exits 0" "0" "$?"
check "--help shows usage" "yes" "$(grep -q '^usage: vosk-run' help.out && grep -q 'Dynamic' help.out && echo yes)"
check "-h is --help" "$(cat help.out)" "$("$run" -h 2>&1)"
check "--version" "Vosk 3.1.0" "$("$run" --version 2>&1)"
"$run" --bogus > /dev/null 2> bogus.err
check "an unknown option is a usage error" "2" "$?"
check "the usage error names the option" "vosk-run: unknown option --bogus" "$(head -n 1 bogus.err)"
check "a usage error is one line and a pointer to --help" "2" "$(wc -l < bogus.err)"
for option in --help --version; do
  "$run" "$option" > /dev/full 2> /dev/null
  check "$option into a full device fails" "2" "$?"
done
# The guide's statements run as typed.
"$run" --help | awk '/^A few statements/ {on = 1; next} on && /^$/ {exit} on {sub(/^  /, ""); split($0, part, /   */); print part[1]}' > guide.vsk
"$run" -q guide.vsk > guide.out 2>&1
check "the guide's statements run clean" "0" "$?"
"$run" -m > /dev/null 2> nomodel.err
check "-m without a file is a usage error" "2" "$?"
check "the usage error says what -m lacks" "vosk-run: -m needs a model file" "$(head -n 1 nomodel.err)"
# After "--" an argument that starts with "-" is a file, not an option.
printf '(5 + 2)\n' > -dashed.vsk
check "a file after -- is read" "7" "$("$run" -q -- -dashed.vsk 2>&1)"

# Ctrl-C stops the endless loop; the next statement still runs. The
# statement before the loop leaves a file, so the interrupt is sent once the
# engine has started (however slow the start) and the loop is under way.
# await_mark FILE: waits for a script's first statement to leave FILE.
await_mark() {
  for _ in $(seq 1 600); do [ -s "$1" ] && break; sleep 0.1; done
  sleep 0.5
}
# gone PID: true once the process ended (within ten seconds); a process
# still running then is killed.
gone() {
  for _ in $(seq 1 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  kill -KILL "$1"
  return 1
}

printf "(WriteTextFile('%s/started', 'go'))\n" "$work" > loop.vsk
printf '(Var i := 0 Do (While 1 Do i := i + 1; i))\n(40 + 2)\n' >> loop.vsk
"$run" -q loop.vsk > loop.out 2> loop.err &
pid=$!
await_mark started
kill -INT "$pid"
if ! gone "$pid"; then
  check "Ctrl-C stops the loop" "stopped" "still running"
else
  wait "$pid"
  check "an interrupted run exits 1" "1" "$?"
  check "the interrupt is told" "yes" "$(grep -q 'interrupted' loop.err && echo yes)"
  check "the statement after the loop runs" "yes" "$(grep -q '42$' loop.out && echo yes)"
fi

# Two Ctrl-C a second apart end vosk-run, also when the first one stopped
# an evaluation and the next statement started another.
printf "(WriteTextFile('%s/looping', 'go'))\n" "$work" > loops.vsk
printf '(Var i := 0 Do (While 1 Do i := i + 1; i))\n' >> loops.vsk
printf '(Var j := 0 Do (While 1 Do j := j + 1; j))\n' >> loops.vsk
"$run" -q < loops.vsk > loops.out 2>&1 &
pid=$!
await_mark looping
kill -INT "$pid"
sleep 1
kill -INT "$pid" 2>/dev/null
if ! gone "$pid"; then
  check "a second Ctrl-C ends vosk-run" "ended" "still running"
else
  wait "$pid"
  check "a second Ctrl-C ends vosk-run as an interrupt" "130" "$?"
fi

# Ctrl-C while vosk-run waits for standard input ends it as an interrupt
# does; the input read so far is not run as if it were all of it. The
# writer of the pipe holds it open without writing until after the signal.
mkfifo in.fifo
exec 3<>in.fifo
printf "(WriteTextFile('%s/waiting', 'go'))\n" "$work" > waiting.vsk
"$run" -q waiting.vsk - < in.fifo > wait.out 2>&1 &
pid=$!
printf '(1 + ' >&3
await_mark waiting
kill -INT "$pid"
printf '1)\n' >&3
exec 3>&-
if ! gone "$pid"; then
  check "Ctrl-C while waiting for input ends vosk-run" "ended" "still running"
else
  wait "$pid"
  check "Ctrl-C while waiting for input ends vosk-run as an interrupt" "130" "$?"
  check "the cut-short input does not run" "no" "$(grep -qE '^2$|rror' wait.out && echo yes || echo no)"
fi

# The copy of a piped script lies under TMPDIR and is removed when SIGTERM
# or SIGHUP ends vosk-run in the middle of it.
mkdir tmp
for signal in TERM HUP; do
  rm -f "$work/endless"
  mkfifo endless.fifo
  TMPDIR="$work/tmp" "$run" -q endless.fifo > endless.out 2>&1 &
  pid=$!
  { printf "(WriteTextFile('%s/endless', 'go'))\n" "$work"; cat loops.vsk; } > endless.fifo
  await_mark endless
  check "SIG$signal: the copy lies under TMPDIR" "1" "$(ls tmp | grep -c '^vosk-run\.')"
  kill "-$signal" "$pid"
  if ! gone "$pid"; then
    check "SIG$signal ends vosk-run" "ended" "still running"
  else
    wait "$pid"
    ended=$?
    check "SIG$signal ends vosk-run as the signal does" "$((128 + $(kill -l "$signal")))" "$ended"
    check "SIG$signal: the copy is removed" "" "$(ls tmp)"
  fi
  rm -f endless.fifo
done

# A settings file that is a named pipe nobody writes is no settings file:
# the engine starts and runs the script instead of waiting on the pipe.
mkfifo settings.fifo
printf '(2 + 3)\n' | VOSK_SETTINGS_FILE="$work/settings.fifo" "$run" -q > fifo.out 2>&1 &
pid=$!
for _ in $(seq 1 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  kill -KILL "$pid"
  check "a named pipe for a settings file is not waited on" "ended" "still running"
else
  wait "$pid"
  check "a named pipe for a settings file leaves the run clean" "0" "$?"
  check "a named pipe for a settings file is read as none" "5" "$(cat fifo.out)"
fi

# A model that fails to open shows why under -q, even when its error is
# one the host's error code does not count (a read error).
printf '<?xml version="1.0"?>\n<qorz>\n<model name="M">\n</model>\n</qorz>\n' > wrong_root.xml
"$run" -q -m wrong_root.xml - < /dev/null > wrong_root.out 2>&1
check "a model that fails to open fails the run" "1" "$?"
check "a model that fails to open says why under -q" "yes" \
  "$(grep -q 'must begin with the root tag <qorx>' wrong_root.out && echo yes)"

# Refusals that are told: a statement that lacks what no one can give says
# so (Save of a model with no file name yet; its prompt is no result); an object that
# cannot take its name is told the name it got; a NUL in standard input is
# named, and the lines after it run.
printf 'Save In %s/saved.qel\nSave\n(2 + 2)\n' "$work" | "$run" -q > save.out 2> save.err
check "Save with no file name fails the run" "1" "$?"
check "Save with no file name: why, by the engine" \
  "$(printf 'Syntax error:\nNo file name was given, and the statement did nothing.')" "$(cat save.err)"
check "Save with no file name: no prompt among the results" "0 4" \
  "$(grep -c 'File name' save.out) $(tail -n 1 save.out)"
printf 'Variable Units\nUnits1 := 5\n(Units1)\n' | "$run" -q > units.out 2> units.err
check "a name an attribute holds: the name the object got" "1 5" \
  "$(grep -c '^The new object is named Units1$' units.err) $(cat units.out)"
printf '(1 + 1)\n\000\n(3 + 3)\r\000(4 + 4)\n' > nul.vsk
"$run" -q < nul.vsk > nul.out 2> nul.err
check "NULs in standard input: every line runs, the run fails" "1 2 6 8" "$? $(echo $(cat nul.out))"
check "NULs in standard input: each line holding one is named" \
  "vosk-run: standard input line 2: the character U+0000 (NUL) reads as a blank
vosk-run: standard input line 4: the character U+0000 (NUL) reads as a blank" "$(cat nul.err)"
"$run" -q nul.vsk > nulfile.out 2> nulfile.err < /dev/null
check "NULs in a script file: every line runs, the run fails" "1 2 6 8" "$? $(echo $(cat nulfile.out))"
check "NULs in a script file: each line holding one is named" \
  "$work/nul.vsk line 2: the character U+0000 (NUL) reads as a blank.
$work/nul.vsk line 4: the character U+0000 (NUL) reads as a blank." "$(grep NUL nulfile.err)"
# A NUL inside a statement is a blank on both roads: the same statement runs.
printf '(2\0002)\n' > split.vsk
"$run" -q split.vsk > split.out 2> split.err < /dev/null
check "a NUL inside a number, in a file: the split number fails the run" "1 (2 2)" "$? $(grep -x '(2 2)' split.err)"
"$run" -q < split.vsk > splitin.out 2> splitin.err
check "a NUL inside a number, on standard input: the same" "1 (2 2)" "$? $(grep -x '(2 2)' splitin.err)"
check "neither road joins the number" "" "$(cat split.out splitin.out)"

# A save past the file-size limit fails with the engine's report and keeps
# the old file whole: vosk-run is not ended by the limit's signal, and no
# temporary file is left beside the target. Only the engine is limited: its
# output goes through a pipe to an unlimited writer.
printf 'old model\n' > limited.qel
printf 'Variable Big\nDescription Big: %s\nSave Model In %s/limited.qel\n(1 + 1)\n' \
  "$(printf 'x%.0s' $(seq 1 3000))" "$work" > limited.vsk
(ulimit -f 2; exec "$run" -q limited.vsk 2>&1) | cat > limited.out
check "a save past the file-size limit fails the run" "1" "${PIPESTATUS[0]}"
check "a save past the file-size limit names the file and why" "yes" \
  "$(grep -qF "Could not write the file \"$work/limited.qel\": File too large." limited.out && echo yes)"
check "a save past the file-size limit keeps the old file" "old model" "$(cat limited.qel)"
check "a save past the file-size limit leaves no temporary file" "" "$(ls | grep '^Temp of')"

# The README's example: the model opens cleanly and the report prints
# only the revenue table.
examples="$(cd "$(dirname "$0")/../../examples" && pwd)"
"$run" -q -m "$examples/shop_sales.qel" "$examples/shop_sales_report.vsk" > example.out 2>&1
check "the example runs clean" "0" "$?"
check "short options combine (-qm MODEL)" "$(cat example.out)" \
  "$("$run" -qm "$examples/shop_sales.qel" "$examples/shop_sales_report.vsk" 2>&1)"
check "the example prints only its report" \
  "$(printf '   Quarter                 1,       2,       3,       4\n                [     250,     500,     750,    1000]\n')" \
  "$(cat example.out)"

# A distribution makes a chance variable in a script file as the same
# lines do from standard input, and in a model opened with -m.
printf 'Variable Vd\nVd := Normal(10, 2)\n' > chance.vsk
check "a script file's distribution makes a chance variable" "Chance" \
  "$(printf 'Class Vd\n' | "$run" -q chance.vsk - 2>&1 | tr -d ' ')"
check "so do the same lines from standard input" "Chance" \
  "$(cat chance.vsk - <<< 'Class Vd' | "$run" -q 2>&1 | tr -d ' ')"
printf 'Model Kept\nVariable Vk\nDefinition: Normal(10, 2)\nClose Kept\n' > kept.qel
check "a model file's distribution makes a chance variable too" "Chance" "$(printf 'Class Vk\n' | "$run" -q -m kept.qel - 2>&1 | tr -d ' ')"

# Words after a declaration's name are never dropped: typed they are
# refused as extra text, and so they are in a script file, but for an
# attribute line of the object, which is the next statement there.
printf 'Variable Fa b18\nVariable Fb 7\nVariable Fc Title: Third\nTitle Fc\n' > rest.vsk
"$run" -q rest.vsk > rest.out 2> rest.err
check "a file's rest of line is extra text but for an attribute line" "1|Third|Syntax error at line 1: Extra text after the end of the statement. Syntax error at line 2: Extra text after the end of the statement." \
  "$?|$(echo $(cat rest.out))|$(echo $(cat rest.err))"
printf 'Variable Ta b18\nVariable Tb 7\nVariable Tc,d\nClass Tc\n' | "$run" -q > typed.out 2> typed.err
check "typed, it is extra text" "1|Variable|3" \
  "$?|$(echo $(cat typed.out))|$(grep -c '^Extra text after the end of the statement.$' typed.err)"

# The registration tool's own options.
"$register" --help > register_help.out 2>&1
check "vosk-register --help" "0" "$?"
check "vosk-register --help shows its usage" "yes" "$(grep -q '^usage: vosk-register' register_help.out && echo yes)"
"$register" --bogus > /dev/null 2>&1
check "vosk-register refuses an unknown option" "2" "$?"

finish_checks
