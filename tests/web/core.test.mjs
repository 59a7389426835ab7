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

test('bad arguments are refused in one line with a failing exit, as on the desktop', () => {
  const r = run(core, ['--headless', '--races', '0']);
  assert.notEqual(r.status, 0);
  assert.ok(r.stderr.trim().length > 0);
});

// Errors that a library throws and the game catches: CLI11 refusing an
// argument (caught in main, which prints it and exits with CLI11's code for
// it) and the JSON reader refusing a driver line (caught by the driver,
// which answers and reads on). Under node these depend on the build's
// exception support: without it the throw ends the program instead.
test('library errors the game catches are caught under node too', async (t) => {
  const refused = [
    { args: ['--headless', '--races', '0'], status: 105, says: '--races: Value 0 not in range 1 to 1000' },
    { args: ['--seed', 'x'], status: 104, says: 'Could not convert: --seed = x' },
    { args: ['--no-such-flag'], status: 109, says: 'The following argument was not expected: --no-such-flag' },
  ];
  for (const c of refused) {
    await t.test(c.args.join(' '), () => {
      const r = run(core, c.args);
      assert.equal(r.status, c.status, `exit ${r.status}\n${r.stdout}\n${r.stderr}`);
      assert.equal(r.stderr.split('\n')[0], c.says);
      assert.equal(r.stdout, '');
    });
  }
  await t.test('a line of bad JSON to the driver, then a good one', (t) => {
    const data = mkdtempSync(join(tmpdir(), 'dustline-node-'));
    t.after(() => rmSync(data, { recursive: true, force: true }));
    const r = run(core, ['drive', '--data-dir', data], '{"cmd": bad\n{"cmd":"pref","key":"coins","type":"int"}\n');
    assert.equal(r.status, 0, `exit ${r.status}\n${r.stdout}\n${r.stderr}`);
    const answers = r.stdout.trim().split('\n').map((l) => JSON.parse(l));
    assert.equal(answers.length, 2, r.stdout);
    assert.equal(answers[0].ok, false);
    assert.match(answers[0].error, /^bad JSON: \[json\.exception\.parse_error\.\d+\]/);
    assert.deepEqual(answers[1], { key: 'coins', ok: true, value: 0 });
  });
});
