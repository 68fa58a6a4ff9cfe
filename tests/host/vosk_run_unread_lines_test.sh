#!/usr/bin/env bash
# vosk_run_unread_lines_test.sh VOSK_RUN - every line vosk-run is given is
# run or refused with a word: a statement that ends the session is named
# with the lines it left, Interactive in a file leaves the file whole, a
# terminal's yes/no question never takes a statement for its answer, a
# terminal named as a file is talked with, and the questions for a
# missing argument (a new object's name, a new identifier, the object a
# command works on) stay out of the results.
set -u
# shellcheck source=shell_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/shell_checks.sh"
run="$1"
enter_scratch_folder

find_terminal

# Closing the top module at the command input ends the session. The lines
# it leaves are named, and the run fails; in a script file the same lines
# run on. The user's own Quit stays quiet.
printf 'Variable A\nA := 2\nClose Main_model\nSave Model In cm3.qel\n(A)\n' > closes.vsk
"$run" -q < closes.vsk > closes.out 2> closes.err
check "a Close that ends the session from standard input fails the run" "1" "$?"
check "the statement and the lines not run are named" \
  "vosk-run: standard input line 3 (Close Main_model) ended the session; lines 4 to 5 were not run" \
  "$(cat closes.err)"
check "nothing after it ran" "|no" "$(cat closes.out)|$([ -e cm3.qel ] && echo yes || echo no)"
printf '(1)\nClose Main_model\n(2)\n' | "$run" -q - closes.vsk > /dev/null 2> later.err
check "files after standard input are named too" \
  "vosk-run: standard input line 2 (Close Main_model) ended the session; line 3 was not run, nor the files after it" \
  "$(cat later.err)"
printf '(1)\nClose Main_model\n' | "$run" -q - closes.vsk > /dev/null 2> last.err
check "a last line that ends the session before a file" \
  "vosk-run: standard input line 2 (Close Main_model) ended the session; the files after it were not run" \
  "$(cat last.err)"
check "the same lines in a script file run on" "0|2|yes" \
  "$("$run" -q closes.vsk 2> /dev/null | tail -n 1 > file.out; echo "${PIPESTATUS[0]}")|$(cat file.out)|$([ -e cm3.qel ] && echo yes)"
check "a Close ending the last line leaves nothing unrun" "0|" \
  "$(printf '(1)\nClose Main_model\n' | "$run" -q > /dev/null 2> end.err; echo $?)|$(cat end.err)"
# Whatever statement closes the top module is named, whatever its first
# word; the user's own Quit run the same way stays quiet.
for line in "(EvaluateScript('Close Main_model'))" "(EvaluateScript('close main_model'))"; do
  rm -f cm3.qel
  printf 'Variable A\nA := 2\n%s\nSave Model In cm3.qel\n(A)\n' "$line" | "$run" -q > evaluated.out 2> evaluated.err
  check "$line ends the session, named, and the run fails" \
    "1|vosk-run: standard input line 3 ($line) ended the session; lines 4 to 5 were not run|no" \
    "$?|$(cat evaluated.err)|$([ -e cm3.qel ] && echo yes || echo no)"
done
check "a Quit run by EvaluateScript ends the run quietly" "0|" \
  "$(printf "(EvaluateScript('Quit'))\n(2)\n" | "$run" -q > /dev/null 2> quit.err; echo $?)|$(cat quit.err)"
# Only lines that hold a statement count as not run: blank ones are none.
check "blank lines after the end are not counted" "0|" \
  "$(printf '(1)\nClose Main_model\n\n  \n\t\n' | "$run" -q > /dev/null 2> blank.err; echo $?)|$(cat blank.err)"
check "blank lines around statements left are not counted" \
  "1|vosk-run: standard input line 2 (Close Main_model) ended the session; lines 4 to 6 were not run" \
  "$(printf '(1)\nClose Main_model\n\n(2)\n \n(3)\n\n' | "$run" -q > /dev/null 2> blank.err; echo $?)|$(cat blank.err)"
check "one statement among blank lines is one line" \
  "1|vosk-run: standard input line 1 (Close Main_model) ended the session; line 3 was not run" \
  "$(printf 'Close Main_model\n\n(2)\n\n' | "$run" -q > /dev/null 2> blank.err; echo $?)|$(cat blank.err)"

# The user's own Quit in a file that a Read statement reads ends the run as
# a typed Quit does: nothing after it runs, nothing is named, and the run
# succeeds, whether the Read is piped or stands in a script file.
printf 'Quit\n(9)\n' > quits.vsk
printf 'Read quits.vsk\n(1)\n' > reads.vsk
check "a piped Read of a file that quits ends the run quietly" "0||" \
  "$("$run" -q < reads.vsk > reads.out 2> reads.err; echo $?)|$(grep -v 'quits.vsk' reads.out | tr -d '\n')|$(cat reads.err)"
check "a script file whose Read quits ends the run quietly, the files after it unrun" "0||" \
  "$("$run" -q reads.vsk closes.vsk > reads.out 2> reads.err; echo $?)|$(grep -v 'quits.vsk' reads.out | tr -d '\n')|$(cat reads.err)"

# Interactive in a script or model file (the abbreviated name too) is
# refused where it stands, and every later line runs.
for line in 'Interactive 1' 'Int 2'; do
  printf '(1)\n%s\n(2)\n(3)\n' "$line" > interactive.vsk
  shown=$("$run" -q interactive.vsk 2> interactive.err)
  check "a script file runs on past $line" "1|1 2 3" "$?|$(paste -sd ' ' <<< "$shown")"
  check "$line in a script file is refused at its line" "yes" \
    "$(grep -q '^Interactive does not change the interactive depth while a file is read' interactive.err && echo yes)"
done
printf 'Version 3.1.0\n\nModel M\n\nVariable A\nDefinition: 1\n\nInteractive 1\n\nVariable B\nDefinition: 2\n\nClose M\n' \
  > interactive.qel
printf '(A + B)\n' > sum.vsk
check "a model file that holds the line is read whole, and the scripts run" "3" \
  "$("$run" -q -m interactive.qel sum.vsk 2> /dev/null)"

# A read error in a declaration: no prompt for a name among the results,
# and the next result on its own line.
check "no prompt for a name in the results" "5" "$(printf 'Variable 1A\n(5)\n' | "$run" -q 2> /dev/null)"

# A statement missing an argument (Rename's new identifier, the object to
# move, Editlink's attribute or class) writes no prompt among the results,
# piped or in a file: with no one to answer it does nothing, says on
# standard error what it lacked (and so fails the run), and the next result
# stands on its own line.
for row in 'Rename A|No new identifier was given for Variable A, which keeps its name.' \
  'Move|No object to move was given, and the statement did nothing.' \
  'Editlink|No attribute was given, and the statement did nothing.' \
  'Editlink Description|No class was given, and the statement did nothing.'; do
  statement=${row%%|*}
  said=${row#*|}
  printf 'Variable A\nA := 5\n%s\n(A)\n' "$statement" > missing.vsk
  check "$statement piped writes no prompt" "1|5|Syntax error:|$said" \
    "$("$run" -q < missing.vsk > missing.out 2> missing.err; echo $?)|$(cat missing.out)|$(grep . missing.err | paste -sd'|')"
  check "$statement in a file writes no prompt" "1|5|Syntax error at line 3:|$said" \
    "$("$run" -q missing.vsk > missing.out 2> missing.err; echo $?)|$(cat missing.out)|$(grep . missing.err | paste -sd'|')"
done
# A word that is no yes or no is reported, and no question written.
printf 'Variable A\nA := 5\nEditlink Description, Variable, maybe\n(A)\n' > maybe.vsk
check "a word that is no answer is reported, not asked again among the results" "1|5|Please answer yes or no." \
  "$("$run" -q < maybe.vsk > maybe.out 2> maybe.err; echo $?)|$(cat maybe.out)|$(tail -n 1 maybe.err)"

if [ "$terminal" = yes ]; then
  # A statement typed where a yes/no question waits is not run and not
  # taken for the answer: it is named, and the question asked again.
  shown=$(at_terminal $'Variable Bb\nBb := Zz + 1\nBb := 4\nno\nBb := 4\n(Bb)\n' -q)
  check "a statement is no answer to a yes/no question" "1|2" \
    "$(grep -c '"Bb := 4" is no answer and was not run; answer yes or no' <<< "$shown")|$(grep -o 'create the Variable Zz? \[Yes\]' <<< "$shown" | wc -l)"
  check "the statement typed again runs" "yes" "$(grep -qE '(^|> )4$' <<< "$shown" && echo yes)"

  # A definition that failed is reported, and no change of it offered: a yes
  # would have changed nothing. The next line is a statement of its own.
  shown=$(at_terminal $'Variable Bb\nBb := 1 +* 2\nyes\n(Bb)\nBb := 3\n(Bb)\n' -q)
  check "a failed definition offers no change" "0|2|1|1" \
    "$(grep -c 'Change the' <<< "$shown")|$(grep -c 'Unexpected symbol' <<< "$shown")|$(grep -c 'This reserved word cannot start a statement' <<< "$shown")|$(grep -cE '(^|> )3$' <<< "$shown")"

  # A terminal named among files gets a prompt for each line, and one end
  # of input ends it.
  printf '(1)\n' > first.vsk
  for name in - /dev/stdin; do
    shown=$(at_terminal $'(2)\n\004' -q first.vsk "$name")
    check "$name at a terminal is prompted and ends at one Ctrl-D" "1|yes" \
      "$(grep -cx '1' <<< "$shown")|$(grep -qE '^> 2$' <<< "$shown" && echo yes)"
  done

  # Closing the top module at a terminal says that it ended the session,
  # and names the files after it, which are not run: the run fails then.
  shown=$(at_terminal $'(2)\nClose Main_model\n' -q)
  check "a terminal is told what ended the session" "1" \
    "$(grep -c 'vosk-run: Close Main_model ended the session' <<< "$shown")"
  printf '(7)\n' > after.vsk
  for line in 'Close Main_model' "(EvaluateScript('Close Main_model'))"; do
    shown=$(at_terminal "$line"$'\n' -q - after.vsk; echo "exit $?")
    check "$line at a terminal names the files left, and the run fails" "1|0|exit 1" \
      "$(grep -cF "vosk-run: $line ended the session; the files after it were not run" <<< "$shown")|$(
        grep -cx '7' <<< "$shown")|$(tail -n 1 <<< "$shown")"
  done

  # The name for a new object is asked on the terminal; the answer names it.
  shown=$(at_terminal $'Variable 1A\nNamed\nNamed := 6 * 7\n(Named)\n' -q)
  check "the name question is asked at a terminal" "1" \
    "$(grep -c 'Name for the new Variable? \[Object1\]' <<< "$shown")"
  check "the answer names the new object" "yes" "$(grep -qE '(^|> )42$' <<< "$shown" && echo yes)"

  # Rename's new identifier, the object to move and Editlink's arguments
  # are asked at a terminal too; the answers are the arguments, and Enter
  # takes the offered one.
  shown=$(at_terminal $'Variable A\nA := 5\nRename A\nFresh\n(Fresh * 2)\n' -q)
  check "the new identifier is asked at a terminal" "1|yes" \
    "$(grep -c 'Variable A new identifier? ' <<< "$shown")|$(grep -qE '(^|> )10$' <<< "$shown" && echo yes)"
  shown=$(at_terminal $'Module Sub\nClose Sub\nVariable A\nOpen Sub\nMove\nA\n(Contents of Sub)\n' -q)
  check "the object to move is asked at a terminal" "1|yes" \
    "$(grep -c 'Object to move? ' <<< "$shown")|$(grep -qE '(^|> )\[A +\]$' <<< "$shown" && echo yes)"
  shown=$(at_terminal $'Editlink\nDescription\n\n\n(Askforclasses Of Description)\n' -q)
  check "Editlink's arguments are asked at a terminal" "1|1|1|yes" \
    "$(grep -c 'Attribute? ' <<< "$shown")|$(grep -c 'Class? \[Variable\] ' <<< "$shown")|$(
      grep -c 'Ask for this attribute? \[Yes\] ' <<< "$shown")|$(grep -qE '(^|> )\[Variable\]$' <<< "$shown" && echo yes)"
fi

finish_checks
