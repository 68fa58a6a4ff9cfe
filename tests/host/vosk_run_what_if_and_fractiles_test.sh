#!/usr/bin/env bash
# vosk_run_what_if_and_fractiles_test.sh VOSK_RUN - sensitivities and text
# fractiles as a user of vosk-run meets them, piped, from a file and at a
# terminal: WhatIf over a sample and over the steps of a series, at the top
# level and inside a definition, and the fractiles of a variable of texts,
# with a Domain and as a ChanceDist with none.
set -u
# shellcheck source=shell_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/shell_checks.sh"
run="$1"
enter_scratch_folder

find_terminal

cat > model.vsk << 'END'
Variable A
A := 2
Variable U
U := Uniform(0, 1) + A
Variable P
P := Probability(U > 2.5)
Variable W
W := WhatIf(P, A, [1.7, 2, 2.3])
Time := 1..3
Variable R
R := 0.1
Variable Q
Q := 10 * (1 + R) ^ (Time - 1)
Variable Cum
Cum := Dynamic(Q, Cum[Time - 1] + Q)
Variable Fin
Fin := Cum[Time = 3]
SampleSize := 20
Chance S
Domain S: ['a', 'b', 'c', 'd', 'e']
S := ProbabilityTable(Self)(0.3, 0, 0.2, 0, 0.5)
Index Oc
Oc := ['low', 'mid', 'high']
Chance C
C := ChanceDist(Table(Oc)(0.2, 0.3, 0.5), Oc)
END
# The probes, each answer on a line of its own.
cat > probes.vsk << 'END'
(WhatIf(Mean(U), A, 5))
(WhatIf(P, A, 1.7))
(Sum(W, W))
(WhatIf(Fin, R, [0, 0.1]))
(WhatIf(Fin, R, 0.2))
(A & '|' & R)
(GetFractile(S, 0.5) & GetFractile(C, 0.5))
(FractileTable(S))
(FractileTable(C))
END
header='   Fractile             0.05,    0.25,     0.5,    0.75,    0.95'
expected=$(printf '%s\n' 5.5 0.2 1.5 '[      30,    33.1]' 36.4 '2|0.1' cmid "$header" \
  '                [       a,       a,       c,       e,       e]' "$header" \
  '                [     low,     mid,     mid,    high,    high]')

"$run" -q model.vsk probes.vsk > file.out 2> file.err
check "from files: exit status" "0" "$?"
check "from files: the answers" "$expected" "$(grep -v '^\s*$' file.out)"
check "from files: no report" "" "$(cat file.err)"

# Typed, the index the first FractileTable makes for the fractiles is made
# without a word, as from files: no statement made it.
cat model.vsk probes.vsk | "$run" -q > piped.out 2> piped.err
check "piped: exit status" "0" "$?"
check "piped: the answers" "$expected" "$(grep -v '^\s*$' piped.out)"
check "piped: no report" "" "$(cat piped.err)"

if [ "$terminal" = yes ]; then
  shown=$(at_terminal "$(cat probes.vsk)"$'\n' -q model.vsk -)
  for answer in 5.5 '30,    33.1]' 36.4 cmid 'a,       a,       c,       e,       e]' \
    'low,     mid,     mid,    high,    high]'; do
    check "at a terminal: $answer" "yes" "$(grep -qF -- "$answer" <<< "$shown" && echo yes)"
  done
fi

finish_checks
