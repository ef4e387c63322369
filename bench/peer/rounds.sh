#!/usr/bin/env bash
# Interleaved rounds of the walking crowd at 300, 1 000, 3 000 and 10 000: each build's
# bench_game, then the peer, size by size, on one core (CORE, default the last one), so that all
# of them see the same load. Prints one line per run: round, size, who, median frame in µs.
#   bench/peer/rounds.sh ROUNDS BUILD_DIR [BUILD_DIR...]
set -euo pipefail
rounds=${1:?rounds}
shift
here=$(cd "$(dirname "$0")" && pwd)
core=${CORE:-$(($(nproc) - 1))}
builds=()
for b in "$@"; do builds+=("$(cd "$b" && pwd)"); done
for round in $(seq "$rounds"); do
  for n in 300 1000 3000 10000; do
    for b in "${builds[@]}"; do
      us=$(taskset -c "$core" "$b/bench/bench_game" --benchmark_filter="WalkingZombies/zombies:$n/" \
        2>/dev/null | grep -o "median_us=[0-9.k]*" | sed 's/median_us=//')
      echo "$round $n $b $us"
    done
    ms=$(cd "$here" && taskset -c "$core" godot3-server --path . --fixed-fps 60 -s crowd.gd "n=$n" \
      2>/dev/null | grep -o "median_ms=[0-9.]*" | sed 's/median_ms=//')
    echo "$round $n peer $(awk -v ms="$ms" 'BEGIN { print ms * 1000 }')"
  done
done
