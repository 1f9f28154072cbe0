#!/usr/bin/env bash
# Sets up, builds and runs every test:
#   1. the sanitizer build (clang, AddressSanitizer + UBSan): the decoders' and
#      loaders' test programs, then every fuzz target for a bounded time;
#   2. the normal build: every test through CTest.
# FUZZ_SECONDS (default 10) bounds each fuzz run; SKIP_SANITIZERS=1 skips step 1.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-10}

# The normal build first: a compile error shows up quickest there.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"

if [ "${SKIP_SANITIZERS:-0}" != 1 ]; then
  sanitized_tests=(test_engine_base test_engine_platform test_engine_renderer test_game_base test_tools test_game_data)
  CC=clang CXX=clang++ cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVANTOR_FUZZ=ON -DVANTOR_BENCH=OFF -DFUZZ_SECONDS="$fuzz_seconds" >/dev/null
  targets=()
  for t in "${sanitized_tests[@]}"; do
    if cmake --build build-san --target help | grep -q "^$t:"; then targets+=("$t"); fi
  done
  mapfile -t fuzzers < <(cmake --build build-san --target help | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\):.*/\1/p' | grep -v '^fuzz_run_')
  # The programs some tests run as child processes are built too.
  cmake --build build-san -j "$jobs" --target vantor2 vantor2-resdb "${targets[@]}" "${fuzzers[@]}"

  # Mesa and SDL keep allocations until exit; leaks are not what this pass looks for.
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
  for t in "${targets[@]}"; do
    echo "== sanitizer: $t"
    build-san/bin/"$t" --gtest_brief=1
  done

  # fuzz_run_<name> runs one target over a copy of its seed corpus.
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  for f in "${fuzzers[@]}"; do
    echo "== fuzz: ${f#fuzz_} for ${fuzz_seconds}s"
    cmake --build build-san --target "fuzz_run_${f#fuzz_}" >"$log" 2>&1 || { tail -50 "$log"; exit 1; }
  done
fi

(cd build && ctest --output-on-failure -j "$jobs")
