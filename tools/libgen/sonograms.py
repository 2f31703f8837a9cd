#!/usr/bin/env python3
"""Draws a spectrogram (sox) of the first cue of each role in a built
library, into --out as <role>-<cue>.png, and prints each one's loudness and
true peak (ffmpeg's ebur128 meter) with the spread over those cues."""

import argparse
import json
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sounds  # noqa: E402


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--library", required=True, help="built library directory (with manifest.json)")
    ap.add_argument("--out", required=True, help="directory for the PNG files")
    args = ap.parse_args(argv)
    with open(os.path.join(args.library, "manifest.json")) as f:
        entries = json.load(f)["sounds"]
    first = {}
    for e in entries:
        if "role" not in e:
            print(f"spectrograms: {e['name']} has no role: not a library of this generator", file=sys.stderr)
            return 1
        first.setdefault(e["role"], e)
    os.makedirs(args.out, exist_ok=True)
    levels = []
    tmp = tempfile.mkdtemp()
    for role, e in sorted(first.items()):
        cue = e["name"][: -len("Class")]
        src = os.path.join(args.library, e["file"])
        png = os.path.join(args.out, f"{role}-{cue}.png")
        # sox reads the MP3 as lame decodes it (Debian's sox has no MP3 reader by default).
        wav = os.path.join(tmp, cue + ".wav")
        subprocess.run(["lame", "--decode", "--quiet", src, wav], check=True)
        subprocess.run(["sox", wav, "-n", "spectrogram", "-x", "600", "-y", "257", "-t", f"{cue} ({role})",
                        "-c", e["caption"], "-o", png], check=True)
        lufs, peak = sounds.measure_file(src)
        levels.append(lufs)
        print(f"{role:15s} {cue:42s} {e['durationMs']:5d} ms {lufs:6.1f} LUFS {peak:5.1f} dBTP  {png}")
    for name in os.listdir(tmp):
        os.unlink(os.path.join(tmp, name))
    os.rmdir(tmp)
    print(f"spectrograms: {len(first)} roles, loudness {min(levels):.1f} .. {max(levels):.1f} LUFS -> {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
