#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test against real engines: ctest
# starts a throwaway PostgreSQL cluster and a throwaway Firebird server, each on a free
# loopback port (and removes them at the end); the tests make their Firebird files
# through the embedded engine and reach them through that server as well.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"${JOBS:-$(nproc)}" "$@"
