#!/usr/bin/env bash
# Installs what is missing, builds kivo-game and plays the game from where the last run stopped.
# Any arguments go to `kivo-game play` (see `kivo-game --help`).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
export CCACHE_DIR=${CCACHE_DIR:-$PWD/.cache/ccache}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "${KIVO_JOBS:-$(nproc)}" --target kivo-game >/dev/null
exec ./build/app/kivo-game play "$@"
