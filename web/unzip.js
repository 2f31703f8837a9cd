// The zip reader of the sound packs. The central directory gives each
// entry's name, method, sizes, CRC-32 and unix mode; `filter(info)` says which
// entries to read. Stored entries are sliced, deflated ones inflated by the
// browser's own DecompressionStream. An entry that doesn't inflate to its
// recorded size, or whose bytes don't match its CRC-32, is damaged and
// returned apart, with nothing of it. Throws on an archive it can't read.

let table = null;
export function crc32(bytes) {
  if (!table) {
    table = new Int32Array(256);
    for (let n = 0; n < 256; ++n) {
      let c = n;
      for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      table[n] = c;
    }
  }
  let c = -1;
  for (let i = 0; i < bytes.length; ++i) c = table[(c ^ bytes[i]) & 255] ^ (c >>> 8);
  return (c ^ -1) >>> 0;
}

async function inflate(raw, size) {
  const reader = new Blob([raw]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
  const out = new Uint8Array(size);
  let n = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    if (n + value.length > size) {
      reader.cancel().catch(() => {});
      return null;  // more than it says: never held past its stated size
    }
    out.set(value, n);
    n += value.length;
  }
  return n === size ? out : null;
}

const bad = () => { throw new Error('invalid zip data'); };

export async function unzip(b, filter) {
  const v = new DataView(b.buffer, b.byteOffset, b.byteLength);
  let end = b.length - 22;
  const stop = Math.max(0, end - 65535);
  while (end >= stop && v.getUint32(end, true) !== 0x06054b50) --end;
  if (end < stop) bad();
  let count = v.getUint16(end + 10, true), at = v.getUint32(end + 16, true);
  if ((count === 0xffff || at === 0xffffffff) && end >= 20 && v.getUint32(end - 20, true) === 0x07064b50) {
    const z = Number(v.getBigUint64(end - 12, true));
    if (z + 56 > b.length || v.getUint32(z, true) !== 0x06064b50) bad();
    count = Number(v.getBigUint64(z + 32, true));
    at = Number(v.getBigUint64(z + 48, true));
  }
  const utf8 = new TextDecoder();
  const files = {}, damaged = [];
  for (let i = 0; i < count; ++i) {
    if (at + 46 > b.length || v.getUint32(at, true) !== 0x02014b50) bad();
    const flags = v.getUint16(at + 8, true), compression = v.getUint16(at + 10, true), crc = v.getUint32(at + 16, true);
    let size = v.getUint32(at + 20, true), originalSize = v.getUint32(at + 24, true), local = v.getUint32(at + 42, true);
    const n = v.getUint16(at + 28, true), extra = v.getUint16(at + 30, true), attrs = v.getUint32(at + 38, true);
    if (at + 46 + n + extra > b.length) bad();
    const raw = b.subarray(at + 46, at + 46 + n);
    const name = flags & 0x800 ? utf8.decode(raw) : String.fromCharCode(...raw);
    // Zip64: the sizes and offset that don't fit come from the extra field, in this order.
    for (let x = at + 46 + n; x + 4 <= at + 46 + n + extra;) {
      const id = v.getUint16(x, true), len = v.getUint16(x + 2, true);
      if (id === 1) {
        let y = x + 4;
        const next = () => { const r = y + 8 <= x + 4 + len ? Number(v.getBigUint64(y, true)) : bad(); y += 8; return r; };
        if (originalSize === 0xffffffff) originalSize = next();
        if (size === 0xffffffff) size = next();
        if (local === 0xffffffff) local = next();
      }
      x += 4 + len;
    }
    at += 46 + n + extra + v.getUint16(at + 32, true);
    if (filter && !filter({ name, compression, attrs, size, originalSize })) continue;
    if (local + 30 > b.length || v.getUint32(local, true) !== 0x04034b50) bad();
    const start = local + 30 + v.getUint16(local + 26, true) + v.getUint16(local + 28, true);
    if (start + size > b.length) bad();
    const data = b.subarray(start, start + size);
    let bytes = null;
    if (compression === 0) bytes = data.length === originalSize ? data.slice() : null;
    else if (compression === 8) bytes = await inflate(data, originalSize).catch(() => null);
    else bad();
    if (bytes && crc32(bytes) === crc) files[name] = bytes;
    else damaged.push(name);
  }
  return { files, damaged };
}
