#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in the demo folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/setup.sh" packages.txt
BUILD_TYPE=Release bash "$top/tools/build.sh" "$top/build" -DVAVEDODOV_TESTS=OFF
cd "$top/demo"
exec "$top/build/shell/vavedodov"
