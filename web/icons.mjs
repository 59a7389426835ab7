// Dustline's app icons, drawn in code: a big tyre kicking up a dust trail in
// front of the setting sun, over a dusk desert. Shapes are signed distance
// functions, so every size is drawn sharp and anti-aliased from the same
// description; PNGs are written with node's zlib alone.
//
//   node web/icons.mjs <dir>   writes the icons into <dir> (to look at them)
import { deflateSync } from 'node:zlib';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

// ---- PNG ----

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

export function crc32(bytes) {
  let c = 0xffffffff;
  for (let i = 0; i < bytes.length; i++) c = CRC_TABLE[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'ascii');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Encodes 8-bit RGBA pixels (width * height * 4 bytes, rows top to bottom).
// Each row takes the filter that leaves the smallest sum of bytes, as
// libpng's heuristic does; the output is the same for the same pixels.
export function encodePng(width, height, rgba) {
  const stride = width * 4;
  const raw = Buffer.alloc((stride + 1) * height);
  const candidates = Array.from({ length: 5 }, () => Buffer.alloc(stride));
  for (let y = 0; y < height; y++) {
    const row = rgba.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? rgba.subarray((y - 1) * stride, y * stride) : null;
    let best = 0;
    let bestScore = Infinity;
    for (let f = 0; f < 5; f++) {
      const out = candidates[f];
      let score = 0;
      for (let i = 0; i < stride; i++) {
        const a = i >= 4 ? row[i - 4] : 0;
        const b = up ? up[i] : 0;
        const c = up && i >= 4 ? up[i - 4] : 0;
        let v;
        switch (f) {
          case 0: v = row[i]; break;
          case 1: v = row[i] - a; break;
          case 2: v = row[i] - b; break;
          case 3: v = row[i] - ((a + b) >> 1); break;
          default: v = row[i] - paeth(a, b, c); break;
        }
        v &= 0xff;
        out[i] = v;
        score += v < 128 ? v : 256 - v;
      }
      if (score < bestScore) {
        bestScore = score;
        best = f;
      }
    }
    raw[y * (stride + 1)] = best;
    candidates[best].copy(raw, y * (stride + 1) + 1);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bits per channel
  header[9] = 6; // RGBA
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// ---- drawing ----

const clamp01 = (x) => (x < 0 ? 0 : x > 1 ? 1 : x);
const mix = (a, b, t) => a + (b - a) * t;
const smooth = (e0, e1, x) => {
  const t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
};

function hex(h) {
  return [parseInt(h.slice(1, 3), 16), parseInt(h.slice(3, 5), 16), parseInt(h.slice(5, 7), 16)];
}

// A colour along stops [[t, '#rrggbb'], ...].
function gradient(stops) {
  const s = stops.map(([t, c]) => [t, hex(c)]);
  return (t) => {
    if (t <= s[0][0]) return s[0][1];
    for (let i = 1; i < s.length; i++) {
      if (t <= s[i][0]) {
        const k = (t - s[i - 1][0]) / (s[i][0] - s[i - 1][0]);
        return [0, 1, 2].map((j) => mix(s[i - 1][1][j], s[i][1][j], k));
      }
    }
    return s[s.length - 1][1];
  };
}

const sky = gradient([
  [0.0, '#170d2b'], [0.3, '#35184a'], [0.5, '#6e2752'], [0.62, '#c24a43'], [0.7, '#f08a4b'], [0.76, '#ffc16a'],
]);
const sunColour = gradient([[0, '#fff1b8'], [0.45, '#ffbf62'], [1, '#ff6a3d']]);
const rimColour = gradient([[0, '#ffe09a'], [0.45, '#f6b555'], [1, '#c96a2a']]);
const RUBBER = hex('#1c1018');
const SIDEWALL = hex('#3b2431');
const HOLE = hex('#2a1620');
const FAR_DUNE = hex('#8a3550');
const MID_DUNE = hex('#55203f');
const NEAR_DUNE = hex('#2a1128');
const dustColour = gradient([[0, '#fbe3c0'], [0.5, '#e9b383'], [1, '#b36a4b']]);
// Back to front: the oldest, smallest puffs first.
// [x, y, radius, age]: back to front, the oldest and smallest first.
const PUFFS = [
  [0.03, 0.655, 0.03, 0.6], [0.085, 0.69, 0.04, 0.5], [0.11, 0.76, 0.036, 0.45], [0.16, 0.72, 0.052, 0.35],
  [0.21, 0.795, 0.048, 0.25], [0.25, 0.745, 0.064, 0.18], [0.32, 0.822, 0.056, 0.08], [0.36, 0.768, 0.072, 0],
]

// A union of two distances with a rounded seam k wide.
function smoothMin(a, b, k) {
  const h = clamp01(0.5 + (0.5 * (b - a)) / k);
  return mix(b, a, h) - k * h * (1 - h);
}
const STREAK = hex('#ffe0a8');

const length = (x, y) => Math.sqrt(x * x + y * y);
const circle = (px, py, cx, cy, r) => length(px - cx, py - cy) - r;

function roundBox(px, py, hx, hy, r) {
  const qx = Math.abs(px) - hx + r;
  const qy = Math.abs(py) - hy + r;
  return length(Math.max(qx, 0), Math.max(qy, 0)) + Math.min(Math.max(qx, qy), 0) - r;
}

function segment(px, py, ax, ay, bx, by, r) {
  const pax = px - ax;
  const pay = py - ay;
  const bax = bx - ax;
  const bay = by - ay;
  const h = clamp01((pax * bax + pay * bay) / (bax * bax + bay * bay));
  return length(pax - bax * h, pay - bay * h) - r;
}

// The wheel, centred on the origin, outer radius 0.27.
const TREADS = 20;
const TREAD_BASE = 0.24;
const TREAD_TOP = 0.272;
function tyre(px, py) {
  const base = length(px, py) - TREAD_BASE;
  const step = (Math.PI * 2) / TREADS;
  const a = Math.atan2(py, px);
  const k = Math.round(a / step) * step;
  const c = Math.cos(-k);
  const s = Math.sin(-k);
  const rx = px * c - py * s;
  const ry = px * s + py * c;
  const depth = (TREAD_TOP - TREAD_BASE) / 2 + 0.01;
  const block = roundBox(rx - (TREAD_TOP - depth), ry, depth, 0.032, 0.012);
  return Math.min(base, block);
}

const SPOKES = 5;
function spokes(px, py) {
  let d = Infinity;
  for (let i = 0; i < SPOKES; i++) {
    const a = -Math.PI / 2 + (i * Math.PI * 2) / SPOKES;
    d = Math.min(d, segment(px, py, 0, 0, Math.cos(a) * 0.13, Math.sin(a) * 0.13, 0.024));
  }
  return d;
}

// Where the emblem sits and how big it is, per kind of icon: a maskable
// icon keeps it inside the middle 80% circle that every mask leaves.
const KINDS = {
  any: { emblem: 1, rounded: true },
  maskable: { emblem: 0.8, rounded: false },
  apple: { emblem: 0.92, rounded: false },
};

// RGBA of one icon, `size` pixels square.
export function drawIcon(size, kind) {
  const { emblem, rounded } = KINDS[kind];
  const px = 1 / size; // one pixel in the icon's units
  const out = Buffer.alloc(size * size * 4);
  const centreX = 0.5;
  const centreY = 0.54;
  const wheelX = 0.575;
  const wheelY = 0.555;
  const ground = wheelY + TREAD_TOP;

  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      const u = (x + 0.5) / size;
      const v = (y + 0.5) / size;
      // The emblem's own coordinates, scaled about the icon's middle.
      const eu = (u - centreX) / emblem + centreX;
      const ev = (v - centreY) / emblem + centreY;
      const epx = px / emblem;
      const cover = (d, w = epx) => clamp01(0.5 - d / w);

      let col = sky(v);
      const paint = (c, a) => {
        if (a <= 0) return;
        col = [mix(col[0], c[0], a), mix(col[1], c[1], a), mix(col[2], c[2], a)];
      };

      // The sun on the horizon, its glow first.
      const sunX = 0.42;
      const sunY = 0.63;
      const sunR = 0.3;
      const dSun = circle(eu, ev, sunX, sunY, sunR);
      paint(hex('#ffb066'), 0.35 * (1 - smooth(0, 0.18, dSun)) * (dSun > 0 ? 1 : 0));
      paint(sunColour(clamp01((ev - (sunY - sunR)) / (2 * sunR))), cover(dSun));

      // Dunes, far to near, across the whole icon.
      const farY = 0.70 + 0.035 * Math.sin(u * 5.2 + 0.6) + 0.015 * Math.sin(u * 11 + 2);
      paint(FAR_DUNE, clamp01((v - farY) / px + 0.5));
      const midY = 0.77 + 0.03 * Math.sin(u * 4.1 + 2.4);
      paint(MID_DUNE, clamp01((v - midY) / px + 0.5));
      const nearY = (ground - centreY) * emblem + centreY - 0.004 + 0.02 * Math.sin(u * 3.3 + 4.2);
      paint(NEAR_DUNE, clamp01((v - nearY) / px + 0.5));

      // Speed streaks and the dust cloud behind the wheel.
      const streaks = [[0.05, 0.36, 0.3, 0.42], [0.0, 0.47, 0.25, 0.5]];
      for (const [x0, y0, x1] of streaks) {
        const d = segment(eu, ev, x0, y0, x1, y0, 0.014);
        paint(STREAK, 0.55 * cover(d) * smooth(x0, x1, eu));
      }
      // The dust: billowing puffs, each lit from the top left, the older
      // ones behind melting into the dusk.
      for (const [cx, cy, r, age] of PUFFS) {
        const d = circle(eu, ev, cx, cy, r);
        if (d > epx * 2) continue;
        const lx = (eu - cx) / r;
        const ly = (ev - cy) / r;
        const light = clamp01(0.32 + 0.22 * (lx + ly) + 0.22 * length(lx, ly));
        const c = dustColour(light);
        const haze = sky(ev);
        paint([mix(c[0], haze[0], age), mix(c[1], haze[1], age), mix(c[2], haze[2], age)], cover(d, epx * 1.2));
      }

      // The ground's shadow under the wheel.
      const sx = (eu - wheelX) / 0.24;
      const sy = (ev - ground) / 0.028;
      paint([20, 6, 18], 0.55 * (1 - smooth(0.6, 1, length(sx, sy))));

      // The wheel: tyre, sidewall line, rim, spokes, hub.
      const wx = eu - wheelX;
      const wy = ev - wheelY;
      const dTyre = tyre(wx, wy);
      paint(RUBBER, cover(dTyre));
      const r = length(wx, wy);
      paint(SIDEWALL, cover(Math.abs(r - 0.2) - 0.006));
      const rimT = clamp01((wy + 0.15) / 0.3);
      paint(rimColour(rimT), cover(r - 0.155));
      paint(HOLE, cover(r - 0.128));
      paint(rimColour(clamp01(rimT * 0.8 + 0.1)), cover(spokes(wx, wy)));
      paint(rimColour(0.2), cover(r - 0.048));
      paint(HOLE, cover(r - 0.016));
      // A glint on the tyre's top left, where the sky lights it.
      const glint = Math.abs(r - 0.25) - 0.01;
      const ang = Math.atan2(wy, wx);
      paint([120, 70, 96], 0.5 * cover(glint) * smooth(0.5, 0, Math.abs(ang + 2.1)) * (dTyre < 0 ? 1 : 0));

      let alpha = 1;
      if (rounded) alpha = cover(roundBox(u - 0.5, v - 0.5, 0.5, 0.5, 0.2), px);
      const i = (y * size + x) * 4;
      out[i] = Math.round(col[0]);
      out[i + 1] = Math.round(col[1]);
      out[i + 2] = Math.round(col[2]);
      out[i + 3] = Math.round(alpha * 255);
    }
  }
  return out;
}

// The icons a build ships: the manifest's four, the home screen icon iOS
// takes, and the tab's.
export const ICONS = [
  { name: 'icon-192.png', size: 192, kind: 'any', purpose: 'any' },
  { name: 'icon-512.png', size: 512, kind: 'any', purpose: 'any' },
  { name: 'icon-maskable-192.png', size: 192, kind: 'maskable', purpose: 'maskable' },
  { name: 'icon-maskable-512.png', size: 512, kind: 'maskable', purpose: 'maskable' },
  { name: 'apple-touch-icon.png', size: 180, kind: 'apple' },
  { name: 'favicon.png', size: 48, kind: 'any' },
];

// [{name, size, purpose, png}] for every icon.
export function renderIcons() {
  return ICONS.map((icon) => ({ ...icon, png: encodePng(icon.size, icon.size, drawIcon(icon.size, icon.kind)) }));
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  const dir = process.argv[2];
  if (!dir) {
    console.error('usage: node web/icons.mjs <dir>');
    process.exit(2);
  }
  mkdirSync(dir, { recursive: true });
  for (const icon of renderIcons()) {
    writeFileSync(join(dir, icon.name), icon.png);
    console.log(`${icon.name} ${icon.png.length} bytes`);
  }
}
