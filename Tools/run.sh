#!/usr/bin/env bash
# The main job: builds the plug-in, the engine stand-in and every program (the host vantrel-livelink and the
# simulated cameras vantrel-simcam), then runs the host.
# With no arguments it runs the demo: a simulated ARRI CAP and RED RCP1 camera on loopback, each
# followed by its Live Link source for ten seconds. Any arguments go to the host instead, e.g.
#   bash Tools/run.sh types
#   bash Tools/run.sh watch --json --seconds 5 --source arri 127.0.0.1:5055,mintreed
# The build is quiet when it succeeds; when it fails, its output (the compiler's errors) is shown.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash Tools/install-deps.sh

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! cmake -S "$root" -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: configuring build/ failed (above)" >&2
  exit 1
fi
if ! cmake --build build --parallel "$(nproc)" --target Programs VantrelLiveLink >"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: the build failed (above)" >&2
  exit 1
fi

rm -f "$log"
trap - EXIT

if [ $# -eq 0 ]; then
  set -- demo
fi
exec build/Binaries/vantrel-livelink "$@"
