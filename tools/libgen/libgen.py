#!/usr/bin/env python3
"""Generates the default asset library: manifest.json (clips from the Python
sources in --assets, sounds for every cue in --cues), its compact core.json,
settings.json and sounds/*.mp3 in --out. Sounds are cached in --cache by
recipe, so a rebuild only synthesises what changed. Outputs are replaced
atomically."""

import argparse
import importlib
import json
import os
import re
import sys
import tempfile
import time

sys.dont_write_bytecode = True   # keep the source tree free of __pycache__
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import check  # noqa: E402
import dsl  # noqa: E402
import sounds  # noqa: E402

SETTING_KEYS = ("bannerUnitId", "probeUrl")
STAGE = {"width": 1280, "height": 720}
FRAME_RATE = 30
CUE_NAME = re.compile(r"^[A-Za-z][A-Za-z0-9_]*$")


class GenError(Exception):
    pass


def load_assets(assets_dir):
    """Imports every module of the asset sources and lets each one that has
    a build(lib) add its symbols."""
    sys.path.insert(0, os.path.abspath(assets_dir))
    lib = dsl.Library()
    modules = sorted(f[:-3] for f in os.listdir(assets_dir) if f.endswith(".py") and not f.startswith("_"))
    loaded = {}
    for name in modules:
        loaded[name] = importlib.import_module(name)
    # The root goes last: it places every screen's parts by symbol name and
    # draws a placeholder only for the parts no other module drew.
    for name in sorted(loaded, key=lambda n: (n == "root", n)):
        mod = loaded[name]
        if hasattr(mod, "build"):
            mod.build(lib)
    lib.finish()   # what the modules left for when all of them are built
    return lib, loaded


def read_cues(path):
    cues, seen = [], set()
    with open(path) as f:
        for n, line in enumerate(f, 1):
            cue = line.strip()
            if not cue or cue in seen:
                continue
            if not CUE_NAME.match(cue):
                raise GenError(f"{path}:{n}: '{cue}' is not a cue name")
            seen.add(cue)
            cues.append(cue)
    if not cues:
        raise GenError(f"{path} lists no cues")
    return cues


def write_json(path, value, indent=None):
    fd, tmp = tempfile.mkstemp(dir=os.path.dirname(path), prefix=".tmp-")
    os.chmod(tmp, 0o644)
    try:
        with os.fdopen(fd, "w") as f:
            json.dump(value, f, indent=indent, separators=(",", ":") if indent is None else None)
            f.write("\n")
        os.replace(tmp, path)
    except BaseException:
        if os.path.exists(tmp):
            os.unlink(tmp)
        raise


def read_settings(assets_dir):
    """The app's two settings, from assets/settings.json: only known keys, text values."""
    path = os.path.join(assets_dir, "settings.json")
    try:
        with open(path) as f:
            settings = json.load(f)
    except (OSError, ValueError) as e:
        raise GenError(f"{path}: {e}")
    if not isinstance(settings, dict):
        raise GenError(f"{path} is not a JSON object")
    unknown = sorted(set(settings) - set(SETTING_KEYS))
    if unknown:
        raise GenError(f"{path}: unknown settings {', '.join(unknown)}")
    for key in SETTING_KEYS:
        if not isinstance(settings.get(key, ""), str):
            raise GenError(f"{path}: {key} must be text")
    return {key: settings.get(key, "") for key in SETTING_KEYS}


# Shape kinds by their code in the core form (the order is the reader's).
SHAPE_KINDS = ("rect", "roundrect", "ellipse", "text", "polygon")


def core_manifest(manifest):
    """What the program itself reads of the manifest, in a form that is cheap
    to read (the web app's core.json): the drawing's colours and texts and
    the sounds' roles left out, and each symbol's shapes as eight numbers a shape in "geometry"
    (kind code, from, to, x, y, w, h, hit), the polygons' points flat in
    "polygons"."""
    symbols = []
    for sym in manifest["symbols"]:
        out = {k: v for k, v in sym.items() if k != "shapes"}
        frames = sym.get("frames", 1)
        geometry, polygons = [], []
        for shape in sym.get("shapes", []):
            kind = shape.get("kind", "rect")
            if kind not in SHAPE_KINDS:
                raise GenError(f"symbol {sym['name']}: shape kind '{kind}' has no code in the core form")
            geometry += [SHAPE_KINDS.index(kind), shape.get("from", 1), shape.get("to", frames),
                         shape.get("x", 0), shape.get("y", 0), shape.get("w", 0), shape.get("h", 0),
                         1 if shape.get("hit", True) else 0]
            if kind == "polygon":
                polygons.append([c for point in shape.get("points", []) for c in point])
        if geometry:
            out["geometry"] = geometry
        if polygons:
            out["polygons"] = polygons
        symbols.append(out)
    # The help texts are the page's to show; the program never reads them.
    # A sound's caption and role go with it: the page shows the one and
    # follows the other (a transformation lights the belt).
    return {**{k: v for k, v in manifest.items() if k != "help"}, "symbols": symbols}


def generate(assets_dir, cues_path, out_dir, cache_dir, jobs=None):
    t0 = time.monotonic()
    lib, modules = load_assets(assets_dir)
    settings = read_settings(assets_dir)
    symbols = lib.to_json()
    cues = read_cues(cues_path)
    os.makedirs(out_dir, exist_ok=True)
    entries, fresh = sounds.build_sounds(cues, out_dir, cache_dir, jobs)

    keydata = modules.get("keydata")
    problems = check.check_references(symbols)
    if keydata:
        problems += check.check_layout(symbols, keydata.KEY_IDS, keydata.EXTRA_KEY_IDS, keydata.key_class,
                                       keydata.MENU_PAGES)
        swaps = check.swapped_in(symbols, keydata.KEY_IDS, [u[0] for u in keydata.UNITS])
        problems += check.check_text_sizes(symbols, "SimulatorRoot", swaps)
    else:
        problems.append("the asset sources have no keydata module")
    problems += check.check_sounds(entries, cues, lambda f: os.path.exists(os.path.join(out_dir, f)))
    help_texts = modules["help"].HELP if "help" in modules else {}
    problems += check.check_help(help_texts, symbols, modules["help"].HELP_WORDS if help_texts else 0)
    if problems:
        raise GenError("the library does not match the layout:\n  " + "\n  ".join(problems))

    manifest = {"format": 1, "frameRate": FRAME_RATE, "stage": STAGE, "root": "SimulatorRoot",
                "symbols": symbols, "sounds": entries}
    if help_texts:
        manifest["help"] = help_texts
    write_json(os.path.join(out_dir, "settings.json"), settings, indent=2)
    write_json(os.path.join(out_dir, "core.json"), core_manifest(manifest))
    write_json(os.path.join(out_dir, "manifest.json"), manifest)   # last: readers see a complete library
    return {"symbols": len(symbols), "sounds": len(entries), "synthesised": fresh,
            "seconds": time.monotonic() - t0}


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--assets", required=True, help="directory of the asset sources")
    ap.add_argument("--cues", required=True, help="file with one cue name a line")
    ap.add_argument("--out", required=True, help="library directory to write")
    ap.add_argument("--cache", required=True, help="directory of cached sounds")
    ap.add_argument("--jobs", type=int, default=None, help="parallel synthesis jobs (default: CPU count)")
    args = ap.parse_args(argv)
    try:
        stats = generate(args.assets, args.cues, args.out, args.cache, args.jobs)
    except (GenError, sounds.SoundError, dsl.LayoutError, OSError) as e:
        print(f"libgen: error: {e}", file=sys.stderr)
        return 1
    print(f"libgen: {stats['symbols']} symbols, {stats['sounds']} sounds ({stats['synthesised']} new) "
          f"in {stats['seconds']:.1f} s -> {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
