"""Loudness of 16-bit mono samples by libebur128 (EBU R 128: integrated
loudness in LUFS, true peak in dBTP), called in-process through ctypes: the
generator measures every cue several times while it levels it, and starting
a meter program each time would cost more than the synthesis."""

import array
import ctypes
import ctypes.util
import math

MODE_I = (1 << 2) | (1 << 0)
MODE_TRUE_PEAK = (1 << 5) | (1 << 4) | (1 << 0)
MIN_SECONDS = 0.4   # one gating block; shorter cues are measured padded with silence to it


class MeterError(Exception):
    pass


_lib = None


def _library():
    global _lib
    if _lib is None:
        name = ctypes.util.find_library("ebur128") or "libebur128.so.1"
        try:
            lib = ctypes.CDLL(name)
        except OSError:
            raise MeterError("libebur128 is not installed (apt-get install libebur128-1)")
        lib.ebur128_init.restype = ctypes.c_void_p
        lib.ebur128_init.argtypes = [ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        lib.ebur128_add_frames_short.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_short), ctypes.c_size_t]
        lib.ebur128_loudness_global.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_double)]
        lib.ebur128_true_peak.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.POINTER(ctypes.c_double)]
        lib.ebur128_destroy.argtypes = [ctypes.POINTER(ctypes.c_void_p)]
        _lib = lib
    return _lib


def measure(samples, rate):
    """(integrated loudness LUFS, true peak dBTP) of 16-bit mono samples.
    Silence is -inf LUFS."""
    lib = _library()
    padded = array.array("h", samples)
    short = int(MIN_SECONDS * rate) - len(padded)
    if short > 0:
        padded.extend([0] * short)
    state = ctypes.c_void_p(lib.ebur128_init(1, rate, MODE_I | MODE_TRUE_PEAK))
    if not state.value:
        raise MeterError("libebur128 could not start a meter")
    try:
        buf, _ = padded.buffer_info()
        if lib.ebur128_add_frames_short(state, ctypes.cast(buf, ctypes.POINTER(ctypes.c_short)), len(padded)):
            raise MeterError("libebur128 refused the samples")
        loud, peak = ctypes.c_double(), ctypes.c_double()
        if lib.ebur128_loudness_global(state, ctypes.byref(loud)) or lib.ebur128_true_peak(state, 0, ctypes.byref(peak)):
            raise MeterError("libebur128 could not measure")
    finally:
        lib.ebur128_destroy(ctypes.byref(state))
    return loud.value, (20 * math.log10(peak.value) if peak.value > 0 else -math.inf)
