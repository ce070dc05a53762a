#!/usr/bin/env bash
# Builds the tool and its checker, writes the example programs as goto
# binaries, and bounds the maximum probability of one of them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/ensure-packages.sh cmake ninja-build g++ libgtest-dev
build=${BUILD_DIR:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_TESTS=OFF
cmake --build "$build"
out="$build/examples"
mkdir -p "$out"
"$build/bin/make-examples" "$out"
PATH="$PWD/$build/bin:$PATH" "$build/bin/quorvel" "$out/two-dice.gb"
