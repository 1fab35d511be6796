#!/usr/bin/env bash
# Installs the dependencies and builds tavro into $TAVRO_BUILD_DIR (default:
# build/ in the source tree). Sourced by run.sh and test.sh, which set
# build_targets first (empty: everything).
#
# TAVRO_JOBS: how many compile jobs run at once (default: every core).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${TAVRO_BUILD_DIR:-$root/build}"
jobs="${TAVRO_JOBS:-$(nproc 2>/dev/null || echo 2)}"
build_targets=("${build_targets[@]+"${build_targets[@]}"}")

bash "$root/scripts/install-deps.sh"

# Configured whenever the folder holds no generated build files: a first
# configure that failed leaves a cache behind but no build.ninja/Makefile,
# and must be tried again. Afterwards the build re-runs CMake itself when a
# CMakeLists changes, so an unchanged tree builds nothing.
# The build reaches the sources through the link s in the build folder: the
# compile commands then name every file by a path within the build folder,
# which ccache writes relative to it (its shortest path to the file), so a
# build of the same sources in a fresh folder anywhere finds its objects in
# the cache. Made on every run: a folder reused for another clone builds
# that clone.
mkdir -p "$build"
ln -sfn "$root" "$build/s"
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  args=(-S "$build/s" -B "$build" -DCMAKE_BUILD_TYPE=Release)
  command -v ninja >/dev/null 2>&1 && args+=(-G Ninja)
  # A generator other than the one a failed configure chose is refused by
  # CMake: start such a folder afresh.
  rm -f "$build/CMakeCache.txt"
  cmake "${args[@]}" >/dev/null
fi

target_args=()
for t in "${build_targets[@]+"${build_targets[@]}"}"; do
  target_args+=(--target "$t")
done
cmake --build "$build" --parallel "$jobs" "${target_args[@]+"${target_args[@]}"}"
