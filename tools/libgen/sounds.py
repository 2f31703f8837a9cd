"""Sound synthesis for the library: spoken voice cues (espeak-ng) and
standby loops (sox), encoded to mono MP3 (lame), cached by recipe."""

import array
import concurrent.futures
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

from naming import cue_words, is_loop_cue, sound_export

# Bump when the synthesis changes in a way that changes the audio.
GENERATOR_VERSION = 3

RATE = 22050            # espeak-ng's native rate; lame encodes it as MPEG-2
VOICE_SPEED = 175
LAME_ARGS = ["--quiet", "-m", "m", "-b", "32"]   # CBR: small, and exact lengths for players
SILENCE = 300           # |sample| at or below this counts as silence when trimming
TAIL_MS = 40            # silence kept after the last word


class SoundError(Exception):
    pass


def _hash_bytes(text):
    return hashlib.sha256(text.encode()).digest()


def voice_recipe(cue):
    words = cue_words(cue)
    # Each owner (the cue's first word) gets its own pitch so chains of
    # different owners are easier to tell apart by ear.
    owner = words.split(" ")[0]
    pitch = 35 + _hash_bytes(owner)[0] % 30
    return {"kind": "voice", "text": words, "speed": VOICE_SPEED, "pitch": pitch}


LOOP_LENGTHS = [1.2, 1.5, 1.6, 2.0]
LOOP_PULSES = [2, 3, 4, 6]
LOOP_BASES = [196, 220, 247, 262, 294, 330, 349, 392]
LOOP_INTERVALS = [1.5, 1.25, 2.0, 1.333]
LOOP_VOICES = ["sine", "triangle"]


def loop_recipe(cue):
    """A soft pulsing two-tone hum, its length, pulse rate, pitch and timbre
    picked by a hash of the name. Every frequency is rounded to a whole number
    of periods over the loop and the pulses start and end at zero, so the loop
    joins without a click."""
    d = _hash_bytes(cue)
    length = LOOP_LENGTHS[d[0] % len(LOOP_LENGTHS)]
    pulses = LOOP_PULSES[d[1] % len(LOOP_PULSES)]
    base = LOOP_BASES[d[2] % len(LOOP_BASES)]
    interval = LOOP_INTERVALS[d[3] % len(LOOP_INTERVALS)]
    whole = lambda f: round(f * length) / length
    return {"kind": "loop", "length": length, "pulse": whole(pulses / length), "f1": whole(base),
            "f2": whole(base * interval), "voice2": LOOP_VOICES[d[4] % len(LOOP_VOICES)]}


def recipe(cue):
    return loop_recipe(cue) if is_loop_cue(cue) else voice_recipe(cue)


def recipe_key(rec):
    blob = json.dumps({"recipe": rec, "version": GENERATOR_VERSION, "rate": RATE, "lame": LAME_ARGS},
                      sort_keys=True)
    return hashlib.sha256(blob.encode()).hexdigest()[:32]


def _run(cmd, data=None):
    try:
        res = subprocess.run(cmd, input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    except FileNotFoundError:
        raise SoundError(f"{cmd[0]} is not installed (apt-get install espeak-ng lame sox)")
    if res.returncode != 0:
        raise SoundError(f"{' '.join(cmd[:3])}... failed: {res.stderr.decode(errors='replace').strip()}")
    return res.stdout


def _wav_samples(wav):
    """16-bit mono samples of a RIFF/WAVE file; the sizes in a streamed
    header are not trusted, the data runs to the end of the bytes."""
    if wav[:4] != b"RIFF" or wav[8:12] != b"WAVE":
        raise SoundError("not a WAV stream")
    pos = 12
    while pos + 8 <= len(wav):
        chunk, size = wav[pos:pos + 4], int.from_bytes(wav[pos + 4:pos + 8], "little")
        if chunk == b"fmt ":
            channels = int.from_bytes(wav[pos + 10:pos + 12], "little")
            rate = int.from_bytes(wav[pos + 12:pos + 16], "little")
            bits = int.from_bytes(wav[pos + 22:pos + 24], "little")
            if (channels, rate, bits) != (1, RATE, 16):
                raise SoundError(f"unexpected WAV format {channels} ch {rate} Hz {bits} bit")
        if chunk == b"data":
            body = wav[pos + 8:]
            samples = array.array("h")
            samples.frombytes(body[: len(body) // 2 * 2])
            if sys.byteorder != "little":
                samples.byteswap()
            return samples
        pos += 8 + size
    raise SoundError("WAV stream without data")


def _trim(samples):
    first = 0
    while first < len(samples) and abs(samples[first]) <= SILENCE:
        first += 1
    last = len(samples)
    while last > first and abs(samples[last - 1]) <= SILENCE:
        last -= 1
    last = min(len(samples), last + RATE * TAIL_MS // 1000)
    return samples[max(0, first - RATE // 100):last]


def _synth_voice(rec):
    wav = _run(["espeak-ng", "-s", str(rec["speed"]), "-p", str(rec["pitch"]), "--stdout", rec["text"]])
    return _trim(_wav_samples(wav))


def _synth_loop(rec):
    n = rec["length"]
    wav = _run(["sox", "-n", "-r", str(RATE), "-b", "16", "-c", "1", "-t", "wav", "-",
                "synth", str(n), "sine", str(rec["f1"]),
                "synth", str(n), rec["voice2"], "mix", str(rec["f2"]),
                "synth", str(n), "sine", "amod", str(rec["pulse"]), "0", "75",
                "vol", "0.6", "fade", "q", "0.005", str(n), "0.005"])
    return _wav_samples(wav)


def _encode(samples):
    raw = samples.tobytes() if sys.byteorder == "little" else _swapped(samples)
    return _run(["lame", *LAME_ARGS, "-r", "-s", "22.05", "--bitwidth", "16", "--signed", "--little-endian",
                 "-", "-"], data=raw)


def _swapped(samples):
    s = array.array("h", samples)
    s.byteswap()
    return s.tobytes()


def _atomic_write(path, data):
    d = os.path.dirname(path)
    fd, tmp = tempfile.mkstemp(dir=d, prefix=".tmp-")
    os.chmod(tmp, 0o644)
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        os.replace(tmp, path)
    except BaseException:
        if os.path.exists(tmp):
            os.unlink(tmp)
        raise


def cached(cache_dir, key):
    """(mp3 path, duration ms) of a finished cache entry, or None."""
    meta = os.path.join(cache_dir, key + ".json")
    mp3 = os.path.join(cache_dir, key + ".mp3")
    try:
        with open(meta) as f:
            ms = json.load(f)["durationMs"]
    except (OSError, ValueError, KeyError):
        return None
    return (mp3, ms) if os.path.exists(mp3) else None


def generate(cache_dir, key, rec):
    """Synthesises one recipe into the cache (mp3 first, its metadata last:
    an entry counts only once both are there)."""
    hit = cached(cache_dir, key)
    if hit:
        return hit
    samples = _synth_loop(rec) if rec["kind"] == "loop" else _synth_voice(rec)
    if len(samples) == 0:
        raise SoundError(f"synthesis of {rec} gave no audio")
    ms = max(1, round(len(samples) * 1000 / RATE))
    mp3 = os.path.join(cache_dir, key + ".mp3")
    _atomic_write(mp3, _encode(samples))
    _atomic_write(os.path.join(cache_dir, key + ".json"), json.dumps({"durationMs": ms, "recipe": rec}).encode())
    return mp3, ms


def build_sounds(cues, out_dir, cache_dir, jobs=None):
    """Makes out_dir/sounds/<cue>.mp3 for every cue and returns the manifest's
    sound entries in cue order. Only sounds whose recipe changed are made
    again; files of cues no longer listed are removed."""
    sounds_dir = os.path.join(out_dir, "sounds")
    os.makedirs(sounds_dir, exist_ok=True)
    os.makedirs(cache_dir, exist_ok=True)
    state_path = os.path.join(out_dir, ".sounds-state.json")
    try:
        with open(state_path) as f:
            state = json.load(f)
    except (OSError, ValueError):
        state = {}

    keys = {cue: recipe_key(recipe(cue)) for cue in cues}
    results, errors, fresh = {}, [], 0

    def one(cue):
        key = keys[cue]
        dest = os.path.join(sounds_dir, cue + ".mp3")
        entry = state.get(cue)
        if entry and entry.get("key") == key and os.path.exists(dest):
            return cue, entry["durationMs"], False
        src, ms = generate(cache_dir, key, recipe(cue))
        fd, tmp = tempfile.mkstemp(dir=sounds_dir, prefix=".tmp-")
        os.close(fd)
        os.chmod(tmp, 0o644)
        shutil.copyfile(src, tmp)
        os.replace(tmp, dest)
        return cue, ms, True

    workers = jobs or os.cpu_count() or 2
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        futures = [pool.submit(one, cue) for cue in cues]
        for fut in concurrent.futures.as_completed(futures):
            try:
                cue, ms, made = fut.result()
            except SoundError as e:
                errors.append(str(e))
                continue
            results[cue] = ms
            fresh += made

    if errors:
        raise SoundError("; ".join(sorted(set(errors))[:5]))

    listed = {cue + ".mp3" for cue in cues}
    for name in os.listdir(sounds_dir):
        if name not in listed:
            os.unlink(os.path.join(sounds_dir, name))
    new_state = {cue: {"key": keys[cue], "durationMs": results[cue]} for cue in cues}
    _atomic_write(state_path, json.dumps(new_state, indent=0, sort_keys=True).encode())
    entries = [{"name": sound_export(cue), "file": "sounds/" + cue + ".mp3", "durationMs": results[cue]} for cue in cues]
    return entries, fresh
