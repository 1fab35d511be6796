#!/usr/bin/env bash
# Installs the dependencies and builds tavro into $TAVRO_BUILD_DIR (default:
# build/ in the source tree). Sourced by run.sh and test.sh.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${TAVRO_BUILD_DIR:-$root/build}"
jobs=$(nproc 2>/dev/null || echo 2)

bash "$root/scripts/install-deps.sh"

# Configured once; later the build itself re-runs CMake when a CMakeLists
# changes, so an unchanged tree builds nothing.
if [ ! -f "$build/CMakeCache.txt" ]; then
  args=(-S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo)
  command -v ninja >/dev/null 2>&1 && args+=(-G Ninja)
  cmake "${args[@]}" >/dev/null
fi
cmake --build "$build" --parallel "$jobs"
