#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test against real engines: ctest
# starts a throwaway PostgreSQL cluster on a free loopback port (and removes it at the
# end) and the tests make their Firebird files through the embedded engine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"${JOBS:-$(nproc)}" "$@"
