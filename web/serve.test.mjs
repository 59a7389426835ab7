// The web build's static server (web/serve.mjs): node --test web/serve.test.mjs
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, utimesSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliDecompressSync, gunzipSync, gzipSync } from 'node:zlib';
import { acceptedEncodings, startServer } from './serve.mjs';

const SERVE = new URL('./serve.mjs', import.meta.url).pathname;

// A raw HTTP request: no client decompression, paths sent as written.
function get(base, path, { method = 'GET', headers = {} } = {}) {
  const url = new URL(base);
  return new Promise((resolve, reject) => {
    const req = request({ host: url.hostname, port: url.port, path, method, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

function decoded(res) {
  const encoding = res.headers['content-encoding'];
  if (encoding === 'gzip') return gunzipSync(res.body);
  if (encoding === 'br') return brotliDecompressSync(res.body);
  return res.body;
}

// A wasm-like file that compresses well, as real wasm does.
const WASM = Buffer.concat([Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]), Buffer.alloc(40000, 'function body ')]);
const JS = Buffer.from('var Module = {};\n'.repeat(2000));
const HTML = Buffer.from(`<!doctype html><title>t</title>${'<p>dust</p>'.repeat(500)}`);
const PNG = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, ...Buffer.alloc(3000, 0)]);

let tmp;
let root;
let server;
before(async () => {
  tmp = mkdtempSync(join(tmpdir(), 'dustline-serve-'));
  root = join(tmp, 'site');
  mkdirSync(join(root, 'sub'), { recursive: true });
  writeFileSync(join(root, 'index.html'), HTML);
  writeFileSync(join(root, 'sw.js'), JS);
  writeFileSync(join(root, 'dustline-0123456789.js'), JS);
  writeFileSync(join(root, 'dustline-0123456789.wasm'), WASM);
  writeFileSync(join(root, 'manifest.webmanifest'), '{"name":"Dustline"}');
  writeFileSync(join(root, 'icon-192.png'), PNG);
  writeFileSync(join(root, 'sub', 'index.html'), '<p>sub</p>');
  writeFileSync(join(root, 'a file.txt'), 'spaced');
  writeFileSync(join(root, '.hidden'), 'secret');
  writeFileSync(join(tmp, 'secret.txt'), 'outside the folder');
  symlinkSync(join(tmp, 'secret.txt'), join(root, 'link.txt'));
  server = await startServer({ dir: root, port: 0 });
});
after(async () => {
  await server.close();
  rmSync(tmp, { recursive: true, force: true });
});

describe('types and caching', () => {
  test('each kind of file has its type', async () => {
    const types = {
      '/': 'text/html; charset=utf-8',
      '/index.html': 'text/html; charset=utf-8',
      '/sw.js': 'text/javascript; charset=utf-8',
      '/dustline-0123456789.wasm': 'application/wasm',
      '/manifest.webmanifest': 'application/manifest+json; charset=utf-8',
      '/icon-192.png': 'image/png',
    };
    for (const [path, type] of Object.entries(types)) {
      const res = await get(server.url, path);
      assert.equal(res.status, 200, path);
      assert.equal(res.headers['content-type'], type, path);
      assert.equal(res.headers['x-content-type-options'], 'nosniff');
    }
  });

  test('the page and the worker are revalidated every time; files named by build are kept', async () => {
    for (const path of ['/', '/index.html', '/sw.js', '/manifest.webmanifest']) {
      assert.equal((await get(server.url, path)).headers['cache-control'], 'no-cache', path);
    }
    assert.match((await get(server.url, '/dustline-0123456789.wasm')).headers['cache-control'], /immutable/);
  });

  test('an unchanged file answers 304 to its ETag, per encoding', async () => {
    const first = await get(server.url, '/sw.js', { headers: { 'accept-encoding': 'gzip' } });
    const again = await get(server.url, '/sw.js', { headers: { 'accept-encoding': 'gzip', 'if-none-match': first.headers.etag } });
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);
    const other = await get(server.url, '/sw.js', { headers: { 'accept-encoding': 'br', 'if-none-match': first.headers.etag } });
    assert.equal(other.status, 200, 'the gzip form\'s tag does not stand for the brotli form');
  });

  test('a file changed on disk is served anew', async () => {
    const path = join(root, 'changing.js');
    writeFileSync(path, 'one();'.repeat(100));
    const before = decoded(await get(server.url, '/changing.js', { headers: { 'accept-encoding': 'gzip' } }));
    writeFileSync(path, 'two();'.repeat(100));
    utimesSync(path, new Date(), new Date(Date.now() + 5000));
    const later = decoded(await get(server.url, '/changing.js', { headers: { 'accept-encoding': 'gzip' } }));
    assert.equal(before.toString(), 'one();'.repeat(100));
    assert.equal(later.toString(), 'two();'.repeat(100));
  });
});

describe('compression', () => {
  test('gzip or brotli as asked, the bytes unchanged once decoded', async () => {
    for (const [path, original] of [['/dustline-0123456789.wasm', WASM], ['/dustline-0123456789.js', JS], ['/index.html', HTML]]) {
      for (const encoding of ['gzip', 'br']) {
        const res = await get(server.url, path, { headers: { 'accept-encoding': encoding } });
        assert.equal(res.headers['content-encoding'], encoding, `${path} ${encoding}`);
        assert.equal(res.headers.vary, 'Accept-Encoding');
        assert.equal(Number(res.headers['content-length']), res.body.length);
        assert.ok(res.body.length < original.length / 4, `${path} is compressed`);
        assert.deepEqual(decoded(res), original);
      }
    }
  });

  test('brotli first when both are asked for, unless q-values say otherwise', async () => {
    const both = await get(server.url, '/dustline-0123456789.js', { headers: { 'accept-encoding': 'gzip, deflate, br' } });
    assert.equal(both.headers['content-encoding'], 'br');
    const weighted = await get(server.url, '/dustline-0123456789.js', { headers: { 'accept-encoding': 'br;q=0.5, gzip;q=0.9' } });
    assert.equal(weighted.headers['content-encoding'], 'gzip');
    const refused = await get(server.url, '/dustline-0123456789.js', { headers: { 'accept-encoding': 'br;q=0, gzip;q=0' } });
    assert.equal(refused.headers['content-encoding'], undefined);
    assert.deepEqual(refused.body, JS);
    assert.deepEqual(acceptedEncodings('*'), ['br', 'gzip']);
    assert.deepEqual(acceptedEncodings('identity'), []);
  });

  test('no encoding asked, or an image: the file as it is', async () => {
    const plain = await get(server.url, '/dustline-0123456789.wasm');
    assert.equal(plain.headers['content-encoding'], undefined);
    assert.deepEqual(plain.body, WASM);
    const png = await get(server.url, '/icon-192.png', { headers: { 'accept-encoding': 'gzip, br' } });
    assert.equal(png.headers['content-encoding'], undefined);
    assert.deepEqual(png.body, PNG);
  });

  test('HEAD gives the headers of GET and no body', async () => {
    const headers = { 'accept-encoding': 'gzip' };
    const full = await get(server.url, '/dustline-0123456789.wasm', { headers });
    const head = await get(server.url, '/dustline-0123456789.wasm', { method: 'HEAD', headers });
    assert.equal(head.status, 200);
    assert.equal(head.body.length, 0);
    for (const name of ['content-type', 'content-length', 'content-encoding', 'etag']) {
      assert.equal(head.headers[name], full.headers[name], name);
    }
  });
});

describe('what is not served', () => {
  test('paths out of the folder are 404, however they are written', async () => {
    const attempts = [
      '/../secret.txt', '/sub/../../secret.txt', '/%2e%2e/secret.txt', '/%2E%2E%2Fsecret.txt',
      '/..%2fsecret.txt', '/sub/%2e%2e/%2e%2e/secret.txt', '/..%5csecret.txt', '/%5c..%5csecret.txt',
      '//../secret.txt', '/link.txt', '/.hidden', '/index.html%00.png', `/${join(tmp, 'secret.txt')}`,
    ];
    for (const path of attempts) {
      const res = await get(server.url, path);
      assert.equal(res.status, 404, path);
      assert.ok(!res.body.toString().includes('outside the folder'), path);
    }
  });

  test('missing files are 404, bad escapes too; other methods 405', async () => {
    assert.equal((await get(server.url, '/nothing.js')).status, 404);
    assert.equal((await get(server.url, '/%E0%A4%A')).status, 404);
    assert.equal((await get(server.url, '/index.html', { method: 'POST' })).status, 405);
    assert.equal((await get(server.url, '/index.html', { method: 'POST' })).headers.allow, 'GET, HEAD');
  });

  test('folders: their index.html, after a slash is added; queries are ignored', async () => {
    const bare = await get(server.url, '/sub');
    assert.equal(bare.status, 301);
    assert.equal(bare.headers.location, '/sub/');
    assert.equal((await get(server.url, '/sub/')).body.toString(), '<p>sub</p>');
    assert.deepEqual((await get(server.url, '/?drive&args=--quality%202')).body, HTML);
    assert.equal((await get(server.url, '/a%20file.txt')).body.toString(), 'spaced');
  });

  test('a request for another host name is refused (DNS rebinding)', async () => {
    assert.equal((await get(server.url, '/', { headers: { host: 'evil.example:80' } })).status, 403);
    assert.equal((await get(server.url, '/', { headers: { host: `localhost:${server.port}` } })).status, 200);
  });
});

describe('the command', () => {
  function run(args) {
    const child = spawn(process.execPath, [SERVE, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
    return new Promise((resolve) => {
      let out = '';
      let err = '';
      child.stdout.on('data', (d) => {
        out += d;
        if (out.includes('\n')) resolve({ child, line: out.split('\n')[0], err });
      });
      child.stderr.on('data', (d) => { err += d; });
      child.on('exit', (code) => resolve({ child, code, line: out.split('\n')[0], err }));
    });
  }

  test('prints where it serves first, on 127.0.0.1 only, and stops on SIGTERM', async () => {
    const { child, line } = await run([root, '--port', '0']);
    try {
      const m = /^serving (.+) at http:\/\/127\.0\.0\.1:(\d+)\/$/.exec(line);
      assert.ok(m, line);
      assert.equal(m[1], root);
      const res = await get(`http://127.0.0.1:${m[2]}/`, '/index.html');
      assert.equal(res.status, 200);
    } finally {
      child.kill('SIGTERM');
    }
    const code = await new Promise((r) => child.on('exit', r));
    assert.equal(code, 0);
  });

  test('refuses bad arguments', async () => {
    for (const args of [[], [root, '--port'], [root, '--port', 'x'], [root, '--bogus'], [root, root]]) {
      const { code, err } = await run(args);
      assert.equal(code, 2, args.join(' '));
      assert.match(err, /usage/);
    }
  });
});

describe('the build\'s own compressed copies', () => {
  test('a copy as new as its file is sent as it is; an older one is not', async () => {
    const dir = mkdtempSync(join(tmpdir(), 'dustline-serve-copies-'));
    try {
      writeFileSync(join(dir, 'fresh.js'), JS);
      writeFileSync(join(dir, 'fresh.js.gz'), gzipSync(JS, { level: 1 }));
      writeFileSync(join(dir, 'stale.js'), JS);
      writeFileSync(join(dir, 'stale.js.gz'), gzipSync(Buffer.from('an older build\n')));
      const past = new Date(Date.now() - 60_000);
      utimesSync(join(dir, 'stale.js.gz'), past, past);
      const own = await startServer({ dir, port: 0 });
      try {
        const fresh = await get(own.url, '/fresh.js', { headers: { 'Accept-Encoding': 'gzip' } });
        assert.ok(fresh.body.equals(gzipSync(JS, { level: 1 })), 'the copy itself is sent');
        const stale = await get(own.url, '/stale.js', { headers: { 'Accept-Encoding': 'gzip' } });
        assert.ok(decoded(stale).equals(JS), 'an older copy is never sent for a newer file');
      } finally {
        await own.close();
      }
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});
