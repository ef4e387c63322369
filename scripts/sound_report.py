#!/usr/bin/env python3
"""Loudness figures of a recorded run (clawward --offscreen --record-audio PATH):

  scripts/sound_report.py run.wav

prints the whole mix's RMS and peak in dBFS, samples at full scale (clipped), the share of
100 ms windows that are exact digital silence, the longest stretch of exact silence, and the
spread of the windows' RMS. Plain Python, no packages: a level's recording is read in a few
seconds."""
import array
import math
import sys
import wave

WINDOW_SECONDS = 0.1


def db(x):
    return 20 * math.log10(x) if x > 0 else float("-inf")


def main(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            sys.exit(f"error: {path}: only 16-bit WAV files are read")
        rate, channels = w.getframerate(), w.getnchannels()
        samples = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder != "little":
        samples.byteswap()
    frames = len(samples) // channels
    if frames == 0:
        sys.exit(f"error: {path}: no sound in the file")
    window = int(rate * WINDOW_SECONDS) * channels
    full = 32767 / 32768
    total_energy = 0.0
    peak = 0
    clipped = 0
    window_rms = []
    silent_windows = 0
    longest_silence = run = 0
    for start in range(0, len(samples), window):
        chunk = samples[start:start + window]
        energy = sum(v * v for v in chunk)
        total_energy += energy
        top = max(max(chunk), -min(chunk))
        peak = max(peak, top)
        clipped += chunk.count(32767) + chunk.count(-32768)
        window_rms.append(math.sqrt(energy / len(chunk)) / 32768)
        if top == 0:
            silent_windows += 1
            run += len(chunk)
            longest_silence = max(longest_silence, run)
            continue
        # Exact silence runs across window edges: count it sample by sample where it starts or
        # ends inside this window.
        for v in chunk:
            if v == 0:
                run += 1
                longest_silence = max(longest_silence, run)
            else:
                run = 0
    rms = math.sqrt(total_energy / len(samples)) / 32768
    window_rms.sort()
    def pct(p):
        return db(window_rms[min(len(window_rms) - 1, int(p / 100 * len(window_rms)))])
    print(f"file             {path}")
    print(f"length           {frames / rate:.1f} s, {rate} Hz, {channels} channels")
    print(f"RMS              {db(rms):.1f} dBFS")
    print(f"peak             {db(peak / 32768):.2f} dBFS ({'under' if peak / 32768 < 10 ** (-1 / 20) else 'over'} -1 dBFS)")
    print(f"clipped samples  {clipped}")
    print(f"silent windows   {100 * silent_windows / len(window_rms):.1f} % of {len(window_rms)} windows of 100 ms")
    print(f"longest silence  {longest_silence / channels / rate:.2f} s")
    print(f"window RMS       10 % {pct(10):.1f}, median {pct(50):.1f}, 90 % {pct(90):.1f} dBFS")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
