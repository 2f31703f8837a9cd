"""Sound synthesis for the library, by role (tools/libgen/roles.py): spoken
lines (festival's slt voice for the belts, flite's rms voice for weapons,
each treated by sox into a device's voice), effects and whole-bar loops made
with sox, every cue brought to one loudness, encoded to mono MP3 (lame) and
cached by recipe."""

import array
import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

import loudness
import roles
from naming import is_loop_cue, sound_export

# Bump when the synthesis changes in a way that changes the audio.
GENERATOR_VERSION = 10

RATE = 22050
LAME_ARGS = ["--quiet", "-m", "m", "-b", "32"]   # CBR: small, and exact lengths for players
TARGET_LUFS = -21.0     # every cue's integrated loudness, within LOUDNESS_TOLERANCE
LOUDNESS_TOLERANCE = 2.0
PEAK_CEILING = -1.0     # dBTP, after encoding
PEAK_MARGIN = 0.3       # dB kept under the ceiling, for meters that read true peaks a little differently


class SoundError(Exception):
    pass


def _hash_bytes(text):
    return hashlib.sha256(text.encode()).digest()


def recipe(cue):
    """Everything that decides a cue's audio: its role, words, voice, motif and
    a variation seed. RoleError when the cue has no role."""
    c = roles.classify(cue)
    name, root, timbre, bpm = roles.motif_of(cue)
    rec = {"kind": c["kind"], "role": c["role"], "say": c["say"], "voice": c["voice"],
           "motif": [name, root, timbre, bpm], "seed": _hash_bytes(cue)[0]}
    if is_loop_cue(cue) and c["kind"] not in LOOP_KINDS:
        raise SoundError(f"{cue} is played on repeat, but its role {c['role']} is not a loop")
    return rec


def recipe_key(rec):
    blob = json.dumps({"recipe": rec, "version": GENERATOR_VERSION, "rate": RATE, "lame": LAME_ARGS,
                       "target": TARGET_LUFS}, sort_keys=True)
    return hashlib.sha256(blob.encode()).hexdigest()[:32]


# Synthesis: each builder writes 16-bit mono WAV parts at RATE into a work
# folder with sox (times in seconds); `_Work.mix` lays parts at offsets.

FMT = ["-r", str(RATE), "-c", "1", "-b", "16"]
SOX = ["sox", "-R"]   # repeatable: noise and dither from a fixed seed, so a build gives the same files
TOOLS_HINT = "apt-get install festival festvox-us-slt-hts flite sox lame libebur128-1"
REQUIRED_TOOLS = ("text2wave", "flite", "sox", "lame")


class _Work:
    def __init__(self, folder):
        self.folder, self.n = folder, 0

    def path(self):
        self.n += 1
        return os.path.join(self.folder, f"p{self.n}.wav")

    def synth(self, dur, *tones, effects=()):
        """sox -n synth DUR TONES... EFFECTS -> a new part."""
        out = self.path()
        _run([*SOX, "-n", *FMT, out, "synth", dur if isinstance(dur, str) else f"{dur:.4f}", *[str(x) for x in tones], *effects])
        return out

    def note(self, dur, wave, freq, vol=0.5, attack=0.003, effects=(), curve="l"):
        """A struck note: quick attack, decays to nothing at its end (fast
        with curve "l", slower with "h")."""
        return self.synth(dur, wave, freq, effects=["fade", curve, f"{attack}", f"{dur:.4f}", f"{dur - attack:.4f}",
                                                   "vol", str(vol), *effects])

    def noise(self, dur, colour="whitenoise", vol=0.5, shape=("l", 0.002), effects=()):
        kind, attack = shape
        out = min(attack, dur / 2)
        fade = (["fade", "l", f"{attack}", f"{dur:.4f}", f"{dur - attack:.4f}"] if kind == "l"
                else ["fade", "q", f"{min(attack, dur - out):.4f}", f"{dur:.4f}", f"{out:.4f}"])
        return self.synth(dur, colour, effects=[*effects, *fade, "vol", str(vol)])

    def effect(self, src, *effects):
        out = self.path()
        _run([*SOX, src, *FMT, out, *[str(e) for e in effects]])
        return out

    def mix(self, parts, length=None):
        """Parts as (offset s, path), summed; cut or padded to length s."""
        padded = []
        for offset, p in parts:
            padded.append(self.effect(p, "pad", f"{offset:.4f}") if offset > 0 else p)
        out = self.path()
        if len(padded) == 1:
            shutil.copyfile(padded[0], out)
        else:
            _run([*SOX, "-m", *[x for p in padded for x in ("-v", "1", p)], *FMT, out])
        if length:
            out = self.effect(out, "pad", "0", f"{length:.4f}", "trim", "0", f"{length:.4f}")
        return out

    def concat(self, parts):
        out = self.path()
        _run([*SOX, *parts, *FMT, out])
        return out


def _voice(w, rec):
    """The phrase spoken and treated: the belts' voice lower, band-limited,
    with presence and a short room; the weapons' a male voice made metallic
    by a short comb echo and a narrower band."""
    text = rec["say"]
    raw = w.path()
    if rec["voice"] == "weapon":
        _run(["flite", "-voice", "rms", "-t", text, "-o", raw])
        chain = ["pitch", "-150", "overdrive", "6", "20", "echo", "0.8", "0.7", "7", "0.45",
                 "equalizer", "2200", "1q", "4", "highpass", "280", "lowpass", "3600"]
    else:
        _run(["text2wave", "-eval", "(voice_cmu_us_slt_arctic_hts)", "-o", raw], data=text.encode())
        chain = ["pitch", "-350", "overdrive", "3", "30", "equalizer", "2800", "1q", "5",
                 "highpass", "140", "lowpass", "6500", "reverb", "18", "60", "12", "100", "0", "-4"]
    trim = ["silence", "1", "0.02", "-45d", "reverse", "silence", "1", "0.02", "-45d", "reverse"]
    return w.effect(raw, *trim, *chain, "pad", "0.01", "0.08", "norm", "-3")


def _length(path):
    return len(_wav_samples(open(path, "rb").read())) / RATE


def _click(w, rec, heavy=False):
    # A short tick on top of a body that rings for a fifth of a second: the
    # body carries the loudness, so the tick needn't be a bare spike.
    f = 1400 if heavy else 2200
    return w.mix([(0, w.noise(0.01, vol=0.6, effects=["highpass", "1500"])),
                  (0, w.note(0.08, "sine", f, 0.35, 0.001)),
                  (0, w.note(0.16, "triangle", 520 if heavy else 760, 0.3, 0.002, curve="h")),
                  (0, w.note(0.3 if heavy else 0.24, "sine", 95 if heavy else 150, 0.9, 0.002, curve="h"))])


def _build_voice(w, rec):
    v = _voice(w, rec)
    if rec["role"] == "error":
        buzz = w.synth(0.28, "square", 110, effects=["fade", "q", "0.01", "0.28", "0.03", "vol", "0.35"])
        return w.mix([(0, buzz), (0.32, v)])
    return v


def _build_stinger(w, rec):
    _, root, timbre, _ = rec["motif"]
    v = _voice(w, rec)
    hit_at, voice_at = 0.45, 0.6
    length = max(1.8, voice_at + _length(v) + 0.3)
    riser = w.synth(hit_at, timbre, f"{root}-{root * 2}", effects=["fade", "q", f"{hit_at}", "vol", "0.25",
                                                                  "lowpass", "3000"])
    # The chord rings on under the name and fades with the stinger's end.
    chord = [w.note(length - hit_at, timbre, root * r, 0.07, 0.005, effects=["lowpass", "2500"], curve="h")
             for r in (1, 1.5, 2, 3)]
    hit = w.effect(w.mix([(0, c) for c in chord] + [(0, w.note(0.6, "sine", root / 2, 0.7, 0.002)),
                                                    (0, w.noise(0.08, vol=0.5))]),
                   "reverb", "40", "50", "70", "100", "10", "-2")
    out = w.mix([(0, riser), (hit_at, hit), (voice_at, w.effect(v, "vol", "1.3"))], length)
    return w.effect(out, "fade", "q", "0", f"{length:.4f}", "0.25")


def _build_effect(w, rec):
    kind, (_, root, timbre, _), seed = rec["kind"], rec["motif"], rec["seed"]
    lift = 1 + (seed % 5) / 20   # a small per-cue change of pitch, so neighbours differ
    if kind == "click":
        return _click(w, rec, heavy=rec["role"] == "lever")
    if kind == "insert":
        slide = w.noise(0.18, "pinknoise", 0.5, ("q", 0.06), effects=["bandpass", f"{int(1200 * lift)}", "1.5q"])
        return w.mix([(0, slide), (0.17, _click(w, rec))])
    if kind == "eject":
        slide = w.noise(0.2, "pinknoise", 0.5, ("q", 0.05), effects=["bandpass", f"{int(1800 * lift)}", "1.5q"])
        return w.mix([(0, _click(w, rec)), (0.04, slide)])
    if kind == "card":
        slide = w.noise(0.22, "brownnoise", 0.6, ("q", 0.05), effects=["highpass", "600"])
        return w.mix([(0, slide), (0.2, _click(w, rec))])
    if kind == "scan":
        beep = lambda: w.note(0.07, "square", 1760 * lift, 0.25, 0.002, effects=["lowpass", "4000"])
        sweep = w.synth(0.25, "sine", f"{900 * lift}-{2600 * lift}", effects=["fade", "q", "0.01", "0.25", "0.05",
                                                                           "vol", "0.4"])
        return w.mix([(0, beep()), (0.1, beep()), (0.22, sweep)])
    if kind in ("sparkle", "startup", "summon"):
        steps = (1, 1.25, 1.5, 2) if kind == "sparkle" else (1, 1.5, 2, 3)
        base = root * (8 if kind == "sparkle" else 2) * lift
        wave = "sine" if kind == "sparkle" else timbre
        notes = [(i * 0.08, w.note(0.35, wave, base * r, 0.3, 0.002, effects=["lowpass", "5000"]))
                 for i, r in enumerate(steps)]
        if kind == "summon":
            notes.append((0, w.noise(0.7, "pinknoise", 0.35, ("q", 0.3), effects=["highpass", "2000"])))
        return w.effect(w.mix(notes), "reverb", "30", "50", "40", "100", "0", "-3")
    if kind == "whine":
        up = w.synth(1.3, "sine", f"{root * 4 * lift}-{root * 16 * lift}", effects=["vol", "0.5"])
        saw = w.synth(1.3, timbre, f"{root * lift}-{root * 4 * lift}", effects=["lowpass", "1800", "vol", "0.2"])
        return w.effect(w.mix([(0, up), (0, saw)]), "tremolo", "12", "40", "fade", "q", "0.9", "1.3", "0.05")
    if kind == "armour":
        ring = [w.note(0.6, "sine", f * lift, 0.25, 0.001) for f in (620, 1110, 1730)]
        return w.mix([(0, w.noise(0.05, vol=0.8, effects=["highpass", "800"]))] + [(0, r) for r in ring])
    if kind == "impact":
        weapon = rec["role"] == "finishWeapon"
        rush_s = 0.3 if weapon else 0.5
        rush = w.noise(rush_s, "pinknoise", 0.6, ("q", rush_s), effects=["highpass", "400"])
        boom = w.note(0.9, "sine", 50 * lift, 0.9, 0.002)
        crack = w.noise(0.35, "brownnoise", 0.9, effects=["lowpass", "1800"])
        parts = [(0, rush), (rush_s, boom), (rush_s, crack)]
        if weapon:
            parts.append((rush_s, w.synth(0.45, "sawtooth", f"{880 * lift}-110",
                                          effects=["fade", "l", "0.002", "0.45", "0.44", "vol", "0.3"])))
        out = w.effect(w.mix(parts), "reverb", "60", "50", "80", "100", "0", "-4")
        return w.effect(out, "trim", "0", "1.6", "fade", "q", "0", "1.6", "0.3")
    if kind == "slash":
        return w.mix([(0, w.noise(0.22, vol=0.7, shape=("q", 0.03), effects=["highpass", "1800"])),
                      (0, w.synth(0.2, "sine", f"{3200 * lift}-600", effects=["fade", "l", "0.005", "0.2", "0.19",
                                                                            "vol", "0.25"]))])
    if kind == "shot":
        return w.mix([(0, w.noise(0.25, vol=0.9, effects=["lowpass", "3000"])),
                      (0, w.synth(0.18, "sine", f"{160 * lift}-45", effects=["fade", "l", "0.001", "0.18", "0.17",
                                                                           "vol", "0.9"]))])
    if kind == "blast":
        return w.mix([(0, w.synth(0.4, "sawtooth", f"{1300 * lift}-180", effects=["fade", "l", "0.002", "0.4",
                                                                               "0.39", "vol", "0.4",
                                                                               "lowpass", "3500"])),
                      (0, w.noise(0.3, vol=0.6, effects=["lowpass", "2500"])),
                      (0, w.note(0.3, "sine", 70, 0.8, 0.002))])
    if kind == "arrow":
        whoosh = w.noise(0.35, "pinknoise", 0.7, ("q", 0.15), effects=["bandpass", f"{int(2500 * lift)}", "2q"])
        return w.mix([(0, whoosh), (0.33, w.note(0.08, "sine", 220, 0.7, 0.001))])
    raise SoundError(f"no builder for effect kind {kind}")


LOOP_KINDS = ("loop", "chargeLoop", "alertLoop")
LOOP_BEATS = {"loop": 4, "chargeLoop": 2, "alertLoop": 2}


def beat_samples(bpm):
    return RATE * 60 // bpm


def _build_loop(w, rec):
    """Whole beats of the motif's tempo, each beat exactly beat_samples long
    and every note decayed to silence within its beat; the drone under them
    runs a whole number of periods. The loop ends where it began, so it
    joins without a click."""
    kind, (_, root, timbre, bpm) = rec["kind"], rec["motif"]
    beat = beat_samples(bpm)
    beats = LOOP_BEATS[kind]
    n = beat * beats
    secs = n / RATE
    bars = []
    for i in range(beats):
        if kind == "loop":
            bass = (1, 1, 1.5, 1.335)[i % 4]
            parts = [(0, w.note(beat / RATE * 0.9, timbre, root * bass, 0.45, 0.004, effects=["lowpass", "1200"]))]
            if i % 2:
                parts.append((0, w.note(0.18, "triangle", root * 3, 0.2, 0.003)))
            parts.append((beat / RATE / 2, w.noise(0.03, vol=0.15, effects=["highpass", "6000"])))
        elif kind == "chargeLoop":
            half = beat / RATE / 2
            f = root * (2 if rec["role"] == "chargeLoop" else 1)
            parts = [(k * half, w.note(half * 0.9, timbre, f * (1 + k / 4), 0.35, 0.004, effects=["lowpass", "1600"]))
                     for k in range(2)]
        else:
            parts = [(0, w.note(0.09, "square", 1320, 0.25, 0.002, effects=["lowpass", "4000"]))]
        # Each beat's notes start 10 ms in, so the loop's ends (and the join)
        # fall in silence rather than on an attack the encoder would smear.
        one = w.mix([(offset + 0.01, p) for offset, p in parts])
        bars.append(w.effect(one, "pad", "0", f"{beat}s", "trim", "0s", f"{beat}s"))
    body = w.concat(bars)
    drone_f = round(root / 2 * secs) / secs
    drone = w.synth(f"{n}s", "sine", f"{drone_f}", effects=["vol", "0.25"])
    # No fade at the ends: the beats are silent there and the drone runs on
    # across the join, so a fade would only dip it once a loop.
    return w.effect(w.mix([(0, body), (0, drone)]), "trim", "0s", f"{n}s")


def _synthesise(rec, folder):
    """A WAV of the recipe, peaking at -6 dBFS, in folder."""
    w = _Work(folder)
    kind = rec["kind"]
    if kind in LOOP_KINDS:
        out = _build_loop(w, rec)
    elif kind == "voice":
        out = _build_voice(w, rec)
    elif kind == "stinger":
        out = _build_stinger(w, rec)
    else:
        out = _build_effect(w, rec)
    if kind in LOOP_KINDS:
        return w.effect(out, "norm", "-6")
    # A gentle compressor evens the cue out so that its loudness can reach the
    # target under the peak ceiling.
    return w.effect(out, "compand", "0.002,0.12", "6:-70,-70,-30,-20,-10,-10,0,-7", "0", "-90", "0", "norm", "-6")


_LUFS = re.compile(r"I:\s+(-?[\d.]+|-inf) LUFS")
_PEAK = re.compile(r"Peak:\s+(-?[\d.]+|-inf) dBFS")


def measure_file(path):
    """(integrated loudness LUFS, true peak dBTP) of a sound file by ffmpeg's
    ebur128 meter, a second meter beside the generator's libebur128: a file
    shorter than one 400 ms gating block is measured padded with silence to
    400 ms, as the generator does."""
    res = subprocess.run(["ffmpeg", "-hide_banner", "-nostats", "-i", path, "-af",
                          f"apad=whole_dur={loudness.MIN_SECONDS},ebur128=peak=true", "-f", "null", "-"],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    text = res.stderr.decode(errors="replace")
    tail = text[text.rfind("Summary:"):]
    lufs, peak = _LUFS.search(tail), _PEAK.search(tail)
    if res.returncode != 0 or not lufs or not peak:
        raise SoundError(f"ffmpeg could not measure {path}: {text[-300:]}")
    return float(lufs.group(1)), float(peak.group(1))


def decode(path):
    """16-bit samples of an MP3 file, by lame's decoder."""
    return _wav_samples(_run(["lame", "--decode", "--quiet", path, "-"]))


def _read(path):
    with open(path, "rb") as f:
        return _wav_samples(f.read())


def _levelled_mp3(wav, folder):
    """The MP3 of a WAV brought to TARGET_LUFS with its true peak under
    PEAK_CEILING, both measured on the decoded MP3 (encoding overshoots a
    little). A cue too peaky to reach the target under the ceiling is limited
    harder, step by step."""
    got = peak = None
    for limit in range(6):
        src = wav
        if limit:
            # sox's compand as a fast limiter: everything over the knee is held near it.
            src = os.path.join(folder, f"lim{limit}.wav")
            knee = -6 - 3 * limit
            _run([*SOX, wav, src, "gain", f"{-knee - 6:.2f}", "compand", "0.001,0.05",
                  f"3:-90,-90,{knee},{knee},0,{knee + 1}", "0", "-90", "0.002", "norm", "-6"])
        gain = TARGET_LUFS - loudness.measure(_read(src), RATE)[0]
        for _ in range(3):
            gained = os.path.join(folder, "gained.wav")
            _run([*SOX, src, "-b", "16", gained, "gain", f"{gain:.2f}"])
            mp3 = _encode(_read(gained))
            probe = os.path.join(folder, "probe.mp3")
            with open(probe, "wb") as f:
                f.write(mp3)
            got, peak = loudness.measure(decode(probe), RATE)
            if peak > PEAK_CEILING - PEAK_MARGIN:
                break
            if abs(got - TARGET_LUFS) <= 0.5:
                return mp3
            gain += TARGET_LUFS - got
    raise SoundError(f"could not bring {wav} to {TARGET_LUFS} LUFS under {PEAK_CEILING} dBTP (at {got}, {peak})")


def _run(cmd, data=None):
    try:
        res = subprocess.run(cmd, input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    except FileNotFoundError:
        raise SoundError(f"{cmd[0]} is not installed ({TOOLS_HINT})")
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
    with tempfile.TemporaryDirectory(prefix="libgen-") as folder:
        wav = _synthesise(rec, folder)
        samples = len(_wav_samples(open(wav, "rb").read()))
        if samples == 0:
            raise SoundError(f"synthesis of {rec} gave no audio")
        data = _levelled_mp3(wav, folder)
    ms = max(1, round(samples * 1000 / RATE))
    mp3 = os.path.join(cache_dir, key + ".mp3")
    _atomic_write(mp3, data)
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

    try:
        recipes = {cue: recipe(cue) for cue in cues}
    except roles.RoleError as e:
        raise SoundError(str(e))
    keys = {cue: recipe_key(rec) for cue, rec in recipes.items()}
    results, errors, fresh = {}, [], 0

    def one(cue):
        key = keys[cue]
        dest = os.path.join(sounds_dir, cue + ".mp3")
        entry = state.get(cue)
        if entry and entry.get("key") == key and os.path.exists(dest):
            return cue, entry["durationMs"], False
        src, ms = generate(cache_dir, key, recipes[cue])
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
            except (SoundError, ValueError, OSError) as e:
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
    entries = [{"name": sound_export(cue), "file": "sounds/" + cue + ".mp3", "durationMs": results[cue],
                "role": recipes[cue]["role"], "caption": roles.classify(cue)["caption"]} for cue in cues]
    return entries, fresh
