#!/usr/bin/env bash
# Installs what tavro needs, builds everything and runs every test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/build.sh"

cd "$build"
status=0
ctest --output-on-failure --parallel "$jobs" --timeout 900 || status=$?

# CTest counts a test whose sample cases were skipped as passed: say so.
samples="${TAVRO_SAMPLES_DIR:-$(sed -n 's/^TAVRO_SAMPLES_DIR:PATH=//p' CMakeCache.txt)}"
if [ -z "$(find "$samples" -name '*.ofd' -print -quit 2>/dev/null)" ]; then
  echo "note: no OFD samples in $samples: the tests that read them were skipped" \
    "(and counted as passed); see README.md" >&2
fi
exit "$status"
