#!/usr/bin/env bash
# vosk_run_streams_test.sh VOSK_RUN - the engine's reports and questions as
# vosk-run hands them on, with and without a terminal: results on standard
# output and each report on standard error in order, questions that show
# only where someone can answer and whose answer counts, a name already in
# use, -q beside a model's reports, script files that are pipes, Quit, and
# notices that end their lines.
set -u
# shellcheck source=shell_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/shell_checks.sh"
run="$1"
enter_scratch_folder

find_terminal

# Results on standard output, reports on standard error, for a script file
# as for standard input; in one stream each report stands where it arose.
printf 'Variable B\nB := Sqrt(-1)\n(1 + 1)\n(B)\n(1 +* 2)\n(3)\n' > mixed.vsk
for source in file input; do
  if [ "$source" = file ]; then "$run" -q mixed.vsk > "$source.out" 2> "$source.err"
  else "$run" -q < mixed.vsk > "$source.out" 2> "$source.err"; fi
  check "results of a script $source on standard output" "$(printf '2\nNAN\n3')" "$(cat "$source.out")"
  check "each report of a script $source on standard error, in order" \
    "Square root of a negative number.|Unexpected symbol." \
    "$(grep -E '^(Square|Unexpected)' "$source.err" | paste -sd '|')"
  check "no result on standard error ($source)" "" "$(grep -xE '2|NAN|3' "$source.err")"
done
check "reports and results in the order written" "2|Warning:|NAN|Syntax|3" \
  "$("$run" -q mixed.vsk 2>&1 | grep -oE '^(2|Warning:|NAN|Syntax|3)' | paste -sd '|')"

# The offer to create an unknown name. With no terminal it is neither shown
# nor answered: no one took it, so nothing is made and the name is reported
# unknown; the user's own statement then makes it.
printf 'Variable X\nX := Yeer + 1\nYeer := 2\n(X)\n' | "$run" -q > offer.out 2> offer.err
check "an unknown name without a terminal fails the run" "1" "$?"
check "it is reported, not created" "yes|0" \
  "$(grep -q '^Unknown identifier: Yeer\.' offer.err && echo yes)|$(grep -c '^Created' offer.out)"
printf 'Variable X\nX := Y + 1\nVariable Y\nY := 2\n(X)\n' | "$run" -q > later.out 2> later.err
check "the variable the user declares later is the one used" "3" "$(tail -n 1 later.out)"
cat later.out later.err >> offer.out
check "no question without a terminal" "" "$(cat offer.out offer.err | grep -E 'create the|\?')"
if [ "$terminal" = yes ]; then
  shown=$(at_terminal $'Variable X\nX := Yeer + 1\n\nYeer := 4\n(X)\n' -q)
  check "a terminal is asked the offer" "1" \
    "$(grep -cF 'no object named Yeer exists; create the Variable Yeer? [Yes]' <<< "$shown")"
  check "taking the default creates the variable and parses the definition again" "yes" \
    "$(grep -qE '(^|> )5$' <<< "$shown" && echo yes)"
  shown=$(at_terminal $'Variable X\nX := Yeer + 1\nno\nYeer := 4\n' -q)
  check "a no creates nothing" "yes|0" \
    "$(grep -q '^Yeer is not the name of any object' <<< "$shown" && echo yes)|$(grep -c '^Created' <<< "$shown")"
fi

# A name in use (the financial plug-in's Rate and Npv): the statements that
# follow are never read as an answer, and the variable the user named is
# made, from standard input as from a file and at a terminal.
printf 'Variable Rate\nRate: 0.08\n(Rate * 100)\nVariable Npv\nNpv := Rate + 1\n(Npv)\n' > clash.vsk
"$run" -q < clash.vsk > clash.out 2> clash.err
check "a name in use from standard input runs clean" "0" "$?"
check "a name in use makes the variable named" "$(printf '8\n1.08')" "$(cat clash.out)"
check "no prompt for another name, no report" "" "$(cat clash.err; grep -v '^[0-9.]*$' clash.out)"
check "a file makes the same variables" "$(cat clash.out)" "$("$run" -q clash.vsk 2>&1)"
if [ "$terminal" = yes ]; then
  shown=$(at_terminal "$(cat clash.vsk)"$'\n' -q)
  check "at a terminal no prompt for another name" "" "$(grep 'Name for the new' <<< "$shown")"
  check "at a terminal the variable named is made" "yes" "$(grep -qE '(^|> )1.08$' <<< "$shown" && echo yes)"
fi

# -q leaves out notices only: a warning while a model opens still shows.
printf 'Version 3.1.0\n\nModel M\n\nModule Sub\n\nVariable A\nDefinition: 1\n' > unclosed.qel
printf '(A + 1)\n' > uses_a.vsk
"$run" -q -m unclosed.qel uses_a.vsk > unclosed.out 2> unclosed.err
check "a model with a warning opens" "0" "$?"
check "the script runs after a model's warning" "2" "$(cat unclosed.out)"
check "-q keeps a warning of opening a model" "yes" \
  "$(grep -q '^The file ended before the model was closed' unclosed.err && echo yes)"
# A model that opened although a line of its file did not read: its report
# is shown and fails the run, and the scripts run on the open model.
printf "(WriteTextFile('%s/ran', 'yes'))\n" "$work" > marks.vsk
printf 'Version 3.1.0\n\nModel M\n\nVariable 1A\n\nClose M\n' > faulty.qel
"$run" -q -m faulty.qel marks.vsk > faulty.out 2> faulty.err
check "a model that reported errors fails the run" "1" "$?"
check "its report is shown" "yes" "$(grep -q '^Read error' faulty.err && echo yes)"
check "the scripts ran on the open model" "yes" "$([ -e ran ] && echo yes || echo no)"
# A file that gives no model: the scripts are not run, and vosk-run says so.
rm -f ran
printf 'Version 3.1.0\n\nVariable Loose\n' > nomodel.qel
"$run" -q -m nomodel.qel marks.vsk > nomodel.out 2> nomodel.err
check "a file that gives no model fails the run" "1" "$?"
check "the scripts not run are told" "vosk-run: nomodel.qel did not open; the scripts were not run" \
  "$(tail -n 1 nomodel.err)"
check "no script ran" "no" "$([ -e ran ] && echo yes || echo no)"

# A script named on the command line may be a pipe: read whole, then run.
check "a process substitution is a script" "5" "$("$run" -q <(printf '(5)\n') 2>&1)"
check "/dev/stdin is a script" "7" "$(printf '(7)\n' | "$run" -q /dev/stdin 2>&1)"
check "UTF-8 through a pipe" "1" "$("$run" -q <(printf "(TextLength('\xc3\xa9'))\n") 2>&1)"
check "a pipe's notices name it" "yes" "$("$run" <(printf '(5)\n') 2>&1 | grep -q '^Reading /dev/fd/' && echo yes)"
mkfifo named.fifo
printf '(9)\n' > named.fifo &
check "a named pipe is a script" "9" "$("$run" -q named.fifo 2>&1)"
wait

# Quit ends the session: nothing after it runs, and the run is clean.
printf '(1 + 2)\n' > after.vsk
check "Quit ends standard input and the run" "1" "$(printf '(1)\nQuit\n(2)\n' | "$run" -q - after.vsk 2>&1)"
# A Quit in a script file ends the session there: no later statement of the
# file or of the file that read it, no later file, no standard input. The
# engine finds the statement: a comment naming Quit is no Quit.
printf '(10)\n{ Quit is a word of this comment }\n(11)\nRead quits.vsk\n(13)\n' > reads.vsk
printf '(12)\nQuit\n(14)\n' > quits.vsk
shown=$(printf '(15)\n' | "$run" -q reads.vsk after.vsk - 2> quit.err)
status=$?
check "Quit in a file ends it, the file that read it, later files and standard input" "10|11|12|0|" \
  "$(grep -xE '[0-9]+' <<< "$shown" | paste -sd '|')|$status|$(cat quit.err)"
printf '(12)\nQuit' > last.vsk
check "Quit on a file's last line ends the session" "12" "$(printf '(16)\n' | "$run" -q last.vsk - 2>&1)"
if [ "$terminal" = yes ]; then
  shown=$(at_terminal $'(40 + 1)\nquit\n(40 + 2)\n' -q)
  check "Quit ends a terminal session" "yes|no" \
    "$(grep -qE '(^|> )41$' <<< "$shown" && echo yes)|$(grep -qE '(^|> )42$' <<< "$shown" && echo yes || echo no)"
fi

# Each notice ends its line, so no notice shares one with another notice or
# a result: leaving and entering modules (shown only for standard input), a
# move into the module that holds the object, an unsupported command.
printf 'Module Sub\nVariable Y\nClose Sub\nMove Y Sub\n(1)\nRemark a note\n(2)\nOpen Sub\nClose Sub\n(3)\n' > notices.vsk
notices=$(printf '%s\n' "Leaving module Sub" "Entering module Main_model" "Y is already in that module" 1 \
  "> This command is not supported by this engine" 2 "Entering module Sub" "Leaving module Sub" \
  "Entering module Main_model" 3)
check "notices from standard input, each on its own line (-q)" "$notices" "$("$run" -q < notices.vsk 2>&1)"
check "notices from standard input, each on its own line" "$notices" \
  "$("$run" < notices.vsk 2>&1 | tail -n 10)"
check "notices from a script file, each on its own line" \
  "$(printf '%s\n' "Y is already in that module" 1 "> This command is not supported by this engine" 2 3)" \
  "$("$run" -q notices.vsk 2>&1)"

# Standard error is written by line: a long report line is not one system
# call per character.
if command -v strace > /dev/null; then
  printf '(1 +* 2 %s)\n' "$(printf '+ 1 %.0s' $(seq 1 20000))" > long.vsk
  strace -f -e trace=write -o writes.trace "$run" -q long.vsk > /dev/null 2> long.err
  check "a long report is written in a few calls" "yes" "$([ "$(grep -c '^[0-9]* *write(2,' writes.trace)" -lt 100 ] && echo yes)"
  check "the long report is whole" "yes" "$(grep -q '^Unexpected symbol' long.err && echo yes)"
else
  echo "strace is missing: the count of writes to standard error is skipped"
fi

finish_checks
