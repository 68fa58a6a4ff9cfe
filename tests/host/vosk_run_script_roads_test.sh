#!/usr/bin/env bash
# vosk_run_script_roads_test.sh VOSK_RUN - a script file named to vosk-run
# gives the model its lines give typed on standard input: tables over
# indexes whose lengths change later, a Domain read back, a distribution's
# class, and the files a save in the middle writes, reopened. A module file
# named to it keeps the classes it names. A definition that fails to install
# shows no value on any of these roads.
set -u
# shellcheck source=shell_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/shell_checks.sh"
run="$1"
enter_scratch_folder

# What the probes print after the script: typed, or as a script file.
probes() {  # probes ROAD SCRIPT PROBES
  if [ "$1" = typed ]; then
    cat "$2" "$3" | "$run" -q 2>&1
  else
    "$run" -q "$2" "$3" < /dev/null 2>&1
  fi
}

script_case() {  # script_case NAME PROBES LINES...
  local name="$1" probe_text="$2"
  shift 2
  printf '%s\n' "$@" > "$name.vsk"
  printf "('--probes--')\n%s\n" "$probe_text" > "$name.probes"
  local typed file
  typed=$(probes typed "$name.vsk" "$name.probes" | sed -n '/--probes--/,$p')
  file=$(probes file "$name.vsk" "$name.probes" | sed -n '/--probes--/,$p')
  check "$name: a script file gives what typed lines give" "$typed" "$file"
}

script_case growing "(T)" "Index I" "I := [1, 2, 3]" "Variable N" "N := 2" "Index J" "J := 1..N" \
  "Variable T" "T := Table(I, J)(11, 12, 21, 22, 31, 32)" "N := 3"
check "growing: each row keeps its cells" "yes" \
  "$(probes file growing.vsk growing.probes | grep -q '2 \[ *21, *22,Empty\]' && echo yes)"
script_case shrinking "(T)" "Variable M" "M := 3" "Index I" "I := 1..M" "Index J" "J := [1, 2]" \
  "Variable T" "T := Table(I, J)(11, 12, 21, 22, 31, 32)" "M := 2"
script_case domain "(Size(Domain Of A))" "Variable A" "A := 1" "Domain: [1, 2]" \
  "('in the script')" "(Size(Domain Of A))"
check "domain: read back inside the script" "2" \
  "$(probes file domain.vsk domain.probes | sed -n '/in the script/{n;p;q}')"

# Literals of more digits than a number keeps read as written from a file,
# warned of as typed: a table, an array sum whose first operand ends in one,
# an integer program's 16-digit bound.
printf '%s\n' "Index I" "I := [1, 2, 3]" "Variable T" \
  "T := Table(I)(1.0000000000000002, 2.0000000000000004, 3.0000000000000004)" "Index V" "V := ['a', 'b']" \
  "Variable Q2" "Q2 := Array(V, [1, 1000000000000000]) + Array(V, [3, 1000000000000000])" "Index K" "K := ['k']" \
  "Variable P" "P := LpDefine(V, K, Table(V)(-4, 9), Table(V, K)(-3, 6), Table(K)(39), Table(K)('='), 1, 0, Table(V)(1000000000000001, 1e30), 'I')" \
  "Variable S" "S := LpSolution(P)" > literals.vsk
printf '%s\n' "(Sum(T, I) = 6)" "(Q2[V = 'b'] = 2e15)" "(S[V = 'a'] = 1e15 + 1)" > literals.probes
for road in typed file; do
  if [ "$road" = typed ]; then cat literals.vsk literals.probes | "$run" -q > literals.out 2> literals.err
  else "$run" -q literals.vsk literals.probes < /dev/null > literals.out 2> literals.err; fi
  check "long literals ($road): every number held" "1|1|1" "$(grep -v '^\s*$' literals.out | paste -sd '|')"
  check "long literals ($road): each statement warns" "3" "$(grep -c 'Too many digits in number' literals.err)"
done

# An expression followed by more text is refused whole, its report alone:
# no value on standard output, typed or from a file.
printf '(1+2) 5\n(7)\n' > trailing.vsk
check "an expression with text after it: typed shows no value" "7" "$("$run" -q < trailing.vsk 2> /dev/null)"
check "an expression with text after it: a file shows no value" "7" "$("$run" -q trailing.vsk < /dev/null 2> /dev/null)"

# Saves in the middle of the script, reopened.
printf '%s\n' "Time := 1..3" "Variable A" "A := Time * 2" "Save In u1.qel" "Index I" "I := 1..2" \
  "Index J" "J := 1..2" "Variable T" "T := Table(I, J)(1, 2, 3, 4)" "J := 1..3" "Variable Vd" \
  "Vd := Normal(10, 2)" "Save Model In s.qel" "Save Model In s.xml" > saves.vsk
"$run" -q saves.vsk > /dev/null 2>&1 < /dev/null
check "the script's save of its objects holds Time's definition" "yes" "$(grep -q '^Time: 1..3' u1.qel && echo yes)"
check "which reopens without a report" "$(printf '   Time                    1,       2,       3\n                [       2,       4,       6]')" \
  "$(printf '(A)\n' | "$run" -q -m u1.qel 2>&1 | sed '/^$/d')"
for saved in s.qel s.xml; do
  check "$saved: the table reopens as held" "yes" \
    "$(printf '(T)\n' | "$run" -q -m "$saved" 2>&1 | grep -q '2 \[ *3, *4,Empty\]' && echo yes)"
  check "$saved: the distribution's variable is saved as a chance variable" "Chance" \
    "$(printf '(Class Of Vd)\n' | "$run" -q -m "$saved" 2>/dev/null | tr -d '\r' | sed '/^$/d')"
done

# A definition that fails to install is reported at every read and shows no
# value: from a script file and from the model it saved, as typed; no read
# goes on with an Empty value.
printf "('--probes--')\n(V1)\n(V1 + 1)\n" > failed.probes
for failing in "Statedata: V1|Definition: Table(V1)(1, 5)" "Definition: 1 +"; do
  printf 'Variable V1\n%s\nSave Model In failed.qel\n' "${failing//|/$'\n'}" > failed.vsk
  typed=$(cat failed.vsk failed.probes | "$run" -q 2>/dev/null | sed -n '/--probes--/,$p' | sed '/^$/d')
  check "$failing: typed reads show no value" "--probes--" "$typed"
  check "$failing: a script file's reads show what typed ones do" "$typed" \
    "$("$run" -q failed.vsk failed.probes < /dev/null 2>/dev/null | sed -n '/--probes--/,$p' | sed '/^$/d')"
  check "$failing: reads of the model it saved too" "$typed" \
    "$("$run" -q -m failed.qel failed.probes < /dev/null 2>/dev/null | sed -n '/--probes--/,$p' | sed '/^$/d')"
  reports() { "$run" -q -m failed.qel "$1" < /dev/null 2>&1 >/dev/null | grep -c '^Syntax error'; }
  check "$failing: each read reports it" "2" "$(($(reports failed.probes) - $(reports /dev/null)))"
done

# A module file named to vosk-run gives the class the same lines give
# typed: a distribution makes a chance variable.
printf 'Version 3.1.0\n\nModule Mo\nVariable Vm\nDefinition: Normal(10, 2)\n\nClose Mo\n' > mo.qel
printf '(Class Of Vm)\n' > class.vsk
check "a module file's distribution makes a chance variable" "Chance" \
  "$("$run" -q mo.qel class.vsk < /dev/null 2>/dev/null | tr -d '\r' | sed '/^$/d')"

finish_checks
