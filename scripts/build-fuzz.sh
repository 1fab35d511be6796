#!/usr/bin/env bash
# Builds (does not run) every libFuzzer harness of tests/fuzz in a clang
# configure of its own, $TAVRO_FUZZ_BUILD_DIR (default: build-fuzz/ in the
# source tree), so that a harness cannot stop building unnoticed. Only the
# harnesses and the libraries they link are built; ccache keeps a rebuild
# small. Without clang it says so and succeeds.
#
# --all builds everything in that tree instead: the program, every test and
# every tool, all with the address and undefined-behaviour sanitizers (run a
# test from its bin/ folder, or ctest there).
#
# TAVRO_JOBS: how many compile jobs run at once (default: every core).
# TAVRO_FUZZ_BUILD_TYPE: the CMake build type (default RelWithDebInfo, for
# fuzzing; "None" compiles without optimisation or debug information, the
# quickest check that everything still builds).
# TAVRO_FUZZ_LIBRARIES_FROM: an ordinary build folder (its libraries built)
# whose libraries the harnesses link as they are: only the harnesses are
# compiled, a check that they still build. Unset, every library is compiled
# again for the fuzzer's coverage, as fuzzing needs.
set -euo pipefail
everything=0
case "${1:-}" in
  "") ;;
  --all) everything=1 ;;
  *) echo "usage: scripts/build-fuzz.sh [--all]" >&2; exit 2 ;;
esac
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${TAVRO_FUZZ_BUILD_DIR:-$root/build-fuzz}"
build_type="${TAVRO_FUZZ_BUILD_TYPE:-RelWithDebInfo}"
jobs="${TAVRO_JOBS:-$(nproc 2>/dev/null || echo 2)}"

if ! command -v clang >/dev/null 2>&1 || ! command -v clang++ >/dev/null 2>&1; then
  echo "build-fuzz: no clang, the fuzz harnesses are not built"
  exit 0
fi
# Through the link s in the build folder, as scripts/build.sh does, so that
# a fresh folder finds its objects in the compiler cache.
mkdir -p "$build"
ln -sfn "$root" "$build/s"
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  args=(-S "$build/s" -B "$build" -DCMAKE_BUILD_TYPE="$build_type" -DTAVRO_BUILD_FUZZ=ON)
  if [ -n "${TAVRO_FUZZ_LIBRARIES_FROM:-}" ]; then
    args+=(-DTAVRO_FUZZ_LIBRARIES_FROM="$TAVRO_FUZZ_LIBRARIES_FROM")
  fi
  command -v ninja >/dev/null 2>&1 && args+=(-G Ninja)
  rm -f "$build/CMakeCache.txt"
  CC=clang CXX=clang++ cmake "${args[@]}" >/dev/null
fi
# Every harness the configure knows: one executable per fuzz_*.cpp.
targets=()
if [ "$everything" -eq 0 ]; then
  for source in "$root"/tests/fuzz/fuzz_*.cpp; do
    targets+=(--target "$(basename "$source" .cpp)")
  done
fi
cmake --build "$build" --parallel "$jobs" "${targets[@]+"${targets[@]}"}"
