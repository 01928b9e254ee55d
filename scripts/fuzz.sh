#!/usr/bin/env bash
# Builds the fuzz targets with Clang and libFuzzer (with the address and undefined-behaviour
# sanitizers) and runs each for the given time, starting from its seed corpus. New inputs go to a
# scratch folder (copy the ones worth keeping into fuzz/corpus/<target>/); crashes are written to
# build-fuzz/crashes/.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     (default 60 s each, every target)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(script save envelope resources server_requests); fi

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DHL_FUZZ=ON -DHL_SANITIZE=ON -DHL_BENCH=OFF -DHL_WERROR=OFF >/dev/null
cmake --build build-fuzz -j "${HL_FUZZ_JOBS:-$(nproc)}" --target $(printf 'fuzz_%s ' "${targets[@]}")
mkdir -p build-fuzz/crashes
export SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=0
for t in "${targets[@]}"; do
  work=$(mktemp -d)
  cp -r "fuzz/corpus/$t/." "$work/"
  echo "== $t: ${seconds}s"
  build-fuzz/fuzz/fuzz_$t -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix=build-fuzz/crashes/"$t"- "$work" 2>&1 |
    grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::average_exec_per_sec|stat::new_units_added|.*cov:)' | tail -4
  rm -rf "$work"
done
