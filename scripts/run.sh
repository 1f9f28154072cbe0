#!/usr/bin/env bash
# Sets up, builds and runs the game on the demo data set. Arguments go to the
# program (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target vantor2 stage_data demo_data
exec build/bin/vantor2 "$@"
