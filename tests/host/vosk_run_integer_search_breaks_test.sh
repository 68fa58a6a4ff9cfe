#!/usr/bin/env bash
# vosk_run_integer_search_breaks_test.sh VOSK_RUN - a Ctrl-C (SIGINT) or
# SIGTERM while an integer program is searched: the first Ctrl-C ends the
# statement that solves and vosk-run goes on with the next; SIGTERM ends
# vosk-run (status 143). The statement solves three binary programs with
# equality rows, of seconds each; the first once kept the exact search in
# one simplex that never polled the engine's break, so that only SIGKILL
# ended vosk-run.
set -u
# shellcheck source=shell_checks.sh
. "$(dirname "${BASH_SOURCE[0]}")/shell_checks.sh"
run="$1"
enter_scratch_folder
export VOSK_SETTINGS_FILE="$work/settings"
: > settings

cat > search.vsk <<'VSK'
Index V
V := 1..30
Index R
R := 1..2
Variable P
P := LpDefine(V, R, Table(V)(11,-8,-11,17,9,17,8,-2,15,2,7,-12,-10,18,-14,14,0,2,11,12,19,-8,-1,-11,2,13,-2,12,-16,12), Table(V,R)(29,66, 47,52, 48,60, 16,48, 24,92, 90,14, 5,84, 10,33, 17,12, 31,8, 64,49, 26,79, 51,48, 82,13, 3,84, 58,7, 62,43, 58,30, 49,88, 63,11, 73,63, 24,83, 51,66, 11,26, 62,74, 29,18, 97,77, 2,8, 89,69, 34,4), Table(R)(700,640), '=', 0, 0, 1, 'B')
Index W
W := 1..60
Index K
K := 1..6
Variable N
N := W * W * 7 + K * 31 + W * K * 13
Variable A
A := N - 100 * Round(N / 100 - 0.5)
Variable B
B := Round(Sum(A, W) / 2 - 0.5)
Variable M
M := (W * 17 - 41 * Round(W * 17 / 41 - 0.5)) - 20
Variable Q1
Q1 := LpDefine(W, K, M, A, B, '=', 0, 0, 1, 'B')
Variable Q2
Q2 := LpDefine(W, K, -M, A, B, '=', 0, 0, 1, 'B')
(7777)
(LpStatusNum(P) + LpStatusNum(Q1) + LpStatusNum(Q2))
(1 + 2)
VSK

# signalled SIGNAL: vosk-run reads the script from standard input (its
# output comes statement by statement) and is sent SIGNAL some seconds
# after the marker before the solving statement is out, when the first
# search has gone past GLPK's part, which always polled; sets status and
# output.
signalled() {
  "$run" -q < search.vsk > out 2> err &
  local pid=$!
  for _ in $(seq 1 300); do
    grep -q 7777 out && break
    sleep 0.1
  done
  sleep 3
  kill -s "$1" "$pid"
  # A guard against a search that never polls, not a verdict on speed: the
  # break is taken within one bounded piece of work.
  for _ in $(seq 1 1200); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2> /dev/null; then
    kill -KILL "$pid"
    wait "$pid"
    status="still running after 2 minutes"
  else
    wait "$pid"
    status=$?
  fi
  output=$(cat out)
}

signalled INT
check "Ctrl-C: vosk-run goes on and ends, an interruption told" "1|vosk-run: evaluation interrupted" \
  "$status|$(cat err)"
check "Ctrl-C: the solving statement ends without its sum, the next one runs" "7777

3" "$output"

signalled TERM
check "SIGTERM: vosk-run ends by the signal" "143" "$status"
check "SIGTERM: nothing after the solving statement runs" "7777" "$output"

finish_checks
