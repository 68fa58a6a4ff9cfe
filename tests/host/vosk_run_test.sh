#!/usr/bin/env bash
# vosk_run_test.sh VOSK_RUN - the command-line host as a user meets it: its
# exit status for clean, warning and failing scripts, its options, LF line
# ends on standard output and Ctrl-C during a long evaluation.
set -u
run="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
passed=0

check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then
    passed=$((passed + 1))
  else
    failures=$((failures + 1))
    printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"
  fi
}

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

# --help, -h and --version.
"$run" --help > help.out 2>&1
check "--help exits 0" "0" "$?"
check "--help shows usage" "yes" "$(grep -q '^usage: vosk-run' help.out && grep -q 'Dynamic' help.out && echo yes)"
check "-h is --help" "$(cat help.out)" "$("$run" -h 2>&1)"
check "--version" "Vosk 3.1.0" "$("$run" --version 2>&1)"
"$run" --bogus > /dev/null 2> bogus.err
check "an unknown option is a usage error" "2" "$?"
check "the usage error names the option" "vosk-run: unknown option --bogus" "$(head -n 1 bogus.err)"
"$run" -m > /dev/null 2> nomodel.err
check "-m without a file is a usage error" "2" "$?"
check "the usage error says what -m lacks" "vosk-run: -m needs a model file" "$(head -n 1 nomodel.err)"
# After "--" an argument that starts with "-" is a file, not an option.
printf '(5 + 2)\n' > -dashed.vsk
check "a file after -- is read" "7" "$("$run" -q -- -dashed.vsk 2>&1)"

# Ctrl-C stops the endless loop; the next statement still runs. The
# statement before the loop leaves a file, so the interrupt is sent once the
# engine has started (however slow the start) and the loop is under way.
printf "(WriteTextFile('%s/started', 'go'))\n" "$work" > loop.vsk
printf '(Var i := 0 Do (While 1 Do i := i + 1; i))\n(40 + 2)\n' >> loop.vsk
"$run" -q loop.vsk > loop.out 2> loop.err &
pid=$!
for _ in $(seq 1 600); do [ -s started ] && break; sleep 0.1; done
sleep 0.5
kill -INT "$pid"
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  kill -KILL "$pid"
  check "Ctrl-C stops the loop" "stopped" "still running"
else
  wait "$pid"
  check "an interrupted run exits 1" "1" "$?"
  check "the interrupt is told" "yes" "$(grep -q 'interrupted' loop.err && echo yes)"
  check "the statement after the loop runs" "yes" "$(grep -q '42$' loop.out && echo yes)"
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
for _ in $(seq 1 600); do [ -s waiting ] && break; sleep 0.1; done
sleep 0.5
kill -INT "$pid"
printf '1)\n' >&3
exec 3>&-
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  kill -KILL "$pid"
  check "Ctrl-C while waiting for input ends vosk-run" "ended" "still running"
else
  wait "$pid"
  check "Ctrl-C while waiting for input ends vosk-run as an interrupt" "130" "$?"
  check "the cut-short input does not run" "no" "$(grep -qE '^2$|rror' wait.out && echo yes || echo no)"
fi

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
check "the example prints only its report" \
  "$(printf '   Quarter                 1,       2,       3,       4\n                [     250,     500,     750,    1000]\n')" \
  "$(cat example.out)"

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
