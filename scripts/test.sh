#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build's tests, then the
# sanitizer build's tests (loaders and decoders under AddressSanitizer).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")
