#!/usr/bin/env bash
# Sets up, builds and runs the game on the demo data set. Arguments go to the
# program (see --help). Purchases go to the simulated store (no money changes
# hands); its mode is said below and set with --store MODE.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target vantor2 stage_data demo_data
store="ask (the default in a window)"
previous=""
for arg in "$@"; do
    [[ "$previous" == "--store" ]] && store="$arg"
    [[ "$arg" == "--headless" && "$store" == ask* ]] && store="decline (the headless default)"
    previous="$arg"
done
echo "run.sh: the simulated store answers purchases: $store; the products come from pay.kv.txt in the data database"
exec build/bin/vantor2 "$@"
