#!/usr/bin/env bash
# vosk_run_refusals_named_test.sh VOSK_RUN - a statement that does nothing
# says so on standard error, naming what it lacked, and fails the run: a
# Rename to something that is no identifier (quoted as written) or to
# nothing, a Move with no object, a Read or another statement with no file
# name, a new object named by what is no name, or by none (which takes the
# offered one, and says so); a declaration of a name in use says what became
# of the object that held it. A report names its subject once,
# whole, on standard error: the module that is not the current one, the
# unknown name of an index a table uses, the cell of a table that does not
# read. Each case runs typed (standard input) and as a script file.
set -u
# shellcheck source=shell_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/shell_checks.sh"
run="$1"
enter_scratch_folder

# Runs LINES (one statement a line) on ROAD (typed or file); leaves the
# streams in out and err and answers the exit status.
run_on() {  # run_on ROAD LINES
  printf '%s\n' "$2" > lines.vsk
  if [ "$1" = typed ]; then
    "$run" -q < lines.vsk > out 2> err
  else
    "$run" -q lines.vsk > out 2> err < /dev/null
  fi
}

# name | roads | lines (\n between statements) | status | a line standard
# error holds | how often | the last line of standard output
cases=(
  "rename to a number|typed file|Variable Bb\nBb := 1\nRename Bb 123\n(Bb)|1|Cannot rename to 123: not a valid identifier.|1|1"
  "rename to a text|typed file|Variable Bb\nBb := 1\nRename Bb 'Cc'\n(Bb)|1|Cannot rename to 'Cc': not a valid identifier.|1|1"
  "rename to two words|typed file|Variable Bb\nBb := 1\nRename Bb Cc Dd\n(Bb)|1|Cannot rename to Cc Dd: not a valid identifier.|1|1"
  "rename to a symbol|typed file|Variable Bb\nBb := 1\nRename Bb +\n(Bb)|1|Cannot rename to +: not a valid identifier.|1|1"
  "rename to a number with a suffix|typed file|Variable Bb\nBb := 1\nRename Bb 1x\n(Bb)|1|Cannot rename to 1x: not a valid identifier.|1|1"
  "rename to nothing|typed file|Variable Bb\nBb := 1\nRename Bb\n(Bb)|1|No new identifier was given for Variable Bb, which keeps its name.|1|1"
  "rename to a name|typed file|Variable Bb\nBb := 1\nRename Bb Cc\n(Cc)|0||0|1"
  "move with no object|typed file|Variable Bb\nMove\n(1)|1|No object to move was given, and the statement did nothing.|1|1"
  "a new variable with no name, typed|typed|Variable\nObject1 := 5\n(Object1)|0|No name was given for the new Variable: it is named Object1.|1|5"
  "a new index with no name, typed|typed|Index\nObject1 := [5]\n(Sum(Object1, Object1))|0|No name was given for the new Index: it is named Object1.|1|5"
  "a new variable with no name in a file|file|Variable\nObject1 := 5\n(Object1)|0|No name was given for the new Variable: it is named Object1.|1|5"
  "a new variable named by a text|typed file|Variable 'Q'\n(Object1)\n(1)|1|Cannot name the new Variable 'Q': not a valid identifier.|1|1"
  "a new decision named by a text|typed file|Decision \"R\"\n(1)|1|Cannot name the new Decision \"R\": not a valid identifier.|1|1"
  "a new variable named by a number|typed file|Variable 12\n(1)|1|Cannot name the new Variable 12: not a valid identifier.|1|1"
  "a variable declared again|typed file|Variable Aa\nAa := 3\nVariable Aa\n(Aa1)|0|A new Variable Aa cannot replace the Variable Aa of the same name, which is renamed Aa1.|1|3"
  "read with no file name|typed file|Read\n(1)|1|No file name was given, and the statement did nothing.|1|1"
  "writeobjects with no file name|typed file|Writeobjects\n(1)|1|No file name was given, and the statement did nothing.|1|1"
  "writeobjectsall with no file name|typed file|Writeobjectsall\n(1)|1|No file name was given, and the statement did nothing.|1|1"
  "include with no file name|typed file|Include\n(1)|1|No file name was given, and the statement did nothing.|1|1"
  "leaving a module that is not current|typed|Module Mx\nClose Mx\nModule My\nClose Mx\n(1)|1|Mx is not the current module.|1|1"
  "a table over an index that names nothing|typed file|Index J\nJ := 1..N\nVariable T\nT := Table(J)(1, 2)\n(2)|1|Unknown identifier: N.|2|2"
)

for row in "${cases[@]}"; do
  IFS='|' read -r name roads lines status said times last <<< "$row"
  lines=$(printf '%b' "$lines")
  for road in $roads; do
    run_on "$road" "$lines"
    check "$name ($road): exit status" "$status" "$?"
    check "$name ($road): the last result" "$last" "$(tail -n 1 out)"
    if [ -n "$said" ]; then
      check "$name ($road): said on standard error" "yes" "$(grep -qxF -- "$said" err && echo yes)"
      # Said as often as the statements that meet it, and by the engine
      # alone: vosk-run adds no line of its own.
      check "$name ($road): said $times time(s)" "$times" "$(grep -cxF -- "$said" err)"
      check "$name ($road): vosk-run adds nothing" "" "$(grep '^vosk-run' err)"
    else
      check "$name ($road): nothing said" "" "$(cat err)"
    fi
    # No report, nor a piece of one, among the results.
    check "$name ($road): standard output holds no report" "" \
      "$(grep -E 'Cannot rename|Cannot name|cannot replace|was given|current module|Unknown identifier' out)"
  done
done

# The unknown name of the index is said once for each definition that needs
# it, always with the name: never with a blank one.
run_on typed "$(printf 'Index J\nJ := 1..N\nVariable T\nT := Table(J)(1, 2)')"
check "a table over an index that names nothing: every report names the name" "" \
  "$(grep -v -x 'Unknown identifier: N\.' err)"

# A cell of a written table that does not read: the cell's place is part of
# the report, on standard error, not among the results.
for road in typed file; do
  run_on "$road" "$(printf 'Index K\nK := 1..2\nVariable T2\nT2 := Table(K)(1, +)\n(3)')"
  check "a table cell that does not read ($road): exit status and result" "1 3" "$? $(tail -n 1 out)"
  check "a table cell that does not read ($road): standard output holds only the result" "3" "$(cat out)"
  check "a table cell that does not read ($road): the place on standard error" "yes" \
    "$(grep -q '^Error in the table of Variable T2 at the cell' err && grep -qx '   K = 2' err && echo yes)"
done

# The module named once, whole: standard output keeps the notices only.
run_on typed "$(printf 'Module Mx\nClose Mx\nModule My\nClose Mx')"
check "leaving a module that is not current: the notices" \
  "$(printf 'Leaving module Mx\nEntering module Main_model\nEntering module My')" "$(cat out)"

finish_checks
