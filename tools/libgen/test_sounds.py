import os
import shutil
import sys
import tempfile
import unittest
from unittest import mock

sys.dont_write_bytecode = True
import sounds  # noqa: E402

HAVE_TOOLS = all(shutil.which(t) for t in sounds.REQUIRED_TOOLS)


class WavTest(unittest.TestCase):
    def test_streamed_header_reads_to_the_end(self):
        # Programs streaming a WAV to stdout write 0x7ffff000-ish sizes.
        fmt = (b"fmt " + (16).to_bytes(4, "little") + (1).to_bytes(2, "little") + (1).to_bytes(2, "little")
               + sounds.RATE.to_bytes(4, "little") + (sounds.RATE * 2).to_bytes(4, "little")
               + (2).to_bytes(2, "little") + (16).to_bytes(2, "little"))
        body = b"".join(v.to_bytes(2, "little", signed=True) for v in (0, 1000, -1000, 5))
        wav = b"RIFF" + b"\xff\xff\xff\x7f" + b"WAVE" + fmt + b"data" + b"\xff\xff\xff\x7f" + body
        self.assertEqual(list(sounds._wav_samples(wav)), [0, 1000, -1000, 5])

    def test_wrong_format_is_refused(self):
        with self.assertRaises(sounds.SoundError):
            sounds._wav_samples(b"RIFF\0\0\0\0WAVX")


@unittest.skipUnless(HAVE_TOOLS, "festival, flite, lame and sox are needed")
class BuildSoundsTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.out, self.cache = os.path.join(self.tmp, "out"), os.path.join(self.tmp, "cache")

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def test_build_then_rebuild_from_cache(self):
        cues = ["vantorDriverPressSound", "fennickDriverLoopSound"]
        entries, fresh = sounds.build_sounds(cues, self.out, self.cache, jobs=2)
        self.assertEqual(fresh, 2)
        self.assertEqual([(e["name"], e["role"], e["caption"]) for e in entries],
                         [("vantorDriverPressSoundClass", "press", "[click]"),
                          ("fennickDriverLoopSoundClass", "standbyLoop", "[standby music]")])
        bpm = sounds.recipe("fennickDriverLoopSound")["motif"][3]
        self.assertEqual(entries[1]["durationMs"], round(4 * 60000 / bpm))   # one bar
        self.assertTrue(100 < entries[0]["durationMs"] < 400, entries[0])
        for e in entries:
            with open(os.path.join(self.out, e["file"]), "rb") as f:
                head = f.read(3)
            self.assertTrue(head == b"ID3" or head[0] == 0xFF, head)

        # A fresh library from the same cache synthesises nothing.
        other = os.path.join(self.tmp, "other")
        with mock.patch.object(sounds, "_synthesise", side_effect=AssertionError("synthesised")):
            entries2, fresh2 = sounds.build_sounds(cues, other, self.cache, jobs=2)
        self.assertEqual(fresh2, 2)   # copied from the cache
        self.assertEqual(entries2, entries)

        # Rebuilding in place copies nothing and drops the file of a cue no longer listed.
        entries3, fresh3 = sounds.build_sounds(cues[:1], self.out, self.cache, jobs=2)
        self.assertEqual(fresh3, 0)
        self.assertEqual(entries3, entries[:1])
        self.assertEqual(os.listdir(os.path.join(self.out, "sounds")), ["vantorDriverPressSound.mp3"])

    def test_synthesis_is_repeatable(self):
        # Noise and dither come from a fixed seed: two cold builds give the same bytes.
        cues = ["ludrinFinishSound", "vantorDriverAuthoriserLoopSound"]
        files = []
        for run in ("a", "b"):
            out = os.path.join(self.tmp, run)
            sounds.build_sounds(cues, out, os.path.join(self.tmp, run + "-cache"), jobs=2)
            files.append([open(os.path.join(out, "sounds", c + ".mp3"), "rb").read() for c in cues])
        self.assertEqual(files[0], files[1])


if __name__ == "__main__":
    unittest.main()
