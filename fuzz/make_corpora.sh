#!/usr/bin/env bash
# Seeds fuzz/corpus/ from the shipped content and the test fixtures (run again after the
# content changes; the committed corpora are what CI's short fuzz runs start from).
set -euo pipefail
cd "$(dirname "$0")/.."
out=fuzz/corpus
rm -rf "$out"
mkdir -p "$out/content_file" "$out/content_folder" "$out/save_reader" "$out/replay_reader"

# One file each: every content file of the game and of the fixtures.
find content tests/fixtures -name '*.json' | sort | while read -r f; do
  cp "$f" "$out/content_file/$(echo "$f" | tr '/' '_')"
done

# Whole folders, packed as "=== PATH" sections: the small fixture, a minimal build, and one
# that reaches out through links.
pack() {  # pack DIR: every file under DIR as a section
  (cd "$1" && find . -type f | sort | sed 's|^\./||' | while read -r f; do
    echo "=== $f"
    cat "$f"
    echo
  done)
}
pack tests/fixtures/ui_demo > "$out/content_folder/ui_demo"
cat > "$out/content_folder/minimal" <<'PACK'
=== build.json
{"scenes": ["scenes/loading.json", "scenes/level1.json"], "project": "assets/project.json"}
=== assets/project.json
{"type": "ProjectSettings", "layers": ["Default", "", "", "", "Water", "UI", "Enemy", "Player"]}
=== scenes/loading.json
{"objects": [{"name": "A", "children": [{"name": "B", "position": [1, 2, 3]}]}]}
=== scenes/level1.json
{"objects": [{"template": "templates/t.json", "overrides": [{"name": "C"}]}]}
=== templates/t.json
{"name": "T", "layer": "Enemy", "children": [{"name": "U"}]}
PACK
cat > "$out/content_folder/links" <<'PACK'
=== build.json
{"scenes": ["scenes/a.json", "scenes/b.json"]}
=== scenes/a.json
{"objects": [{"template": "templates/link.json"}]}
=== scenes/b.json -> a.json
=== templates/link.json -> ../../outside.json
=== templates/dir -> ..
PACK

printf '%s' '{"version": 1, "values": {"Coin": 120, "level": 3}}' > "$out/save_reader/sound"
printf '%s' '{"version": 1, "values": {"level": 3, "Coin": "lots", "a": 1.5}}' > "$out/save_reader/damaged"
printf '%s' '{"version": 2, "values": {"level": 30}}' > "$out/save_reader/newer"
printf '%s' '{"version": 1, "values": {"level": 3, "Co' > "$out/save_reader/truncated"
printf '%s' '' > "$out/save_reader/empty"

# Replays: the golden one, and a short sound one with every kind of input call.
cp tests/golden/level1_replay.json "$out/replay_reader/golden"
cat > "$out/replay_reader/calls" <<'REPLAY'
{"format":"clawward-replay","formatVersion":1,"version":"0.1","contentHash":"0","seed":1,
 "level":1,"screen":[540,960],"save":{"Coin":3},"frames":3,"steps":[[2,0.0166667],[1,0.05]],
 "finalStateHash":"0","input":[[0,"down",1,2],[0,"move",3,4],[1,"up",3,4],[1,"keyDown","W"],
 [2,"keyUp","W"],[2,"releaseAll"]]}
REPLAY
echo "seeded: $(ls "$out/content_file" | wc -l) files, $(ls "$out/content_folder" | wc -l) folders, $(ls "$out/save_reader" | wc -l) saves, $(ls "$out/replay_reader" | wc -l) replays"
