// What the browser benchmarks share: a small seeded generator, so that a
// session can be repeated, and the summary of a list of timings.

export function seeded(seed) {
  let state = Number(seed) >>> 0;
  const random = () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
  return { random, pick: (list) => list[Math.floor(random() * list.length)] };
}

// Count, min, median, p95 and max, to 0.01 ms; null figures when empty.
export function summary(values) {
  if (!values.length) return { n: 0, min: null, median: null, p95: null, max: null };
  const v = [...values].sort((a, b) => a - b);
  const q = (p) => v[Math.min(v.length - 1, Math.floor(p * v.length))];
  const r = (x) => +x.toFixed(2);
  return { n: v.length, min: r(v[0]), median: r(q(0.5)), p95: r(q(0.95)), max: r(v[v.length - 1]) };
}
