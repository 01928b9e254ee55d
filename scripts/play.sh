#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Without --server it starts the bundled
# development server on 127.0.0.1 and stops it when the game quits.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The game players get: no debug diagnostics in its alerts.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHL_DEBUG_BUILD=OFF >/dev/null
cmake --build build --target heartline heartline-server
exec ./build/heartline "$@"
