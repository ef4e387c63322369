#!/usr/bin/env bash
# CI's short fuzz run: each target for a fixed budget from its committed corpus (new inputs go to
# a scratch folder, not into the repository). Fails on any crash, leak, sanitizer report or hang.
#   fuzz/smoke.sh [SECONDS_PER_TARGET]   (default 20; build first: cmake --build --preset fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in content_file content_folder save_reader replay_reader; do
  mkdir -p "$scratch/$target"
  echo "fuzz_$target: ${seconds} s"
  # Crash files are written to the scratch folder; the log says where, and what failed.
  if ! (cd "$scratch" && "$OLDPWD/build/fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" \
          -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$scratch/$target" \
          "$OLDPWD/fuzz/corpus/$target" >"$scratch/$target.log" 2>&1); then
    tail -n 60 "$scratch/$target.log"
    echo "error: fuzz_$target failed" >&2
    exit 1
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$scratch/$target.log" | sed 's/^/  /'
done
