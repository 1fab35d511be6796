#!/usr/bin/env bash
# Installs what tavro needs, builds everything and runs every test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/build.sh"

cd "$build"
ctest --output-on-failure --parallel "$jobs" --timeout 900
