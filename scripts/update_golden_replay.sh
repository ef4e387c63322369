#!/usr/bin/env bash
# Records the golden replay of level 1 again: the scripted player's run from an empty save with
# seed 1, written with the hash of its final state. Run it when a change of behaviour or content
# changes how level 1 plays, and commit the new file with that change, saying why in the message.
#   scripts/update_golden_replay.sh [build/release/app/clawward]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$root/build/release/app/clawward}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$exe" --content "$root/content" --data-dir "$data" --headless --level 1 --autothrow --seed 1 \
  --record "$root/tests/golden/level1_replay.json" >/dev/null
"$exe" --content "$root/content" --headless --replay "$root/tests/golden/level1_replay.json" | grep -E "^replay|error"
