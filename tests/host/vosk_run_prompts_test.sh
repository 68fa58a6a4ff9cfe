#!/usr/bin/env bash
# vosk_run_prompts_test.sh VOSK_RUN - standard output holds results only:
# a character that does not read, a name in use, a Save with no file name,
# the question after an error in a read file, a line joined to no next line
# and the prompt at a terminal leave nothing on standard output but the
# results, each on its own line; what they say goes to standard error.
set -u
# shellcheck source=shell_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/shell_checks.sh"
run="$1"
enter_scratch_folder

find_terminal

# A character that starts no word, from standard input and from a file:
# the line that shows it belongs to its report.
while IFS='|' read -r statement shown; do
  printf '%s\n(5)\n' "$statement" > unread.vsk
  for source in input file; do
    if [ "$source" = file ]; then "$run" -q unread.vsk > unread.out 2> unread.err
    else "$run" -q < unread.vsk > unread.out 2> unread.err; fi
    check "$statement ($source): the result alone on standard output" "5" "$(cat unread.out)"
    check "$statement ($source): the character shown in its report" "$shown|Read error" \
      "$(grep -A1 -xF "$shown" unread.err | paste -sd '|' | cut -c1-$((${#shown} + 11)))"
  done
done << 'EOF'
Variable _ab|> _
Variable __x := 0|> _
Index __i|> _
Variable @x|> @
EOF

# A name in use met in a second file: the question is no result, and the
# next result stands on a line of its own.
printf 'Variable Q\n' > q1.vsk
printf 'Variable Q\n' > q2.vsk
printf '(5)\n' > five.vsk
check "a name in use leaves only the result" "5" "$("$run" -q q1.vsk q2.vsk five.vsk 2> /dev/null)"

# Save with no file name known, in a file: no file-name prompt.
printf 'Save\n(6)\n' > save.vsk
"$run" -q save.vsk > save.out 2> save.err
check "Save in a file prompts for nothing" "0" "$(grep -c 'Save a copy as\|Save model as\|File name' save.out)"
check "the result after it" "6" "$(tail -n 1 save.out)"

# An error in a file read by Read: the question whether to go on is no
# result, whether Read is typed or in a file.
printf 'Variable E\nE := 1 +* 2\n(7)\n' > faulty.vsk
printf 'Read faulty.vsk\n(8)\n' > reads.vsk
for source in input file; do
  if [ "$source" = file ]; then "$run" -q reads.vsk > reads.out 2> reads.err
  else "$run" -q < reads.vsk > reads.out 2> reads.err; fi
  check "an error in a file read from $source asks nothing on standard output" "0|7|8" \
    "$(grep -c 'Go on reading' reads.out)|$(grep -xE '[0-9]+' reads.out | paste -sd '|')"
done

# A line that ends with a join mark is refused, and the report says why:
# standard input is sent a line at a time, so no line follows it. Nothing
# is made of it.
for mark in '~~' '~'; do
  printf 'Variable B2 := 1 %s\n' "$mark" | "$run" -q > joined.out 2> joined.err
  check "a line ending in $mark with none after it fails" "1" "$?"
  check "the report names $mark" "1" \
    "$(grep -cF "The line ends with $mark, which joins it to the next line, and no line follows it" joined.err)"
  check "no variable made of a line ending in $mark" "yes" \
    "$(printf '(B2)\n' > b2.vsk; printf 'Variable B2 := 1 %s\n' "$mark" | "$run" -q - b2.vsk 2>&1 |
      grep -q 'Unknown identifier: B2' && echo yes)"
done

# Lines joined by a join mark go to the engine together, as a file gives
# them: a "~" keeps a line break between them, "~~" (the writer's wrap mark)
# none; a run of three reads as "~~" and joins nothing.
check "a line ending in ~~ joins the next one piped" "3" "$(printf '(1 + ~~\n2)\n' | "$run" -q 2> /dev/null)"
check "a line ending in ~ joins the next one piped" "12" \
  "$(printf 'Variable B4\nB4 := 1 ~\n+ 11\n(B4)\n' | "$run" -q 2> /dev/null)"
check "a line ending in ~~~ joins nothing" "1" \
  "$(printf "(1 + 0) {~~~\n('joined')\n" | "$run" -q 2> /dev/null | grep -c joined)"
# A model the engine wrote, its long lines wrapped, reads back piped as it
# reads from the file.
cells=$(seq -s ', ' 1001 1120)
printf 'Index I\nI := 1..120\nVariable Lt\nLt := Table(I)(%s)\nSave Model In long.qel\n' "$cells" | "$run" -q > /dev/null 2>&1
check "the saved table's long line is wrapped" "yes" "$(grep -q '~~.$' long.qel && echo yes)"
check "the saved model piped gives what it gives opened" \
  "$(printf '(Sum(Lt, I))\n' | "$run" -q -m long.qel 2> /dev/null)" \
  "$(printf '(Sum(Lt, I))\n' | cat long.qel - | "$run" -q 2> /dev/null | tail -n 1)"

# A function without parameters is saved with none, in either format, and
# its file opens without a stray empty text on standard output.
printf 'Function Fa\nFa := 3\nSave In fa.qel\nSave In fa.xml\n' | "$run" -q > /dev/null 2>&1
check "the text file names the function alone" "1|0" "$(grep -c '^Function Fa.$' fa.qel)|$(grep -c "''" fa.qel)"
for saved in fa.qel fa.xml; do
  check "$saved opens with nothing on standard output but the result" "1" \
    "$(printf '(1)\n' | "$run" -q -m "$saved" 2> /dev/null)"
done

# At a terminal the prompt and the questions (a name in use, answered with
# an empty line) go to standard error: a file that standard output goes to
# holds the results and a Read's notices. A name that did not read is
# reported, not asked for again.
if [ "$terminal" = yes ]; then
  printf 'Variable _ab\n\n(5)\nVariable Q\nRead q2.vsk\n\n(9)\n' |
    timeout 60 script -qec "$(printf '%q ' "$run" -q) > terminal.out" /dev/null > terminal.shown
  check "at a terminal standard output holds no prompt or question" "5|Reading q2.vsk|Closed q2.vsk|9" \
    "$(grep -v '^$' terminal.out | paste -sd '|')"
  check "the name in use was asked about on the terminal, no other name asked for" "0|1" \
    "$(grep -c 'Name for the new Variable?' terminal.shown)|$(grep -c 'Name in use: Q? \[Yes\]' terminal.shown)"
fi

finish_checks
