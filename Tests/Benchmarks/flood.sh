#!/bin/sh
# Builds the flood bench (RelWithDebInfo, no sanitizers) into BUILD_DIR and runs it: each camera source flooded
# through the host program for the watch's seconds. Extra arguments go to vantrel-floodbench, e.g.
# --kinds rcp2,blackmagic or --seconds 20. See README.md beside this file.
#
#   Tests/Benchmarks/flood.sh [BUILD_DIR [FLOODBENCH_ARGS...]]   (BUILD_DIR defaults to build-bench)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=${1:-$repo/build-bench}
if [ $# -gt 0 ]; then shift; fi

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVANTREL_BENCHMARKS=ON -DVANTREL_SANITIZE= -DVANTREL_FUZZ=OFF >/dev/null
cmake --build "$build" --target vantrel-floodbench vantrel-simcam vantrel-livelink
"$build/Binaries/vantrel-floodbench" "$@"
