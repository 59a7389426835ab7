// The web build's assembler and icons: node --test web/assemble.test.mjs
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliDecompressSync, gunzipSync, inflateSync } from 'node:zlib';
import { assemble, fill } from './assemble.mjs';
import { crc32, drawIcon, encodePng, ICONS } from './icons.mjs';

const ASSEMBLE = new URL('./assemble.mjs', import.meta.url).pathname;

// Reads a PNG back to its pixels, checking its structure on the way.
function decodePng(png) {
  assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  let at = 8;
  const chunks = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString('ascii', at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    assert.equal(png.readUInt32BE(at + 8 + length), crc32(png.subarray(at + 4, at + 8 + length)), `${type} CRC`);
    chunks.push({ type, data });
    at += 12 + length;
  }
  assert.deepEqual(chunks.map((c) => c.type), ['IHDR', 'IDAT', 'IEND']);
  const width = chunks[0].data.readUInt32BE(0);
  const height = chunks[0].data.readUInt32BE(4);
  assert.deepEqual([...chunks[0].data.subarray(8)], [8, 6, 0, 0, 0]);
  const raw = inflateSync(chunks[1].data);
  const stride = width * 4;
  assert.equal(raw.length, height * (stride + 1));
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let i = 0; i < stride; i++) {
      const x = raw[y * (stride + 1) + 1 + i];
      const a = i >= 4 ? out[y * stride + i - 4] : 0;
      const b = y > 0 ? out[(y - 1) * stride + i] : 0;
      const c = y > 0 && i >= 4 ? out[(y - 1) * stride + i - 4] : 0;
      let p;
      if (filter === 0) p = 0;
      else if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const q = a + b - c;
        const pa = Math.abs(q - a);
        const pb = Math.abs(q - b);
        const pc = Math.abs(q - c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else assert.fail(`filter ${filter}`);
      out[y * stride + i] = (x + p) & 0xff;
    }
  }
  return { width, height, pixels: out };
}

// The smallest valid wasm module, padded with a custom section to a size.
function wasm(extra = 0) {
  const body = Buffer.concat([Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0])]);
  if (!extra) return body;
  const name = Buffer.from([1, 0x78]);
  const payload = Buffer.concat([name, Buffer.alloc(extra, 1)]);
  const size = [];
  let n = payload.length;
  do {
    let byte = n & 0x7f;
    n >>>= 7;
    if (n) byte |= 0x80;
    size.push(byte);
  } while (n);
  return Buffer.concat([body, Buffer.from([0, ...size]), payload]);
}

const LOADER = 'var Module=typeof Module!="undefined"?Module:{};/* instantiateWasm callMain */';

let tmp;
function emOut(name, { js = LOADER, bytes = wasm(1000) } = {}) {
  const dir = join(tmp, name);
  mkdirSync(dir, { recursive: true });
  writeFileSync(join(dir, 'dustline.js'), js);
  writeFileSync(join(dir, 'dustline.wasm'), bytes);
  return dir;
}
function filesOf(dir) {
  return Object.fromEntries(readdirSync(dir).sort().map((name) => [name, readFileSync(join(dir, name))]));
}

before(() => {
  tmp = mkdtempSync(join(tmpdir(), 'dustline-assemble-'));
});
after(() => rmSync(tmp, { recursive: true, force: true }));

describe('assembling a build', () => {
  test('the same inputs give the same files, byte for byte', () => {
    const em = emOut('same');
    const a = assemble(em, join(tmp, 'same-a'));
    const b = assemble(em, join(tmp, 'same-b'));
    assert.equal(a.build, b.build);
    assert.deepEqual(filesOf(join(tmp, 'same-a')), filesOf(join(tmp, 'same-b')));
  });

  test('the page, worker and manifest name every file, and only files that are there', () => {
    const em = emOut('names', { bytes: wasm(5000) });
    const out = join(tmp, 'names-out');
    const { build } = assemble(em, out);
    const all = filesOf(out);
    // The compressed copies beside the files are the same bytes, not files of the site.
    const copies = Object.keys(all).filter((n) => /\.(gz|br)$/.test(n));
    assert.ok(copies.includes(`dustline-${build}.wasm.br`) && copies.includes('index.html.gz'));
    for (const copy of copies) {
      const of = copy.replace(/\.(gz|br)$/, '');
      const unpacked = copy.endsWith('.br') ? brotliDecompressSync(all[copy]) : gunzipSync(all[copy]);
      assert.ok(unpacked.equals(all[of]), `${copy} unpacks to ${of}`);
    }
    const files = Object.fromEntries(Object.entries(all).filter(([n]) => !copies.includes(n)));
    const names = Object.keys(files);
    assert.ok(names.includes(`dustline-${build}.js`) && names.includes(`dustline-${build}.wasm`) && names.includes(`shell-${build}.js`));
    for (const [name, bytes] of Object.entries(files)) {
      if (!name.endsWith('.png')) assert.doesNotMatch(bytes.toString(), /\{\{\w+\}\}/, `${name} has a field left unfilled`);
    }

    const html = files['index.html'].toString();
    assert.match(html, new RegExp(`data-build="${build}"`));
    assert.match(html, new RegExp(`data-wasm-bytes="${files[`dustline-${build}.wasm`].length}"`));
    const referenced = [...html.matchAll(/(?:src|href|data-game-js|data-game-wasm)="([^"]+)"/g)].map((m) => m[1]);
    for (const ref of referenced) assert.ok(names.includes(ref), `index.html names ${ref}, which is not written`);

    const sw = files['sw.js'].toString();
    assert.match(sw, new RegExp(`const BUILD = '${build}';`));
    const cached = JSON.parse(/const FILES = JSON\.parse\('(.*)'\);/.exec(sw)[1]);
    assert.deepEqual(cached, names.filter((n) => n !== 'sw.js'), 'the worker caches every other file');

    const manifest = JSON.parse(files['manifest.webmanifest'].toString());
    assert.equal(manifest.name, 'Dustline');
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.orientation, 'landscape');
    for (const size of ['192x192', '512x512']) {
      for (const purpose of ['any', 'maskable']) {
        const icon = manifest.icons.find((i) => i.sizes === size && i.purpose === purpose);
        assert.ok(icon, `${purpose} ${size}`);
        const { width, height } = decodePng(files[icon.src]);
        assert.equal(`${width}x${height}`, size);
      }
    }
  });

  test('a change to the game or the page gives a new build id, and the old build\'s files go', () => {
    const out = join(tmp, 'change-out');
    mkdirSync(out, { recursive: true });
    writeFileSync(join(out, 'notes.txt'), 'kept');
    const first = assemble(emOut('change-1', { bytes: wasm(100) }), out);
    const second = assemble(emOut('change-2', { bytes: wasm(101) }), out);
    const third = assemble(emOut('change-3', { js: `${LOADER}\n`, bytes: wasm(101) }), out);
    assert.equal(new Set([first.build, second.build, third.build]).size, 3);
    const names = readdirSync(out);
    assert.ok(!names.some((n) => n.includes(first.build) || n.includes(second.build)), names.join(' '));
    assert.ok(names.includes('notes.txt'), 'files not of a build are left alone');
  });

  test('a template field without a value is an error', () => {
    assert.equal(fill('a {{x}} b', { x: 1 }, 't'), 'a 1 b');
    assert.throws(() => fill('a {{y}} b', { x: 1 }, 't'), /no value for \{\{y\}\}/);
  });

  test('the command prints each file with its sizes, and refuses what is not a game build', () => {
    const em = emOut('cli');
    const out = join(tmp, 'cli-out');
    const run = spawnSync(process.execPath, [ASSEMBLE, em, out], { encoding: 'utf8' });
    assert.equal(run.status, 0, run.stderr);
    const lines = run.stdout.trim().split('\n');
    const written = readdirSync(out).filter((n) => !/\.(gz|br)$/.test(n));
    for (const name of written) assert.ok(lines.some((l) => l.startsWith(`${name} `)), `${name} is printed`);
    assert.match(lines.at(-1), /^total\s+[\d.]+ [KM]iB\s+gzip\s+[\d.]+ [KM]iB\s+brotli\s+[\d.]+ [KM]iB$/);

    assert.equal(spawnSync(process.execPath, [ASSEMBLE, em], { encoding: 'utf8' }).status, 2);
    const missing = spawnSync(process.execPath, [ASSEMBLE, join(tmp, 'nothing'), out], { encoding: 'utf8' });
    assert.equal(missing.status, 1);
    assert.match(missing.stderr, /dustline\.js is missing/);
    const notWasm = emOut('not-wasm', { bytes: Buffer.from('<html>404</html>') });
    const refused = spawnSync(process.execPath, [ASSEMBLE, notWasm, out], { encoding: 'utf8' });
    assert.equal(refused.status, 1);
    assert.match(refused.stderr, /not a WebAssembly module/);
    const withData = emOut('with-data');
    writeFileSync(join(withData, 'dustline.data'), 'files the loader would fetch');
    const data = spawnSync(process.execPath, [ASSEMBLE, withData, out], { encoding: 'utf8' });
    assert.equal(data.status, 1);
    assert.match(data.stderr, /dustline\.data/);
  });
});

describe('icons', () => {
  test('PNGs decode to exactly the pixels drawn', () => {
    for (const [size, kind] of [[48, 'any'], [61, 'maskable'], [7, 'apple']]) {
      const rgba = drawIcon(size, kind);
      const back = decodePng(encodePng(size, size, rgba));
      assert.equal(back.width, size);
      assert.deepEqual(back.pixels, rgba);
    }
    // rows that each filter suits: flat, ramps across and down, noise
    const w = 9;
    const h = 6;
    const rgba = Buffer.alloc(w * h * 4);
    for (let i = 0; i < rgba.length; i++) rgba[i] = (i * 37 + (i >> 5) * 11) & 0xff;
    assert.deepEqual(decodePng(encodePng(w, h, rgba)).pixels, rgba);
  });

  test('home screen icons are whole; the rounded ones are clear only at their corners', () => {
    const alpha = (icon, size, x, y) => icon[(y * size + x) * 4 + 3];
    for (const { size, kind } of ICONS) {
      const icon = drawIcon(size, kind);
      const centre = Math.floor(size / 2);
      assert.equal(alpha(icon, size, centre, centre), 255);
      if (kind === 'any') {
        assert.equal(alpha(icon, size, 0, 0), 0, 'a corner is clear');
        assert.equal(alpha(icon, size, centre, 0), 255, 'an edge is not');
      } else {
        for (let i = 0; i < size * size; i++) assert.equal(icon[i * 4 + 3], 255, `${kind} ${size} is opaque`);
      }
    }
  });
});
