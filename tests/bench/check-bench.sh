#!/usr/bin/env bash
# Runs every benchmark once (but those of 1,000- and 10,000-line orders) on a
# small practice on the test run's server, and checks that zel-bench ends as
# cleanly as it runs: status 0 and nothing from Qt about objects left to the
# end of the process, as windows kept for the whole run would be.
#
#   check-bench.sh BUILD_DIR
set -euo pipefail
BUILD="$1"
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
DB=zel_test_bench
fail() { echo "FAIL: $*" >&2; exit 1; }

SQL=(mariadb --no-defaults --socket="$ZEL_TEST_SOCKET" -uzel -pzel)
"${SQL[@]}" -e "DROP DATABASE IF EXISTS \`$DB\`; CREATE DATABASE \`$DB\` CHARACTER SET utf8mb4"
"${SQL[@]}" "$DB" <"$ROOT/db/schema.sql"
URL="mysql://zel:zel@localhost/$DB?socket=$ZEL_TEST_SOCKET"
"$BUILD/bench/zel-bench-generate" --database "$URL" --orders 300 --lines-per-order 3 \
  --products 60 >/dev/null || fail "zel-bench-generate"

OUT="$(mktemp)"
trap 'rm -f "$OUT"' EXIT
status=0
ZEL_BENCH_DATABASE="$URL" QT_QPA_PLATFORM=offscreen "$BUILD/bench/zel-bench" \
  --benchmark_filter=-/1000 --benchmark_min_time=0.0001 >"$OUT" 2>&1 || status=$?
cat "$OUT"
[ "$status" = 0 ] || fail "zel-bench ended with status $status"
grep -q 'BM_OpenOrderInWindow/10/' "$OUT" || fail "the order window's benchmark did not run"
grep -q 'BM_FindBySingleDate' "$OUT" || fail "the order finder's benchmark did not run"
if grep -E 'QBasicTimer|QObject::|QWidget: Must|destroyed' "$OUT"; then
  fail "Qt objects outlived the application object"
fi
echo "zel-bench ended cleanly"
