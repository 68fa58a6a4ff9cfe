#!/usr/bin/env bash
# vosk_run_file_names_test.sh VOSK_RUN - files as a Linux user has them,
# through vosk-run: names outside ASCII made by the system in UTF-8 and
# named by a script (models, scripts, text files, problem files, console
# programs, the folder the engine starts in), a name the engine cannot
# hold, every byte of a text file read, and every element of an array of
# file names read or written.
set -u
# shellcheck source=shell_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/shell_checks.sh"
run="$1"
enter_scratch_folder

# Files named by the shell: the engine reads and writes them by the same
# names, and the names it gives back are the system's.
printf 'caf' > "café.txt"
printf "(ReadTextFile('%s/café.txt'))\n(WriteTextFile('%s/naïve.txt', 'x'))\n" "$work" "$work" > names.vsk
check "a file named in UTF-8 is read and one is written by its name" "$(printf 'caf\n%s/naïve.txt' "$work")" \
  "$("$run" -q names.vsk 2>&1)"
check "the file written bears the UTF-8 name" "x" "$(cat "naïve.txt" 2>&1)"
check "no file bears the engine's own bytes" "" "$(ls | LC_ALL=C grep -a $'\xef' | LC_ALL=C grep -av $'\xc3\xaf')"

# A model and a script whose names hold é.
printf 'Model M\nVariable A\nDefinition: 1 + 2\nClose M\n' > "modèle.qel"
printf '(A * 2)\n' > "é.vsk"
check "a model and a script named outside ASCII open" "6" "$("$run" -q -m "modèle.qel" "é.vsk" 2>&1)"

# A problem file written by the optimizer library bears the same name.
printf "Index V\nV := ['x','y']\nIndex R\nR := ['c1','c2']\nVariable P\n" > problem.vsk
printf "P := LpDefine(V, R, Table(V)(3, 2), Table(R, V)(1, 1, 1, 3), Table(R)(4, 6), maximize: 1, lb: 0)\n" >> problem.vsk
printf "(LpWrite(P, '%s/problème.lp'))\n" "$work" >> problem.vsk
check "a problem file is written by its UTF-8 name" "$work/problème.lp|yes" \
  "$("$run" -q problem.vsk 2>&1)|$([ -s "problème.lp" ] && echo yes)"

# The folder the engine starts in is the system's name for it: a script
# read by a relative name is found there.
mkdir "été" && printf '(7)\n' > "été/s.vsk"
check "a relative name inside a folder named outside ASCII" "7" \
  "$(cd "été" && printf 'Read s.vsk\n' | "$run" -q 2>&1 | grep -x 7)"

# A console program and the folder it starts in, by their UTF-8 names.
printf '#!/bin/sh\nprintf started > started\n' > "prög.sh" && chmod +x "prög.sh"
printf "(RunConsoleProcess('%s/prög.sh', 'prög.sh', curDir: '%s/été'))\n" "$work" "$work" > console.vsk
"$run" -q console.vsk > /dev/null 2>&1
check "a console program runs in its folder" "started" "$(cat "été/started" 2>&1)"

# A folder whose name the engine cannot hold (a CJK character): a relative
# name in it is refused with the reason, and nothing is read or written in
# another place.
mkdir "dir中" && printf '(8)\n' > "dir中/s.vsk"
out=$(cd "dir中" && printf 'Read s.vsk\n' | "$run" -q 2>&1)
status=$?
check "a folder the engine cannot name is reported" \
  "The system's name $work/dir? holds the character U+4E2D, which the engine's texts cannot hold." \
  "$(printf '%s\n' "$out" | grep '^The system')"
check "the script in it is not run" "" "$(printf '%s\n' "$out" | grep -x 8)"
check "the report fails the run" "1" "$status"

# Every byte of a text file is read, NULs at its end too.
printf 'ab\0\0\0' > nuls.txt
printf '\0\0' > two_nuls.txt
printf "(TextLength(ReadTextFile('%s/nuls.txt')))\n(TextLength(ReadTextFile('%s/two_nuls.txt')))\n" \
  "$work" "$work" > nuls.vsk
check "every NUL of a file is read" "$(printf '5\n2')" "$("$run" -q nuls.vsk 2>&1)"

# An array of names: each failure is reported, every other element is read
# or written and the result shows.
printf "(WriteTextFile(['%s/a1.txt', '%s/nodir/a2.txt', '%s/a3.txt'], 'x'))\n" "$work" "$work" "$work" > writes.vsk
printf "(ReadTextFile(['%s/a1.txt', '%s/none.txt', '%s/a3.txt']))\n" "$work" "$work" "$work" >> writes.vsk
"$run" -q writes.vsk > writes.out 2> writes.err
check "an array with failed elements fails the run" "1" "$?"
check "the other elements are written and read (paths cut to the cell width)" "[PATH,Empty,PATH]|[x,Empty,x]" \
  "$(tr -d ' ' < writes.out | sed -E 's#^\[/[^,]*,Empty,/[^,]*\]$#[PATH,Empty,PATH]#' | paste -sd '|')"
check "the file after a failed one is written" "x" "$(cat a3.txt 2>&1)"
check "each failure is reported" "$(printf '%s\n%s' \
  "Error 02 when attempting to open $work/nodir/a2.txt for writing." \
  "ReadFile cannot open the file $work/none.txt for reading.")" \
  "$(grep -E '^(Error 0[0-9A-F]*|ReadFile) ' writes.err)"

# The same in an object's definition, for one name and for several: one
# report per failed name, the value shown, the run failed, nothing computed
# again.
for def in "ReadTextFile(['$work/none.txt'])" "WriteTextFile(['$work/nodir/a2.txt'], 'x')" \
  "ReadTextFile(['$work/a1.txt', '$work/none.txt', '$work/a3.txt'])"; do
  printf 'Variable Rd\nRd := %s\n(Rd)\n' "$def" > defined.vsk
  "$run" -q defined.vsk > defined.out 2> defined.err
  check "$def in a definition fails the run" "1" "$?"
  check "$def in a definition is reported once" "1" "$(grep -cE ' cannot open | when attempting to open ' defined.err)"
  check "$def in a definition shows its value" "Empty" "$(tr -d ' ' < defined.out | grep -o 'Empty')"
done
check "the other names of a definition are read" "[x,Empty,x]" "$(tr -d ' ' < defined.out | grep -F '[')"

finish_checks
