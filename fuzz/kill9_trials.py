#!/usr/bin/env python3
"""kill -9 at random moments of the game's start-up and of save writes; after every kill,
save.json must exist, be a sound save, and hold the old values or the new ones.

    fuzz/kill9_trials.py [--trials 200] [--build build/release] [--seed 1] [--kind KIND]

Four kinds of trial, in turn (or only --kind):
  start-up   the game starts headless on a partly damaged save (its readable values are kept,
             the file is copied aside and rewritten) and is killed within its first moments;
  writer     build/.../fuzz/save_writer stores level = n, n + 1, ... in a loop and is killed;
  salvage    the same writer, started on a damaged save, so the kill may land in the salvage;
  campaign   the autoplayer plays the campaign headless into an empty data folder and is killed at
             a random moment of it: the save must be one the whole run commits (a level won,
             its coins and claws with it), never a mix of two.
Exit status 0 when every trial passed.
"""
import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DAMAGED = '{"version": 1, "values": {"level": 2, "Coin": "lots"}}'
SOUND = '{"version": 1, "values": {"level": 2}}'


def read_save(path):
    """The values of a sound save file, or a reason it is not one."""
    if not os.path.isfile(path):
        return None, "save.json is missing"
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    try:
        doc = json.loads(text)
    except ValueError as e:
        return None, "not JSON (%s): %r" % (e, text[:80])
    if not isinstance(doc, dict) or doc.get("version") != 1 or not isinstance(doc.get("values"), dict):
        return None, "not a save: %r" % text[:80]
    if not all(isinstance(v, int) for v in doc["values"].values()):
        return None, "values are not whole numbers: %r" % text[:80]
    return doc["values"], text


def startup_seconds(build):
    """How long the game takes from launch to its first frame with a damaged save (the
    median of three runs): start-up kills land anywhere in that span, salvage included."""
    times = []
    for _ in range(3):
        data = tempfile.mkdtemp(prefix="clawward-kill9-")
        try:
            with open(os.path.join(data, "save.json"), "w") as f:
                f.write(DAMAGED)
            begun = time.monotonic()
            subprocess.run([os.path.join(build, "app/clawward"), "--content",
                            os.path.join(ROOT, "content"), "--data-dir", data, "--headless",
                            "--frames", "1"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            times.append(time.monotonic() - begun)
        finally:
            shutil.rmtree(data, ignore_errors=True)
    return sorted(times)[1]


def campaign_command(build, data, seed, verbose=False):
    cmd = [os.path.join(build, "app/clawward"), "--content", os.path.join(ROOT, "content"),
           "--data-dir", data, "--headless", "--campaign", "--seed", str(seed)]
    return cmd + (["--verbose"] if verbose else [])


def campaign_commits(build, seed):
    """The saves a whole campaign commits, in order, and how long it runs. Each is one action of
    the player (a level won; a NEXT LEVEL press that stores coins landed after the win), written
    in one replace: a kill can leave one of them or nothing, never something in between."""
    data = tempfile.mkdtemp(prefix="clawward-kill9-")
    try:
        begun = time.monotonic()
        run = subprocess.run(campaign_command(build, data, seed, verbose=True),
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        seconds = time.monotonic() - begun
    finally:
        shutil.rmtree(data, ignore_errors=True)
    states = []
    for line in run.stderr.splitlines():
        at = line.find("save.json: {")
        if "saved " in line and at >= 0:
            states.append(json.loads(line[at + len("save.json: "):]))
    return states, seconds


def campaign_trial(build, rng, reference):
    whole, seconds = reference
    data = tempfile.mkdtemp(prefix="clawward-kill9-")
    try:
        path = os.path.join(data, "save.json")
        proc = subprocess.Popen(campaign_command(build, data, 1), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(0.0, seconds * 1.1))
        proc.send_signal(signal.SIGKILL)
        proc.wait()
        if not os.path.exists(path):
            return True, "killed before the first commit"
        values, why = read_save(path)
        if values is None:
            return False, why
        if values not in whole:
            return False, "a mix no action commits: %r" % values
        return True, "whole: commit %d of %d" % (whole.index(values) + 1, len(whole))
    finally:
        shutil.rmtree(data, ignore_errors=True)


def trial(kind, build, rng, startup):
    data = tempfile.mkdtemp(prefix="clawward-kill9-")
    try:
        path = os.path.join(data, "save.json")
        start = DAMAGED if kind in ("start-up", "salvage") else SOUND
        with open(path, "w") as f:
            f.write(start)
        if kind == "start-up":
            cmd = [os.path.join(build, "app/clawward"), "--content", os.path.join(ROOT, "content"),
                   "--data-dir", data, "--headless", "--frames", "600"]
            delay = rng.uniform(startup * 0.3, startup * 1.3)  # the salvage comes late in it
        else:
            cmd = [os.path.join(build, "fuzz/save_writer"), data]
            delay = rng.uniform(0.0, 0.02)
        proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        time.sleep(delay)
        proc.send_signal(signal.SIGKILL)
        out, _ = proc.communicate()

        raw = None
        if os.path.isfile(path):
            with open(path, encoding="utf-8", errors="replace") as f:
                raw = f.read()
        if kind != "writer" and raw == start:
            return True, "killed before the damaged file was replaced"
        values, why = read_save(path)
        if values is None:
            return False, why
        if kind == "start-up":
            return values == {"level": 2}, "salvaged: the readable values, rewritten"
        # The writer printed each level before storing it: the file holds the last one printed
        # (its write finished) or the one before (killed while writing it).
        printed = [int(line) for line in out.splitlines() if line.isdigit()]
        last = printed[-1] if printed else 2
        level = values.get("level")
        if level not in (last, last - 1) or set(values) != {"level"}:
            return False, "level %r, but the last write begun was of %d" % (level, last)
        if not printed:
            return True, "killed before the first write"
        return True, ("killed between writes" if level == last else "killed during a write: the old value")
    finally:
        shutil.rmtree(data, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--trials", type=int, default=200)
    parser.add_argument("--build", default=os.path.join(ROOT, "build/release"))
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--verbose", action="store_true", help="count the outcomes of each kind")
    parser.add_argument("--kind", choices=("start-up", "writer", "salvage", "campaign"),
                        help="only this kind of trial")
    args = parser.parse_args()
    for tool in ("app/clawward", "fuzz/save_writer"):
        if not os.access(os.path.join(args.build, tool), os.X_OK):
            sys.exit("error: %s/%s is not built (cmake --build --preset release)" % (args.build, tool))
    rng = random.Random(args.seed)
    startup = startup_seconds(args.build)
    print("start-up to the first frame: %.1f ms" % (startup * 1000))
    kinds = (args.kind,) if args.kind else ("start-up", "writer", "salvage", "campaign")
    reference = None
    if "campaign" in kinds:
        reference = campaign_commits(args.build, 1)
        print("campaign: %d commits in %.1f s" % (len(reference[0]), reference[1]))
    passed, counts, seen = 0, {}, {}
    for i in range(args.trials):
        kind = kinds[i % len(kinds)]
        if kind == "campaign":
            ok, detail = campaign_trial(args.build, rng, reference)
        else:
            ok, detail = trial(kind, args.build, rng, startup)
        outcome = detail if ok else "FAILED"
        seen.setdefault(kind, {}).setdefault(outcome, 0)
        seen[kind][outcome] += 1
        counts.setdefault(kind, [0, 0])[0 if ok else 1] += 1
        if ok:
            passed += 1
        else:
            print("trial %d (%s) FAILED: %s" % (i + 1, kind, detail))
    for kind, (good, bad) in counts.items():
        print("%-9s %d passed, %d failed" % (kind, good, bad))
        if args.verbose:
            for outcome, n in sorted(seen[kind].items()):
                print("    %4d  %s" % (n, outcome))
    print("%d of %d trials left save.json sound and old-or-new" % (passed, args.trials))
    return 0 if passed == args.trials else 1


if __name__ == "__main__":
    sys.exit(main())
