#!/usr/bin/env bash
# The main job: builds the plug-in, the engine stand-in and the host, then runs the host.
# With no arguments it runs the demo: a simulated ARRI CAP and RED RCP1 camera on loopback, each
# followed by its Live Link source for ten seconds. Any arguments go to the host instead, e.g.
#   bash Tools/run.sh types
#   bash Tools/run.sh watch --json --seconds 5 --source arri 127.0.0.1:5055,mintreed
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash Tools/install-deps.sh
cmake -S "$root" -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)" --target vantrel-livelink VantrelLiveLink >/dev/null

if [ $# -eq 0 ]; then
  set -- demo
fi
exec build/Binaries/vantrel-livelink "$@"
