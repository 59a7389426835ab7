// A static file server for trying Dustline's web build on this machine:
//
//   node web/serve.mjs <dir> [--port N] [--host 127.0.0.1]
//
// It listens on 127.0.0.1 (port 8080; 0 takes any free port) unless another
// host is given (then it answers for any name: to try it from a phone), and
// serves the folder as a real server would: the right
// types, gzip or brotli for text and wasm when the browser asks (each file
// compressed once and kept until it changes), ETags, no-cache for the page
// and the service worker, long caching for the files named by build, HEAD,
// and 404 for anything outside the folder. Its first line on stdout is
// "serving <dir> at http://HOST:PORT/".
import { createServer } from 'node:http';
import { createHash } from 'node:crypto';
import { promises as fs } from 'node:fs';
import { extname, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants as zlibConstants, gzipSync } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
  '.map': 'application/json; charset=utf-8',
  '.data': 'application/octet-stream',
};
const COMPRESSIBLE = new Set(['.html', '.js', '.mjs', '.css', '.json', '.webmanifest', '.wasm', '.svg', '.txt', '.map', '.data']);
// Files named with a build id never change under that name.
const IMMUTABLE = /-[0-9a-f]{10}\.[a-z]+$/;
const NO_CACHE = new Set(['index.html', 'sw.js']);

// The encodings the request accepts, best first: br, then gzip, then none,
// by the q-values in Accept-Encoding.
export function acceptedEncodings(header) {
  const q = new Map();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    let weight = 1;
    for (const p of params) {
      const m = /^\s*q\s*=\s*([0-9.]+)\s*$/.exec(p);
      if (m) weight = Number(m[1]);
    }
    q.set(name, weight);
  }
  const weight = (name) => (q.has(name) ? q.get(name) : q.has('*') ? q.get('*') : 0);
  return ['br', 'gzip'].filter((name) => weight(name) > 0).sort((a, b) => weight(b) - weight(a));
}

// The path a request names inside root, or null when it names none (outside
// the folder, a hidden file, bad escapes).
export function resolveInside(root, urlPath) {
  let path;
  try {
    path = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (path.includes('\0') || path.includes('\\')) return null;
  const parts = path.split('/').filter((p) => p !== '' && p !== '.');
  if (parts.some((p) => p === '..' || p.startsWith('.'))) return null;
  const full = resolve(root, ...parts);
  if (full !== root && !full.startsWith(root + sep)) return null;
  return full;
}

const LOOPBACK_NAMES = new Set(['127.0.0.1', 'localhost', '[::1]']);

function hostName(header) {
  const h = String(header || '').toLowerCase();
  if (h.startsWith('[')) return h.slice(0, h.indexOf(']') + 1);
  const colon = h.indexOf(':');
  return colon < 0 ? h : h.slice(0, colon);
}

export async function startServer({ dir, port = 8080, host = '127.0.0.1', quiet = true } = {}) {
  const root = await fs.realpath(resolve(dir));
  const loopbackOnly = host === '127.0.0.1' || host === 'localhost' || host === '::1';
  // Per file: its content and compressed forms, for as long as its size and
  // time of change stay the same.
  const cache = new Map();

  async function load(full, stat) {
    const key = `${stat.size}:${stat.mtimeMs}`;
    const hit = cache.get(full);
    if (hit && hit.key === key) return hit;
    const body = await fs.readFile(full);
    const etag = createHash('sha1').update(body).digest('base64url').slice(0, 20);
    const entry = { key, full, mtimeMs: stat.mtimeMs, body, etag, forms: new Map() };
    cache.set(full, entry);
    return entry;
  }

  // The build's own compressed copy (name.br, name.gz, written by
  // assemble.mjs) when it is as new as the file; else compressed here once.
  async function precompressed(entry, encoding) {
    const path = `${entry.full}.${encoding === 'br' ? 'br' : 'gz'}`;
    try {
      const stat = await fs.stat(path);
      return stat.mtimeMs >= entry.mtimeMs ? await fs.readFile(path) : null;
    } catch {
      return null;
    }
  }

  async function compressed(entry, encoding) {
    if (!entry.forms.has(encoding)) {
      const packed = (await precompressed(entry, encoding)) || (encoding === 'br'
        ? brotliCompressSync(entry.body, { params: {
          [zlibConstants.BROTLI_PARAM_QUALITY]: 11,
          [zlibConstants.BROTLI_PARAM_SIZE_HINT]: entry.body.length,
        } })
        : gzipSync(entry.body, { level: 9 }));
      // Worth it only when smaller.
      entry.forms.set(encoding, packed.length < entry.body.length ? packed : null);
    }
    return entry.forms.get(encoding);
  }

  async function handle(req, res) {
    res.setHeader('X-Content-Type-Options', 'nosniff');
    // Served on this machine only: a page elsewhere that points its own name
    // at 127.0.0.1 (DNS rebinding) gets nothing.
    if (loopbackOnly && !LOOPBACK_NAMES.has(hostName(req.headers.host))) {
      res.writeHead(403, { 'Content-Type': 'text/plain; charset=utf-8' });
      res.end('this server answers only requests for 127.0.0.1 or localhost\n');
      return;
    }
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD', 'Content-Type': 'text/plain; charset=utf-8' });
      res.end('method not allowed\n');
      return;
    }
    const urlPath = String(req.url || '/').split('?')[0].split('#')[0];
    const notFound = () => {
      res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-cache' });
      res.end(req.method === 'HEAD' ? undefined : 'not found\n');
    };
    let full = urlPath.startsWith('/') ? resolveInside(root, urlPath) : null;
    if (!full) return notFound();
    let stat;
    try {
      stat = await fs.stat(full);
      if (stat.isDirectory()) {
        if (!urlPath.endsWith('/')) {
          res.writeHead(301, { Location: `${urlPath}/` });
          res.end();
          return;
        }
        full = resolve(full, 'index.html');
        stat = await fs.stat(full);
      }
      // A link may not lead out of the folder.
      const real = await fs.realpath(full);
      if (real !== root && !real.startsWith(root + sep)) return notFound();
    } catch {
      return notFound();
    }
    if (!stat.isFile()) return notFound();

    const entry = await load(full, stat);
    const name = full.slice(full.lastIndexOf(sep) + 1);
    const ext = extname(name).toLowerCase();
    const headers = {
      'Content-Type': TYPES[ext] || 'application/octet-stream',
      'Cache-Control': NO_CACHE.has(name) || !IMMUTABLE.test(name)
        ? 'no-cache'
        : 'public, max-age=31536000, immutable',
    };
    let body = entry.body;
    let etag = entry.etag;
    if (COMPRESSIBLE.has(ext)) {
      headers.Vary = 'Accept-Encoding';
      for (const encoding of acceptedEncodings(req.headers['accept-encoding'])) {
        const packed = await compressed(entry, encoding);
        if (packed) {
          body = packed;
          headers['Content-Encoding'] = encoding;
          etag = `${entry.etag}-${encoding}`;
          break;
        }
      }
    }
    headers.ETag = `"${etag}"`;
    const match = req.headers['if-none-match'];
    if (match && match.split(',').some((t) => t.trim().replace(/^W\//, '') === headers.ETag)) {
      const same = { ETag: headers.ETag, 'Cache-Control': headers['Cache-Control'] };
      if (headers.Vary) same.Vary = headers.Vary;
      res.writeHead(304, same);
      res.end();
      return;
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  }

  const server = createServer((req, res) => {
    handle(req, res).catch((e) => {
      if (!quiet) console.error(e);
      if (!res.headersSent) res.writeHead(500, { 'Content-Type': 'text/plain; charset=utf-8' });
      res.end();
    });
  });
  await new Promise((ok, bad) => {
    server.once('error', bad);
    server.listen(port, host, () => {
      server.off('error', bad);
      ok();
    });
  });
  const address = server.address();
  const shownHost = address.family === 'IPv6' || address.family === 6 ? `[${address.address}]` : address.address;
  return {
    root,
    port: address.port,
    url: `http://${shownHost}:${address.port}/`,
    close: () => new Promise((ok) => {
      server.close(() => ok());
      server.closeAllConnections();
    }),
  };
}

function parseArgs(argv) {
  const out = { dir: null, port: 8080, host: '127.0.0.1' };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--port' || a === '--host') {
      const value = argv[++i];
      if (value === undefined) throw new Error(`${a} needs a value`);
      if (a === '--port') {
        if (!/^\d+$/.test(value) || Number(value) > 65535) throw new Error(`bad port: ${value}`);
        out.port = Number(value);
      } else {
        out.host = value;
      }
    } else if (a.startsWith('--')) {
      throw new Error(`unknown option ${a}`);
    } else if (out.dir === null) {
      out.dir = a;
    } else {
      throw new Error(`one folder only (got ${out.dir} and ${a})`);
    }
  }
  if (out.dir === null) throw new Error('no folder given');
  return out;
}

async function main(argv) {
  let args;
  try {
    args = parseArgs(argv);
  } catch (e) {
    console.error(`serve: ${e.message}\nusage: node web/serve.mjs <dir> [--port N] [--host 127.0.0.1]`);
    return 2;
  }
  let server;
  try {
    server = await startServer({ ...args, quiet: false });
  } catch (e) {
    console.error(`serve: ${e.message}`);
    return 1;
  }
  console.log(`serving ${server.root} at ${server.url}`);
  const stop = () => server.close().then(() => process.exit(0));
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
  return null;
}

if (process.argv[1] && fileURLToPath(import.meta.url) === resolve(process.argv[1])) {
  main(process.argv.slice(2)).then((code) => {
    if (code !== null) process.exitCode = code;
  });
}
