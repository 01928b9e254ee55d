#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in the normal build (GCC) and once in
# the address and undefined-behaviour sanitizer build (Clang), so both compilers are covered. Both
# treat warnings as errors and are debug builds of the game (diagnostics in its alerts).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy

# The normal build is optimised like RelWithDebInfo but carries no debug information (the
# sanitizer build below has line tables): on two cores that is a third of its build time. Both
# link with lld. The test programs' own sources are compiled with less optimisation than the game's
# code they test (-Og here, -O0 in the sanitizer build): they are half of what is compiled, and their
# running time does not change.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DHL_WERROR=ON -DHL_DEBUG_BUILD=ON \
  -DHL_TEST_CODE_FLAGS=-Og >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs" --timeout 600)

# The game's code at -O1 with line tables: the sanitized tests run several times faster than with
# it at -O0, and the reports still name file and line.
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DHL_SANITIZE=ON -DHL_WERROR=ON -DHL_DEBUG_BUILD=ON -DHL_BENCH=OFF \
  -DHL_TEST_CODE_FLAGS=-O0 >/dev/null
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/../tests/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs" --timeout 900)
