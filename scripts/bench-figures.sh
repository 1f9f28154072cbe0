#!/usr/bin/env bash
# Runs every benchmark once, on the same cores, and writes what they printed
# into bench/README.md between its "figures" markers, with the commit, the
# cores and the load, so that every figure there comes from one run of one
# commit, and before them every figure that has a goal beside its goal,
# each one that misses it flagged (with why, where that is known). Takes
# about ten minutes on four cores of a loaded machine; one command, after a
# build:
#   scripts/bench-figures.sh [BUILD_DIR]     (default: build)
# CORES (default 0,1) are the cores the programs are pinned to.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build}/bin
cores=${CORES:-0,1}
readme=bench/README.md
out=$(mktemp)
trap 'rm -f "$out" "$out.new" "$out.script" "$out.head" "$out.goals"' EXIT

[ -x "$bin/bench_level" ] || { echo "bench-figures: no benchmarks in $bin (build first)" >&2; exit 1; }
grep -q '^<!-- figures: begin -->$' "$readme" || { echo "bench-figures: $readme has no figures markers" >&2; exit 1; }

commit=$(git rev-parse --short HEAD)
git diff --quiet HEAD -- . ':!bench/README.md' || commit="$commit with uncommitted changes"
load() { cut -d' ' -f1-3 /proc/loadavg; }

# run TITLE COMMAND...: one program's output, as it printed it (with KEEP
# set, only its lines that match KEEP).
run() {
  local title=$1
  shift
  echo "running $title" >&2
  {
    printf '### %s\n\n`%s` (load %s)\n\n```\n' "$title" "$*" "$(load)"
    taskset -c "$cores" "$@" 2>&1 | grep -v -e '^\*\*\*WARNING\*\*\*' -e '^Running ' -e '^Run on ' -e '^CPU Caches' \
      -e '^  L[0-9] ' -e '^Load Average' -e '^-*$' | grep -e "${KEEP:-}" || true
    printf '```\n\n'
  } >>"$out"
}

gbench() {  # gbench NAME MIN_TIME [ARGS...]
  local name=$1 min=$2
  shift 2
  KEEP='^BM_\|^Benchmark ' run "bench_$name" "$bin/bench_$name" --benchmark_min_time="$min" "$@"
}

{
  echo '<!-- figures: begin -->'
  echo '## Figures'
  echo
  echo "Written by \`scripts/bench-figures.sh\` from one run of commit $commit on $(date -u +%Y-%m-%d):"
  echo "$(nproc --all) cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')), the programs pinned to"
  echo "cores $cores, load average $(load) at the start. Google Benchmark's *Time* is the wall clock, *CPU* the"
  echo "main thread's (the rasteriser's threads are not in it); a name ending in \`manual_time\` is timed by"
  echo "the benchmark itself, and then only its *Time* is the figure."
  echo
} >"$out.head"
: >"$out"

run "bench_sprites" "$bin/bench_sprites" --sprites 5000 --headless --frames 300
run "bench_sprites, engine CPU per sprite" "$bin/bench_sprites" --sprites 10000 --cpu --headless --filter nearest --frames 150
run "bench_floor" "$bin/bench_floor" --sprites 5000 --headless --frames 300
run "bench_floor, depth and stencil" "$bin/bench_floor" --sprites 5000 --headless --frames 300 --depth
run "bench_pacing" "$bin/bench_pacing" --headless
run "bench_pacing, a tick every refresh" "$bin/bench_pacing" --headless --form refresh
KEEP='^stats:' run "vantor2's own pacing" "$bin/vantor2" --headless --level camp --frames 400 --stats \
  --data "${1:-build}/data" --save-dir "$(mktemp -d)"
# The start-up: CPU from launch to the main menu's first frame under --turbo,
# three times with every frame drawn into one pixel (the work, without the
# rasteriser's cost of the logo's frames), once drawn whole.
data=${1:-build}/data
menu=$("$bin/vantor2" --headless --turbo --trace-states --frames 400 --data "$data" --save-dir "$(mktemp -d)" 2>/dev/null |
  awk '$1 == "state" && $2 == 5 && !menu { menu = $4 + 2 } END { if (menu) print menu }')
[ -n "$menu" ] || { echo "bench-figures: the start-up never reached the main menu" >&2; exit 1; }
: >"$out.script"
startup() {  # startup ARGS...: one launch to the menu, its CPU and wall time
  taskset -c "$cores" /usr/bin/time -f "%U s user + %S s system, %e s wall" "$bin/vantor2" --headless --turbo \
    --frames "$menu" --data "$data" --save-dir "$(mktemp -d)" "$@" 2>&1 >/dev/null | tail -n 1
}
{
  printf '### start-up work\n\n`vantor2 --headless --turbo --frames %s` (the main menu'"'"'s first frame; load %s)\n\n```\n' \
    "$menu" "$(load)"
  for i in 1 2 3; do echo "drawn into one pixel: $(startup --input-script "$out.script" --shots "$(mktemp -d)" --draw-shots-only)"; done
  echo "drawn whole: $(startup)"
  printf '```\n\n'
} >>"$out"
# Turbo against pacing: the same 2,000 frames of a level (the camp) and of
# the hub (the town), paced and under --turbo, each with its longest tick
# and the process's peak RSS.
levelrun() {  # levelrun LABEL ARGS...: "LABEL: longest T ms, peak RSS M MB (...)"
  local label=$1 err saves stats
  shift
  err=$(mktemp)
  saves=$(mktemp -d)
  stats=$(taskset -c "$cores" /usr/bin/time -v "$bin/vantor2" --headless --stats --data "$data" --save-dir "$saves" "$@" \
    2>"$err" | sed -n 's/^stats: //p')
  awk -v label="$label" -v stats="$stats" '/Maximum resident set size/ { rss = $NF / 1024 }
    END { longest = stats; sub(/.*longest /, "", longest); sub(/ ms.*/, "", longest)
          printf "%s: longest tick %s ms, peak RSS %.0f MB (%s)\n", label, longest, rss, stats }' "$err"
  rm -rf "$err" "$saves"
}
echo "running vantor2 paced and under --turbo" >&2
{
  printf '### vantor2 paced and under --turbo\n\n`vantor2 --headless [--turbo] --level L --frames 2000 --stats` under `/usr/bin/time -v` (load %s)\n\n```\n' "$(load)"
  for level in camp town; do
    levelrun "$level, paced" --level "$level" --frames 2000
    levelrun "$level, turbo" --turbo --level "$level" --frames 2000
  done
  printf '```\n\n'
} >>"$out"
gbench scheduler 0.5
gbench nodes 0.5
gbench actions 0.5
gbench renderer 0.5
gbench resdb 1 --benchmark_repetitions=3
gbench gamedata 0.5
gbench demodata 0.5
gbench goodsrecords 0.5
gbench animation 0.5
gbench labels 0.5
gbench skeleton 0.5
gbench texture_decoders 0.5
gbench wiki 0.5
gbench objects 0.5
gbench frame_logic 0.5
gbench screens 0.3
gbench level 2

echo "load average $(load) at the end." >>"$out"
echo '<!-- figures: end -->' >>"$out"

# The goals, as bench/README.md and the sources give them: section ;;
# figure ;; measure ;; at most ;; unit ;; why (scripts/bench-goals.awk).
cat >"$out.goals" <<'GOALS'
start-up work;;.;;startup;;0.3;;s;;most of it is Mesa's (the driver and LLVM loaded, the 21 built-in programs compiled, the first frames' draw states JIT-compiled) and the kernel's (page faults, file reads, the fresh save database's syncs); the game's and engine's own functions are a few per cent of the samples
vantor2 paced and under --turbo;;.;;rss;;1.1;;x;;
vantor2 paced and under --turbo;;.;;tick;;1.5;;x;;
bench_resdb;;^BM_EncipheredToClearRatio_mean$;;ratio;;1.3;;x;;
bench_resdb;;^BM_EncipheredToClearRatio_FirstReads_mean$;;ratio;;1.3;;x;;
bench_demodata;;^BM_(LoadDemoTablesFromMemory|ReadAndLoadDemoTablesFromTheDatabase)$;;time;;100;;ms;;
bench_demodata;;^BM_BuildDemoRecordLists$;;time;;5;;ms;;
bench_goodsrecords;;^BM_GoodsLoadTablesDemo$;;time;;5;;ms;;
bench_skeleton;;^BM_Skeleton30Frame/draw:1$;;time;;0.2;;ms;;
bench_frame_logic;;^BM_IdleFrame$;;allocations;;0;;;;
bench_screens;;^BM_(GoodsScreenFirstFrame|GoodsCountFirstFrame|DungeonSelection12Entries|ScreenFirstFrame|Store30GiftPacks)([/]|$);;time;;100;;ms;;most of a first frame is drawing and reading back the whole 1280 x 720 frame
bench_screens;;^BM_StoreTabSwitch$;;time;;30;;ms;;
bench_level;;^BM_Level;;time;;5;;ms;;
bench_level;;^BM_LevelFrameFight/kills:0/;;allocs/frame;;0;;;;
bench_level;;^BM_LevelFrameFight/kills:1/;;allocs/later kill;;0;;;;what a level makes ahead for its kills is used up or a pool grows (NOTES.md)
GOALS
awk -f scripts/bench-goals.awk "$out.goals" "$out" >"$out.new"
cat "$out.head" "$out.new" "$out" >"$out.goals"
mv "$out.goals" "$out"

awk -v figures="$out" '
  /^<!-- figures: begin -->$/ { while ((getline line < figures) > 0) print line; skip = 1; next }
  /^<!-- figures: end -->$/ { skip = 0; next }
  !skip' "$readme" >"$out.new"
mv "$out.new" "$readme"
echo "bench-figures: $readme written" >&2
