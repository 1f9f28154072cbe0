#!/usr/bin/env bash
# Sets up, builds and runs every test, in this order:
#   1. the normal build (build/, gcc, unity): the programs, tools, benchmarks
#      and data the README names, and the checks that run them as built
#      (layering, the demo data check, a headless run of the game, and every
#      fuzz target compiled into vantor2-fuzzreplay, which replays its seeds
#      and reproducers once);
#   2. the AddressSanitizer + LeakSanitizer + UBSan build (build-san/, clang,
#      unity build, line tables only): every test program, built only here,
#      and every CTest entry, then every fuzz target (its reproducers once,
#      then FUZZ_SECONDS of fuzzing) under a low allocation limit;
#   3. the ThreadSanitizer build (build-tsan/, clang, as 2): the CTest
#      entries labelled "threads", with scripts/tsan.supp for the libraries'
#      own races.
# The ThreadSanitizer build makes only the programs its entries run. Every
# stage prints its wall time and its CPU time (user + system, children
# included); the list is kept in build/test-times.txt.
# FUZZ_SECONDS (default 1) bounds each fuzz run; JOBS (default: all cores)
# bounds parallel work; SKIP_SANITIZERS=1 skips stages 2 and 3 and builds
# and runs the test programs in the normal build instead.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}
fuzz_seconds=${FUZZ_SECONDS:-1}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p build
: >"$work/times"

# Sets cpu to the children's CPU seconds so far (user + system). The shell's
# own times builtin counts them, so it must not run in a subshell.
cpu_now() {
  times >"$work/cpu"
  cpu=$(awk 'END { n = 0; for (i = 1; i <= 2; i++) { split($i, t, "m"); sub("s", "", t[2]); n += t[1] * 60 + t[2] }
                   printf "%.1f", n }' "$work/cpu")
}

quietly() { "$@" >/dev/null; }

# stage NAME COMMAND...: runs the command and reports what it cost.
stage() {
  local name=$1 wall=$SECONDS before cpu
  shift
  cpu_now
  before=$cpu
  echo "== $name"
  "$@"
  wall=$((SECONDS - wall))
  cpu_now
  cpu=$(awk -v a="$before" -v b="$cpu" 'BEGIN { printf "%.0f", b - a }')
  printf '== %s: %ds wall, %ss CPU\n' "$name" "$wall" "$cpu"
  printf '%-28s %6ss wall %7ss CPU\n' "$name" "$wall" "$cpu" >>"$work/times"
}

# parallel NAME=COMMAND...: runs the commands, at most $jobs at a time, each
# with its own log, which is shown when the command fails.
parallel() {
  local -A names=() started=()
  local entry name running=0 failed=0
  reap() {
    local pid status=0
    wait -n -p pid || status=$?
    running=$((running - 1))
    local name=${names[$pid]} took=$((SECONDS - ${started[$pid]}))
    if ((status)); then
      echo "   FAILED $name (${took}s), exit $status:"
      tail -n 80 "$work/$name.log"
      failed=1
    else
      echo "   passed $name (${took}s)"
    fi
  }
  for entry in "$@"; do
    name=${entry%%=*}
    while ((running >= jobs)); do reap; done
    bash -c "${entry#*=}" >"$work/$name.log" 2>&1 &
    names[$!]=$name
    started[$!]=$SECONDS
    running=$((running + 1))
  done
  while ((running > 0)); do reap; done
  return "$failed"
}

stage setup scripts/setup.sh

# Every build here is a unity build (eight files per unit), with line tables
# only: on a cold 2-core machine fuller debug information and parsing the same
# headers once per file were three quarters of the build time.
unity_flags=(-DCMAKE_UNITY_BUILD=ON)

# The normal build first: a compile error shows up quickest there. The test
# programs are built once, in the sanitizer build, unless that is skipped.
if [ "${SKIP_SANITIZERS:-0}" = 1 ]; then test_programs=ON; else test_programs=OFF; fi
normal_flags="-O2 -g1 -DNDEBUG"
stage configure quietly cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${unity_flags[@]}" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$normal_flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$normal_flags" \
  -DVANTOR_TEST_PROGRAMS="$test_programs"
stage build cmake --build build -j "$jobs"
stage tests ctest --test-dir build --output-on-failure -j "$jobs"

if [ "${SKIP_SANITIZERS:-0}" != 1 ]; then
  # Line tables are all the sanitizers' reports need.
  sanitizer_flags="-O2 -gline-tables-only -DNDEBUG"
  sanitizer_build() {  # sanitizer_build DIR OPTIONS...
    local dir=$1
    shift
    CC=clang CXX=clang++ quietly cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="$sanitizer_flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$sanitizer_flags" \
      "${unity_flags[@]}" -DVANTOR_BENCH=OFF "$@"
  }
  # The ASan pass runs every CTest entry, and nearly every target is a test
  # program, a program or data set a test uses, or a library of theirs: it
  # builds everything (the fuzz targets included, the benchmarks not).
  stage asan-configure sanitizer_build build-san -DVANTOR_FUZZ=ON -DFUZZ_SECONDS="$fuzz_seconds"
  mapfile -t fuzzers < <(cmake --build build-san --target help | sed -n 's/^fuzz_run_\([A-Za-z0-9_]*\):.*/\1/p')
  # The build runs the data tools too: libraries' own leaks are set aside
  # there as in the tests.
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp"
  stage asan-build cmake --build build-san -j "$jobs"

  # A program that ends its GL display unloads Mesa's driver; the sanitizer
  # passes keep it loaded: the leak check would find the blocks only the
  # driver's data pointed at, from a module no suppression can name, and
  # ThreadSanitizer stops when a library its suppressions matched goes away.
  mesa_driver=/usr/lib/$(gcc -print-multiarch)/dri/swrast_dri.so
  [ -f "$mesa_driver" ] || mesa_driver=

  # Leaks count too: what Mesa and SDL keep until exit is still reachable.
  # Libraries' own leaks are set aside by file name in scripts/lsan.supp.
  # An allocation's and a release's stacks are kept five calls deep (thirty
  # by default): enough to name the place, and a tenth of the pass's time.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:malloc_context_size=5 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp"
  stage asan-tests env LD_PRELOAD="$mesa_driver" ctest --test-dir build-san --output-on-failure -j "$jobs"
  runs=()
  for f in "${fuzzers[@]}"; do runs+=("fuzz_$f=cmake --build build-san --target fuzz_run_$f"); done
  stage fuzz parallel "${runs[@]}"
  unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS

  # The test programs labelled "threads": the texture cache's loading
  # thread, the mixer's callbacks, posting to the scheduler from others.
  # Such an entry is named after its program (which brings the programs it
  # starts), so the entries' names are the targets to build.
  stage tsan-configure sanitizer_build build-tsan -DVANTOR_TSAN=ON
  mapfile -t programs < <(ctest --test-dir build-tsan -N -L threads | sed -n 's/^ *Test *#[0-9]*: //p')
  stage tsan-build cmake --build build-tsan -j "$jobs" --target "${programs[@]}"
  export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp halt_on_error=1 second_deadlock_stack=1"
  stage tsan-tests env LD_PRELOAD="$mesa_driver" ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L threads
fi

cp "$work/times" build/test-times.txt
echo "== times"
cat build/test-times.txt
