// Sound packs: a folder or a .zip of audio files named by cue, checked,
// reported, stored in IndexedDB and played over the library cue by cue.
//
// The rules are the scenario runner's (beltsim-trace --pack):
// - every file at any depth counts; names starting with "." and "__MACOSX"
//   folders are skipped unseen;
// - a file's cue is its name up to the last ".", matched against the
//   library's cue names ignoring ASCII case; when several files name one
//   cue, the first usable one in path order wins;
// - limits below. Zip entries with absolute paths, "..", links, unknown
//   compression or sizes past the limits are refused before inflating.
// Nothing from a pack is run or shown as markup: names are shown as text.
// Loudness is brought to the default library's (gated RMS), never above
// full scale, so a pack can't blast.

export const limits = {
  fileBytes: 5 * 1024 * 1024,
  totalBytes: 64 * 1024 * 1024,
  files: 4000,
  durationMs: 30000,
};
export const limitsText = () => `Files named by cue, any format the browser plays: at most ${mb(limits.fileBytes)} and ` +
  `${limits.durationMs / 1000} s each, ${limits.files} files and ${mb(limits.totalBytes)} a pack.`;
// The gated RMS level of the default library's cues (about -20 dBFS).
export const targetLevel = 0.1;
const maxBoost = 4;  // +12 dB at most for a quiet file

const lower = (s) => s.replace(/[A-Z]/g, (c) => c.toLowerCase());
const baseName = (p) => p.slice(p.lastIndexOf('/') + 1);
export const stemOf = (p) => {
  const n = baseName(p);
  const dot = n.lastIndexOf('.');
  return dot < 0 ? n : n.slice(0, dot);
};
const hidden = (p) => p.split('/').some((part) => part === '__MACOSX' || part.startsWith('.'));
const mb = (n) => `${(n / (1024 * 1024)).toFixed(1)} MB`;
const byPath = (a, b) => (a.path < b.path ? -1 : a.path > b.path ? 1 : 0);

function editDistance(a, b) {
  const row = Array.from({ length: b.length + 1 }, (_, j) => j);
  for (let i = 1; i <= a.length; ++i) {
    let diagonal = row[0];
    row[0] = i;
    for (let j = 1; j <= b.length; ++j) {
      const up = row[j];
      row[j] = Math.min(row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] === b[j - 1] ? 0 : 1));
      diagonal = up;
    }
  }
  return row[b.length];
}

export function cueFor(path, cueIndex) {
  const stem = lower(stemOf(path));
  return stem ? cueIndex.get(stem) || '' : '';
}

export function nearestCue(stem, cues) {
  const s = lower(stem);
  let best = '', bestDistance = Math.max(2, Math.floor(s.length / 3)) + 1;
  for (const cue of cues) {
    const d = editDistance(s, lower(cue));
    if (d < bestDistance) { bestDistance = d; best = cue; }
  }
  return best;
}

// --- reading a pack ----------------------------------------------------------

// Files from a file or folder picker, or dropped: [{ path, size, bytes() }]
// plus the zip entries refused on the way.
export async function entriesFrom(files) {
  const list = Array.from(files);
  if (list.length === 1 && /\.zip$/i.test(list[0].name)) return zipEntries(list[0]);
  const entries = list
    .map((f) => ({
      // A folder picker names files from the picked folder on: drop its name.
      path: f.webkitRelativePath ? f.webkitRelativePath.replace(/^[^/]*\//, '') : f.relativePath || f.name,
      size: f.size,
      bytes: () => f.arrayBuffer(),
    }))
    .filter((e) => !hidden(e.path));
  return { entries, refused: [] };
}

// What a drop holds: files, and the files of dropped folders.
export async function droppedFiles(dataTransfer) {
  const roots = Array.from(dataTransfer.items || []).map((i) => i.webkitGetAsEntry && i.webkitGetAsEntry()).filter(Boolean);
  if (!roots.length) return Array.from(dataTransfer.files || []);
  const out = [];
  const walk = async (entry, prefix) => {
    if (out.length > limits.files) return;
    if (entry.isFile) {
      const file = await new Promise((ok, fail) => entry.file(ok, fail));
      file.relativePath = prefix + entry.name;
      out.push(file);
    } else if (entry.isDirectory && !hidden(entry.name)) {
      const reader = entry.createReader();
      for (;;) {
        const batch = await new Promise((ok, fail) => reader.readEntries(ok, fail));
        if (!batch.length) break;
        for (const e of batch) await walk(e, `${prefix}${entry.name}/`);
      }
    }
  };
  for (const r of roots) await walk(r, '');
  // A single dropped folder: paths inside it, as a folder picker gives them.
  if (roots.length === 1 && roots[0].isDirectory) for (const f of out) f.relativePath = f.relativePath.replace(/^[^/]*\//, '');
  return out;
}

async function zipEntries(file) {
  const refused = [];
  if (file.size > limits.totalBytes) return { entries: [], refused: [{ path: file.name, reason: `the zip is ${mb(file.size)}, a pack holds at most ${mb(limits.totalBytes)}` }] };
  const { unzip } = await import('./unzip.js');
  const data = new Uint8Array(await file.arrayBuffer());
  let total = 0, count = 0;
  let files = {}, damaged = [];
  try {
    ({ files, damaged } = await unzip(data, (f) => {
      const name = f.name;
      if (name.endsWith('/')) return false;
      const type = (f.attrs >>> 16) & 0o170000;
      let reason = '';
      if (/^([/\\]|[a-zA-Z]:)/.test(name) || name.includes('\\')) reason = 'an absolute or Windows path';
      else if (name.split('/').includes('..')) reason = 'a path with ".."';
      else if (type === 0o120000) reason = 'a link';
      else if (type && type !== 0o100000) reason = 'not a regular file';
      else if (hidden(name)) return false;
      else if (++count > limits.files) reason = `a pack has at most ${limits.files} files`;
      else if (f.compression !== 0 && f.compression !== 8) reason = `compression method ${f.compression}`;
      else if (f.originalSize > limits.fileBytes) reason = `${mb(f.originalSize)} unpacked, the limit is ${mb(limits.fileBytes)}`;
      else if ((total += f.originalSize) > limits.totalBytes) reason = `a pack holds at most ${mb(limits.totalBytes)}`;
      if (reason) refused.push({ path: name, reason });
      return !reason;
    }));
  } catch (e) {
    return { entries: [], refused: [...refused, { path: file.name, reason: `not a readable zip (${e.message})` }] };
  }
  for (const path of damaged) refused.push({ path, reason: 'damaged: its bytes do not match the zip\'s CRC-32 or sizes' });
  const entries = Object.entries(files).map(([path, bytes]) => ({
    path, size: bytes.length, bytes: async () => bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length),
  }));
  return { entries, refused };
}

// --- checking ----------------------------------------------------------------

// The source's own length of an MP3 from its Info tag: the frame count times
// the samples of a frame, less LAME's encoder delay and padding. Null for a
// file without the tag.
function mp3Info(bytes) {
  const b = new Uint8Array(bytes, 0, Math.min(bytes.byteLength, 16384));
  let h = 0;
  if (b[0] === 0x49 && b[1] === 0x44 && b[2] === 0x33) h = 10 + ((b[6] & 0x7f) << 21 | (b[7] & 0x7f) << 14 | (b[8] & 0x7f) << 7 | (b[9] & 0x7f));
  while (h + 4 < b.length && !(b[h] === 0xff && (b[h + 1] & 0xe0) === 0xe0)) ++h;
  if (h + 4 >= b.length) return null;
  const perFrame = ((b[h + 1] >> 3) & 3) === 3 ? 1152 : 576;
  const be = (i) => ((b[i] << 24) | (b[i + 1] << 16) | (b[i + 2] << 8) | b[i + 3]) >>> 0;
  for (let i = h + 4; i + 8 < Math.min(b.length, h + 200); ++i) {
    const tag = String.fromCharCode(b[i], b[i + 1], b[i + 2], b[i + 3]);
    if (tag !== 'Xing' && tag !== 'Info') continue;
    const flags = be(i + 4);
    if (!(flags & 1)) return null;
    const frames = be(i + 8);
    const lame = i + 8 + 4 + (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
    if (lame + 24 > b.length || String.fromCharCode(...b.subarray(lame, lame + 4)) !== 'LAME') return null;
    const delay = (b[lame + 21] << 4) | (b[lame + 22] >> 4), padding = ((b[lame + 22] & 15) << 8) | b[lame + 23];
    return { delay, samples: frames * perFrame - delay - padding };
  }
  return null;
}

// What to cut from a decoded MP3 to keep the source's own samples. A browser
// that reads the Info tag has cut the codec's delay and padding already;
// one that doesn't keeps them (the delay and the decoder's own 529 at the
// start, the rest at the end). Anything else plays whole.
export function mp3Trim(bytes, decodedLength) {
  const info = mp3Info(bytes);
  const excess = info && info.samples > 0 ? decodedLength - info.samples : 0;
  if (excess <= 32) return { lead: 0, tail: 0 };
  const lead = Math.min(excess, info.delay + 529);
  return { lead, tail: excess - lead };
}

// The pack's buffer for a decoded file: codec delay cut, loudness applied.
export function prepare(gain) {
  return (ctx, decoded, bytes) => {
    const { lead, tail } = mp3Trim(bytes, decoded.length);
    const length = Math.max(1, decoded.length - lead - tail);
    const from = decoded.length - lead - tail > 0 ? lead : 0;
    const out = ctx.createBuffer(decoded.numberOfChannels, length, decoded.sampleRate);
    for (let c = 0; c < decoded.numberOfChannels; ++c) {
      const src = decoded.getChannelData(c).subarray(from, from + length);
      const dst = out.getChannelData(c);
      for (let i = 0; i < length; ++i) dst[i] = src[i] * gain;
    }
    return out;
  };
}

// Gated RMS (50 ms blocks above -50 dBFS) and peak of a buffer.
export function level(buffer) {
  const block = Math.max(1, Math.round(buffer.sampleRate * 0.05));
  const chans = Array.from({ length: buffer.numberOfChannels }, (_, c) => buffer.getChannelData(c));
  let sum = 0, blocks = 0, peak = 0;
  for (let i = 0; i + block <= buffer.length; i += block) {
    let ms = 0;
    for (const d of chans) for (let j = i; j < i + block; ++j) { ms += d[j] * d[j]; peak = Math.max(peak, Math.abs(d[j])); }
    ms /= block * chans.length;
    if (ms > 1e-5) { sum += ms; ++blocks; }
  }
  return { rms: blocks ? Math.sqrt(sum / blocks) : 0, peak };
}

export function gainFor({ rms, peak }) {
  if (rms <= 0) return 1;
  return Math.min(targetLevel / rms, maxBoost, peak > 0 ? 0.99 / peak : maxBoost);
}

function mp3Rate(bytes) {
  const b = new Uint8Array(bytes, 0, Math.min(bytes.byteLength, 16384));
  let i = 0;
  if (b[0] === 0x49 && b[1] === 0x44 && b[2] === 0x33) i = 10 + ((b[6] & 0x7f) << 21 | (b[7] & 0x7f) << 14 | (b[8] & 0x7f) << 7 | (b[9] & 0x7f));
  const rates = { 3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000] };
  for (; i + 4 < b.length; ++i) {
    if (b[i] !== 0xff || (b[i + 1] & 0xe0) !== 0xe0) continue;
    const v = (b[i + 1] >> 3) & 3, layer = (b[i + 1] >> 1) & 3, r = (b[i + 2] >> 2) & 3;
    if (v !== 1 && layer !== 0 && r !== 3) return rates[v][r];
  }
  return 0;
}

async function decode(bytes) {
  const rate = mp3Rate(bytes) || 48000;
  const ctx = new (window.OfflineAudioContext || window.webkitOfflineAudioContext)(1, 1, rate);
  return new Promise((resolve, reject) => {
    const p = ctx.decodeAudioData(bytes.slice(0), resolve, reject);
    if (p && p.catch) p.catch(reject);
  });
}

// Checks the entries against the cue names. The report lists what each file
// came to; cues: [{ cue, path, bytes, durationMs, gain }] ready to play.
export async function check({ entries, refused }, cueNames, onProgress = () => {}) {
  const index = new Map(cueNames.map((c) => [lower(c), c]));
  const report = { replaced: [], unknown: [], undecodable: [], oversize: [], duplicates: [], skipped: [], refused };
  const cues = [], taken = new Map();
  let total = 0, counted = 0, done = 0;
  for (const e of [...entries].sort(byPath)) {
    onProgress(++done, entries.length);
    if (++counted > limits.files) { report.skipped.push({ path: e.path, reason: `a pack has at most ${limits.files} files` }); continue; }
    const cue = cueFor(e.path, index);
    if (!cue) { report.unknown.push({ path: e.path, suggestion: nearestCue(stemOf(e.path), cueNames) }); continue; }
    if (taken.has(cue)) { report.duplicates.push({ path: e.path, reason: `${cue} comes from ${taken.get(cue)}` }); continue; }
    if (e.size > limits.fileBytes) { report.oversize.push({ path: e.path, reason: `${mb(e.size)}, the limit is ${mb(limits.fileBytes)}` }); continue; }
    if (total + e.size > limits.totalBytes) { report.skipped.push({ path: e.path, reason: `a pack holds at most ${mb(limits.totalBytes)}` }); continue; }
    const bytes = await e.bytes();
    let buffer = null;
    try { buffer = await decode(bytes); } catch (err) { /* reported below */ }
    if (!buffer || !buffer.length) { report.undecodable.push({ path: e.path, reason: 'not a sound that can be decoded' }); continue; }
    const { lead, tail } = mp3Trim(bytes, buffer.length);
    const durationMs = (Math.max(1, buffer.length - lead - tail) / buffer.sampleRate) * 1000;
    if (durationMs > limits.durationMs) { report.oversize.push({ path: e.path, reason: `longer than ${(limits.durationMs / 1000).toFixed(1)} s` }); continue; }
    total += e.size;
    taken.set(cue, e.path);
    const gain = gainFor(level(buffer));
    cues.push({ cue, path: e.path, bytes, durationMs, gain });
    report.replaced.push({ cue, path: e.path, durationMs: Math.round(durationMs), gain });
  }
  return { report, cues };
}

// The report in one line for the top of the sheet: what came of the pack,
// leaving out what didn't happen ("12 cues replaced · 2 names match no cue").
export function summaryLine(r) {
  const n = (count, one, many) => (count === 1 ? `1 ${one}` : `${count} ${many}`);
  const parts = [
    [r.replaced.length, 'cue replaced', 'cues replaced'],
    [r.unknown.length, 'name matches no cue', 'names match no cue'],
    [r.undecodable.length, 'file does not decode', 'files do not decode'],
    [r.oversize.length, 'file too large or long', 'files too large or long'],
    [r.duplicates.length, 'duplicate', 'duplicates'],
    [r.skipped.length, 'file skipped', 'files skipped'],
    [r.refused.length, 'entry refused', 'entries refused'],
  ].filter(([count]) => count > 0).map(([count, one, many]) => n(count, one, many));
  return parts.length ? parts.join(' \u00b7 ') : 'Nothing in it';
}

// The report as lines of text, the summary first (the runner's wording).
export function reportLines(name, r) {
  const out = [`pack ${name}: ${r.replaced.length} cues replaced, ${r.unknown.length} not a cue, ${r.undecodable.length} not decoded, ` +
    `${r.oversize.length} too large or long, ${r.duplicates.length} duplicate, ${r.skipped.length} skipped, ${r.refused.length} refused`];
  for (const x of r.replaced) out.push(`replaced ${x.cue} by ${x.path} (${x.durationMs} ms)`);
  for (const x of r.unknown) out.push(`not a cue: ${x.path}${x.suggestion ? ` (did you mean ${x.suggestion}?)` : ''}`);
  for (const [what, list] of [['not decoded', r.undecodable], ['too large or long', r.oversize], ['duplicate', r.duplicates],
    ['skipped', r.skipped], ['refused', r.refused]])
    for (const x of list) out.push(`${what}: ${x.path} (${x.reason})`);
  return out;
}

// --- storing -----------------------------------------------------------------

function db() {
  return new Promise((resolve, reject) => {
    const req = indexedDB.open('beltsim-packs', 1);
    req.onupgradeneeded = () => req.result.createObjectStore('packs');
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
}

async function tx(mode, fn) {
  const d = await db();
  try {
    return await new Promise((resolve, reject) => {
      const t = d.transaction('packs', mode);
      const req = fn(t.objectStore('packs'));
      t.oncomplete = () => resolve(req && req.result);
      t.onerror = t.onabort = () => reject(t.error);
    });
  } finally {
    d.close();
  }
}

export const savePack = (pack) => tx('readwrite', (s) => s.put(pack, 'current'));
export const loadPack = () => tx('readonly', (s) => s.get('current'));
export const deletePack = () => tx('readwrite', (s) => s.delete('current'));

// --- playing -----------------------------------------------------------------

// Overlays the engine's sounds with the pack's cues; returns how many.
export function apply(audio, pack) {
  const byCue = new Map(audio.sounds.map((s) => [s.cue, s.index]));
  let n = 0;
  for (const c of pack.cues) {
    const index = byCue.get(c.cue);
    if (index === undefined) continue;
    audio.overlay(index, c.bytes, c.durationMs, prepare(c.gain));
    ++n;
  }
  return n;
}

export function unapply(audio) {
  for (const s of audio.sounds) if (s.pack) audio.restore(s.index);
}
