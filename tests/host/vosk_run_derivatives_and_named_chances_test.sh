#!/usr/bin/env bash
# vosk_run_derivatives_and_named_chances_test.sh VOSK_RUN - as a user of
# vosk-run meets them, from files, piped and from a saved model reopened in
# both formats: the derivative and Elasticity of statistics of a sample
# computed from the input (a scale, a location, a series, an array), the
# input read as before afterwards; and probability tables whose variable's
# Statedata or Domain names an index, which take that index's elements as
# their outcomes as the same list written out does, the index made before
# or after the name is given.
set -u
# shellcheck source=shell_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/shell_checks.sh"
run="$1"
enter_scratch_folder

cat > model.vsk << 'END'
Variable A
A := 1
Variable U
U := Uniform(0, 1) * A
Variable A2
A2 := 2
Variable U2
U2 := Normal(A2, 1) * A2
Variable Dm
Dm := Dydx(Mean(U2), A2)
Index J
J := 1..3
Variable Uj
Uj := Uniform(0, 1) * A * J
Time := 1..3
Variable D
D := Dynamic(0, D[Time - 1] + Dydx(Mean(U), A) * Time)
Index Ii
Ii := ['lo', 'mid', 'hi']
Chance Px
Statedata Px: Ii
Px := ProbabilityTable(Self)(0.2, 0.3, 0.5)
Chance Pn
Statedata Pn: Io
Index Io
Io := [1, 5, 9]
Pn := ProbabilityTable(Self)(0.6, 0.3, 0.1)
Variable Tp
Tp := Table(Pn)(10, 20, 30)
Index Iw
Iw := ['Rain', 'Sun']
Chance W
Domain W: Iw
W := ProbabilityTable(Self)(0.3, 0.7)
Chance Mood
Domain Mood: ['Bad', 'Good']
Mood := ProbabilityTable(W, Self)(0.8, 0.2, 0.1, 0.9)
END
# The probes, each answer on a line of its own.
cat > probes.vsk << 'END'
(Dydx(Mean(U), A))
(Elasticity(Mean(U), A))
(Dm)
(Elasticity(Mean(U2), A2))
(Mean(Dydx(U2, A2)))
(Sum(Dydx(Mean(Uj), A), J))
(Sum(D, Time))
(A & '|' & Mean(U) & '|' & A2)
(Px)
(Mean(Px = 'hi') & '|' & Mean(Px = 'lo'))
(Sum(Sample(Px) = 'mid', Run))
(Pn & '|' & Mean(Pn) & '|' & Mean(Pn = 5))
(Sum(Tp, Pn))
(W & '|' & Mean(W = 'Sun') & '|' & Mood & '|' & Abs(Mean(Mood = 'Good') - 0.69) < 0.05)
END
expected=$(printf '%s\n' 0.5 1 4 2 4 3 3.5 '1|0.5|2' mid '0.5|0.2' 30 '1|3|0.3' 60 'Sun|0.7|Good|1')

"$run" -q model.vsk probes.vsk > file.out 2> file.err
check "from files: exit status" "0" "$?"
check "from files: the answers" "$expected" "$(grep -v '^\s*$' file.out)"
check "from files: no report" "" "$(cat file.err)"

cat model.vsk probes.vsk | "$run" -q > piped.out 2> piped.err
check "piped: exit status" "0" "$?"
check "piped: the answers" "$expected" "$(grep -v '^\s*$' piped.out)"
check "piped: no report" "" "$(cat piped.err)"

for format in qel xml; do
  { cat model.vsk; echo "Save Model In m.$format"; } | "$run" -q > /dev/null 2>&1
  "$run" -q -m "m.$format" probes.vsk > "reopened-$format.out" 2> "reopened-$format.err"
  check "saved as $format and reopened: exit status" "0" "$?"
  check "saved as $format and reopened: the answers" "$expected" "$(grep -v '^\s*$' "reopened-$format.out")"
  check "saved as $format and reopened: no report" "" "$(cat "reopened-$format.err")"
done

finish_checks
