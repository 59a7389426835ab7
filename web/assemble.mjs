// Puts Dustline's web build together:
//
//   node web/assemble.mjs <emscripten-out-dir> <build-web-dir>
//
// takes dustline.js and dustline.wasm from the Emscripten build, names them
// (and the page's script) with the build id, a short hash of everything the
// build ships, fills in the page, service worker and manifest, draws the
// icons, and prints each file's size, raw and gzip-compressed. The same
// inputs always give the same files.
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants as zlibConstants, gzipSync } from 'node:zlib';
import { renderIcons } from './icons.mjs';

const WEB = dirname(fileURLToPath(import.meta.url));
const BUILD_ID_LENGTH = 10;
// Files a build writes under its id; older builds' ones are removed.
const BUILD_FILE = /^(dustline|shell)-[0-9a-f]{10}\.(js|wasm)(\.gz|\.br)?$/;

// Replaces each {{name}} in text; a name without a value is an error, so a
// template and this script cannot drift apart unnoticed.
export function fill(template, values, what) {
  return template.replace(/\{\{(\w+)\}\}/g, (_, name) => {
    if (!(name in values)) throw new Error(`${what}: no value for {{${name}}}`);
    return String(values[name]);
  });
}

export function buildId(parts) {
  const hash = createHash('sha256');
  for (const [name, bytes] of parts) {
    hash.update(`${name}\0${bytes.length}\0`);
    hash.update(bytes);
  }
  return hash.digest('hex').slice(0, BUILD_ID_LENGTH);
}

function readGame(emDir) {
  const js = join(emDir, 'dustline.js');
  const wasm = join(emDir, 'dustline.wasm');
  for (const file of [js, wasm]) {
    if (!existsSync(file)) throw new Error(`${file} is missing: build the game with Emscripten first`);
  }
  // Files the loader would fetch beside itself, which this page does not ship.
  for (const name of ['dustline.data', 'dustline.worker.js']) {
    if (existsSync(join(emDir, name))) {
      throw new Error(`${join(emDir, name)}: the page loads dustline.js and dustline.wasm only (embed files with --embed-file; no threads)`);
    }
  }
  const game = { js: readFileSync(js), wasm: readFileSync(wasm) };
  if (game.wasm.length < 8 || game.wasm.readUInt32BE(0) !== 0x0061736d) {
    throw new Error(`${wasm} is not a WebAssembly module`);
  }
  if (!game.js.includes('instantiateWasm') || !game.js.includes('callMain')) {
    throw new Error(`${js} is not the game's Emscripten loader (no instantiateWasm or callMain)`);
  }
  return game;
}

// Builds every file in memory: [{name, bytes}], sorted by name, and the id.
export function buildFiles(emDir) {
  const game = readGame(emDir);
  const templates = Object.fromEntries(['index.html', 'sw.js', 'manifest.webmanifest', 'shell.js']
    .map((name) => [name, readFileSync(join(WEB, name))]));
  const icons = renderIcons();

  const build = buildId([
    ['dustline.js', game.js],
    ['dustline.wasm', game.wasm],
    ...Object.entries(templates),
    ...icons.map((icon) => [icon.name, icon.png]),
  ]);
  const names = {
    gameJs: `dustline-${build}.js`,
    gameWasm: `dustline-${build}.wasm`,
    shellJs: `shell-${build}.js`,
  };

  // The manifest's template is JSON with an empty icon list to complete.
  const manifest = JSON.parse(templates['manifest.webmanifest'].toString('utf8'));
  if (!Array.isArray(manifest.icons) || manifest.icons.length) {
    throw new Error('manifest.webmanifest: "icons" must be an empty list for the icons drawn here');
  }
  manifest.icons = icons.filter((icon) => icon.purpose).map((icon) => ({
    src: icon.name,
    sizes: `${icon.size}x${icon.size}`,
    type: 'image/png',
    purpose: icon.purpose,
  }));
  const files = [
    { name: 'index.html', bytes: Buffer.from(fill(templates['index.html'].toString('utf8'),
      { build, wasmBytes: game.wasm.length, ...names }, 'index.html')) },
    { name: 'manifest.webmanifest', bytes: Buffer.from(`${JSON.stringify(manifest, null, 2)}\n`) },
    { name: names.shellJs, bytes: templates['shell.js'] },
    { name: names.gameJs, bytes: game.js },
    { name: names.gameWasm, bytes: game.wasm },
    ...icons.map((icon) => ({ name: icon.name, bytes: icon.png })),
  ];
  // The worker caches every file but itself.
  const cached = files.map((f) => f.name).sort();
  files.push({ name: 'sw.js', bytes: Buffer.from(fill(templates['sw.js'].toString('utf8'),
    { build, files: JSON.stringify(cached) }, 'sw.js')) });
  files.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
  return { build, files };
}

export function assemble(emDir, outDir) {
  const { build, files } = buildFiles(emDir);
  mkdirSync(outDir, { recursive: true });
  const keep = new Set(files.map((f) => f.name));
  for (const name of readdirSync(outDir)) {
    if (BUILD_FILE.test(name) && !keep.has(name.replace(/\.(gz|br)$/, ''))) rmSync(join(outDir, name));
  }
  const sizes = [];
  for (const file of files) {
    writeFileSync(join(outDir, file.name), file.bytes);
    sizes.push({ name: file.name, bytes: file.bytes.length, ...writeCompressed(outDir, file) });
  }
  return { build, files: sizes };
}

// A file's gzip and brotli forms beside it (name.gz, name.br), made once at
// build time at the highest settings, as a static host serves them
// (serve.mjs does too); none where compressing does not make it smaller.
function writeCompressed(outDir, file) {
  const forms = {
    gz: gzipSync(file.bytes, { level: 9 }),
    br: brotliCompressSync(file.bytes, { params: {
      [zlibConstants.BROTLI_PARAM_QUALITY]: 11,
      [zlibConstants.BROTLI_PARAM_LGWIN]: 24,
      [zlibConstants.BROTLI_PARAM_SIZE_HINT]: file.bytes.length,
    } }),
  };
  const sizes = {};
  for (const [ext, packed] of Object.entries(forms)) {
    const path = join(outDir, `${file.name}.${ext}`);
    const worth = packed.length < file.bytes.length * 0.95;
    if (worth) writeFileSync(path, packed);
    else rmSync(path, { force: true });
    sizes[ext === 'gz' ? 'gzip' : 'brotli'] = worth ? packed.length : file.bytes.length;
  }
  return sizes;
}

function kib(bytes) {
  return bytes < 1024 * 1024 ? `${(bytes / 1024).toFixed(1)} KiB` : `${(bytes / 1048576).toFixed(2)} MiB`;
}

function main(argv) {
  if (argv.length !== 2) {
    console.error('usage: node web/assemble.mjs <emscripten-out-dir> <build-web-dir>');
    return 2;
  }
  const [emDir, outDir] = argv.map((p) => resolve(p));
  let result;
  try {
    result = assemble(emDir, outDir);
  } catch (e) {
    console.error(`assemble: ${e.message}`);
    return 1;
  }
  const width = Math.max(...result.files.map((f) => f.name.length));
  console.log(`build ${result.build} in ${outDir}`);
  for (const f of result.files) {
    console.log(`${f.name.padEnd(width)}  ${kib(f.bytes).padStart(10)}  gzip ${kib(f.gzip).padStart(10)}  brotli ${kib(f.brotli).padStart(10)}`);
  }
  const total = (key) => result.files.reduce((n, f) => n + f[key], 0);
  console.log(`${'total'.padEnd(width)}  ${kib(total('bytes')).padStart(10)}  gzip ${kib(total('gzip')).padStart(10)}  brotli ${kib(total('brotli')).padStart(10)}`);
  return 0;
}

if (process.argv[1] && fileURLToPath(import.meta.url) === resolve(process.argv[1])) {
  process.exitCode = main(process.argv.slice(2));
}
