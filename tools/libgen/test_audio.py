"""Loudness and shape of the generated sounds, measured on the MP3 files the
app plays. They run over a built library (BELTSIM_LIBRARY, else the release
or debug build's), else over a small library made here of one cue of each
role. Loudness is read by ffmpeg's ebur128 meter, not the generator's."""

import array
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
import roles  # noqa: E402
import sounds  # noqa: E402
import test_roles  # noqa: E402

HAVE_TOOLS = all(shutil.which(t) for t in (*sounds.REQUIRED_TOOLS, "ffmpeg"))
PRESS_ROLES = ("press", "lever")


def built_library():
    for path in [os.environ.get("BELTSIM_LIBRARY")] + [os.path.join(test_roles.ROOT, "build", p, "library")
                                                       for p in ("release", "debug")]:
        manifest = path and os.path.join(path, "manifest.json")
        if manifest and os.path.exists(manifest):
            with open(manifest) as f:
                entries = json.load(f)["sounds"]
            if entries and all("role" in e for e in entries):
                return path, entries
    return None


def one_cue_a_role():
    picked = {}
    for cue in test_roles.CUES or [c for c, _, _ in test_roles.RoleRulesTest.CASES]:
        picked.setdefault(roles.classify(cue)["role"], cue)
    return list(picked.values())


def decoded(path, duration_ms):
    """The samples the app plays of an MP3: the decoder's output less the
    codec's lead (lame's default, as the web player reckons it when the file
    has no gapless tag), cut to the library's length."""
    with open(path, "rb") as f:
        head = f.read(256)
    lead = 0 if b"Xing" in head or b"Info" in head else 576 + 529
    raw = subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-i", path, "-f", "s16le", "-ac", "1",
                          "-ar", str(sounds.RATE), "-"], stdout=subprocess.PIPE, check=True).stdout
    samples = array.array("h")
    samples.frombytes(raw[: len(raw) // 2 * 2])
    if sys.byteorder != "little":
        samples.byteswap()
    return samples[lead: lead + round(duration_ms * sounds.RATE / 1000)]


@unittest.skipUnless(HAVE_TOOLS, "festival, flite, sox, lame and ffmpeg are needed")
class GeneratedAudioTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = None
        found = built_library()
        if found:
            cls.folder, cls.entries = found
        else:
            cls.tmp = tempfile.mkdtemp()
            cls.folder = os.path.join(cls.tmp, "library")
            cls.entries, _ = sounds.build_sounds(one_cue_a_role(), cls.folder, os.path.join(cls.tmp, "cache"))
        cls.by_role = {}
        for e in cls.entries:
            cls.by_role.setdefault(e["role"], []).append(e)

    @classmethod
    def tearDownClass(cls):
        if cls.tmp:
            shutil.rmtree(cls.tmp)

    def path(self, entry):
        return os.path.join(self.folder, entry["file"])

    def test_every_cue_is_at_one_loudness_under_the_peak_ceiling(self):
        with concurrent.futures.ThreadPoolExecutor(max_workers=min(6, os.cpu_count() or 2)) as pool:
            levels = dict(zip((e["name"] for e in self.entries),
                              pool.map(lambda e: sounds.measure_file(self.path(e)), self.entries)))
        for name, (lufs, peak) in levels.items():
            with self.subTest(cue=name):
                self.assertLessEqual(abs(lufs - sounds.TARGET_LUFS), sounds.LOUDNESS_TOLERANCE, f"{lufs} LUFS")
                self.assertLessEqual(peak, sounds.PEAK_CEILING, f"{peak} dBTP")

    def test_presses_are_short_with_their_peak_at_the_start(self):
        presses = [e for r in PRESS_ROLES for e in self.by_role.get(r, [])]
        self.assertTrue(presses)
        for e in presses:
            with self.subTest(cue=e["name"]):
                self.assertLess(e["durationMs"], 400)
                samples = decoded(self.path(e), e["durationMs"])
                peak_at = max(range(len(samples)), key=lambda i: abs(samples[i]))
                self.assertLessEqual(peak_at * 1000 / sounds.RATE, 20)

    def test_transformations_last_at_least_a_second_and_a_half(self):
        self.assertIn("transformation", self.by_role)
        for e in self.by_role["transformation"]:
            with self.subTest(cue=e["name"]):
                self.assertGreaterEqual(e["durationMs"], 1500)

    def test_loops_are_whole_beats_that_join_without_a_click(self):
        loops = [e for e in self.entries if roles.ROLES[e["role"]][0] in sounds.LOOP_KINDS]
        self.assertTrue(loops)
        for e in loops:
            cue = e["name"][: -len("Class")]
            bpm = sounds.recipe(cue)["motif"][3]
            with self.subTest(cue=cue, bpm=bpm):
                beats = e["durationMs"] * bpm / 60000
                self.assertAlmostEqual(beats, round(beats), delta=0.002)
                self.assertGreaterEqual(round(beats), 1)
                # The loop ends where it starts, near silence: the join is no step.
                samples = decoded(self.path(e), e["durationMs"])
                loud = max(abs(s) for s in samples)
                self.assertLess(abs(samples[-1] - samples[0]), loud * 0.05)


if __name__ == "__main__":
    unittest.main()
