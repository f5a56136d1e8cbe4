#!/usr/bin/env bash
# Installs what is missing, builds the program (not its tests and benchmarks: the test
# command builds those) and starts the workbench.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"${JOBS:-$(nproc)}" --target workbench
exec ./build/workbench "$@"
