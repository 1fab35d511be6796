#!/usr/bin/env bash
# Installs what tavro needs, builds it (only what changed) and starts it on
# FILE, or on a small sample document the project makes itself.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Only the program, the SM2 library it loads and the sample maker: the
# tests and benchmarks are test.sh's.
build_targets=(tavro sm2 tavro-make-sample)
. "$root/scripts/build.sh"

file="${1:-}"
if [ -z "$file" ]; then
  file="$build/sample/tavro-sample.ofd"
  if [ ! -s "$file" ]; then
    mkdir -p "$(dirname "$file")"
    "$build/bin/tavro-make-sample" "$file"
  fi
fi

exec "$build/bin/tavro" "$file"
