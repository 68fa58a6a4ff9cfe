# shell_checks.sh - the counting check of the shell tests and their scratch
# folder, sourced by them:
# `check NAME EXPECTED ACTUAL` counts a pass or prints the difference, and
# `finish_checks` prints the closing count and fails when any check failed.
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

finish_checks() {
  echo "$passed passed, $failures failed"
  [ "$failures" -eq 0 ]
}

# `enter_scratch_folder` makes a temporary folder, removed when the test
# ends, and changes into it; `work` names it. A test writes nothing else.
enter_scratch_folder() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cd "$work" || exit 1
}
