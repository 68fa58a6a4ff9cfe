#!/usr/bin/env bash
# exports_test.sh LIBRARY MAP - the optimizer library exports exactly the
# names its version script lists.
set -euo pipefail
lib="$1"
map="$2"
expected=$(sed -n 's/^ *\([a-z_]*\);$/\1/p' "$map" | sort)
actual=$(nm -D --defined-only "$lib" | awk '{ print $3 }' | sort)
if [ "$expected" != "$actual" ]; then
  diff <(echo "$expected") <(echo "$actual") >&2 || true
  echo "1 failed" >&2
  exit 1
fi
echo "exports ok: $(echo "$actual" | wc -l) names"
