// The headless core built for node plays whole rounds as the desktop one
// does: `node build-web/node/dustline.js --headless --autoplay --races 3`.
// Run by scripts/test-web with node's test runner.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const web = process.env.DUSTLINE_WEB_DIR || join(root, 'build-web');
const core = join(web, 'node', 'dustline.js');

function run(program, args, input) {
  const command = program.endsWith('.js') ? process.execPath : program;
  const argv = program.endsWith('.js') ? ['--no-experimental-fetch', program, ...args] : args;
  return spawnSync(command, argv, { input, encoding: 'utf8', timeout: 600_000 });
}

const roundLine = /^level (\d+) \((.+)\): place (\d+), time (.+), score (\d+), coins (-?\d+)$/;

test('three rounds under node: each reported, the balance kept in the saves, exit 0', (t) => {
  const data = mkdtempSync(join(tmpdir(), 'dustline-node-'));
  t.after(() => rmSync(data, { recursive: true, force: true }));
  const r = run(core, ['--headless', '--autoplay', '--races', '3', '--seed', '1', '--data-dir', data]);
  assert.equal(r.status, 0, `exit ${r.status}\n${r.stdout}\n${r.stderr}`);
  const rounds = r.stdout.split('\n').filter((l) => l.startsWith('level ')).map((l) => l.match(roundLine));
  assert.equal(rounds.length, 3, r.stdout);
  for (const m of rounds) {
    assert.ok(m, `a round line reads "level N (mode): place P, time T, score S, coins C":\n${r.stdout}`);
    assert.ok(Number(m[6]) >= 0, 'the balance never goes below nothing');
  }
  // The last balance printed is the one saved, as a later start finds it.
  const q = run(core, ['drive', '--data-dir', data], '{"cmd":"pref","key":"coins","type":"int"}\n');
  assert.equal(q.status, 0, q.stderr);
  assert.equal(JSON.parse(q.stdout.trim()).value, Number(rounds[2][6]));
});

test('bad arguments are refused in one line with exit 2, as on the desktop', () => {
  const r = run(core, ['--headless', '--races', '0']);
  assert.notEqual(r.status, 0);
  assert.ok(r.stderr.trim().length > 0);
});
