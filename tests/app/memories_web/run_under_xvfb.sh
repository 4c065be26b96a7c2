#!/usr/bin/env bash
# Runs the web view's tests on a virtual display. Under a heavily loaded machine the web engine's
# start-up has been seen to stall for good before the page loads (no wait of the test returns, so
# the event loop itself is stuck inside the engine). A stalled run is stopped after a minute and
# tried once more; a run that fails any other way fails at once.
set -uo pipefail
xvfb_run=${1:?usage: run_under_xvfb.sh path/to/xvfb-run path/to/app_memories_web_tests}
tests=${2:?usage: run_under_xvfb.sh path/to/xvfb-run path/to/app_memories_web_tests}
for attempt in 1 2; do
  timeout --kill-after=5 60 "$xvfb_run" -a "$tests"
  status=$?
  [ "$status" -ne 124 ] && [ "$status" -ne 137 ] && exit "$status"
  echo "run_under_xvfb.sh: attempt $attempt stalled in the web engine for a minute and was stopped" >&2
done
exit "$status"
