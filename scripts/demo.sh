#!/usr/bin/env bash
# Builds the tool and runs its main job on a shipped example.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/ensure-packages.sh cmake ninja-build g++ libgtest-dev
build=${BUILD_DIR:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_TESTS=OFF
cmake --build "$build"
if [ -x "$build/bin/quorvel" ] && [ -x "$build/bin/make-examples" ]; then
  out="$build/examples"
  mkdir -p "$out"
  "$build/bin/make-examples" "$out"
  PATH="$PWD/$build/bin:$PATH" "$build/bin/quorvel" "$out/coin-third.gb"
else
  echo "built; the quorvel program is not part of this build yet"
fi
