// The page draws what the desktop window draws: the garage menu and a race
// at 1280x720 and 2400x1080, from WebGL 2 in headless Chromium (SwiftShader)
// and from the native window (SDL's offscreen driver on Mesa), agree within
// a mean of 2/255 a channel. Needs the native build (build/, as
// scripts/test makes it first). Run by scripts/test-web.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, serve, openGame } from '../../web/browser.mjs';

const require = createRequire(import.meta.url);
const { PNG } = require('pngjs');
const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const site = process.env.DUSTLINE_WEB_DIR || join(root, 'build-web');
const native = join(process.env.DUSTLINE_BUILD_DIR || join(root, 'build'), 'dustline');
const skip = !existsSync(native) && `no native build at ${native}`;

// The first questions answered as a player would, then the garage.
const MENU_CLICKS = ['COPPANoBtn', 'GDPRNoBtn', 'CCPANoBtn', 'LanguageCloseBtn', 'SettingsBackBtn'];

let server;
let scratch;
before(async () => {
  server = await serve(site);
  scratch = mkdtempSync(join(tmpdir(), 'dustline-pictures-'));
});
after(async () => {
  if (server) await server.close();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

function nativeShot(name, size, args) {
  const file = join(scratch, `${name}-${size}-native.png`);
  const data = mkdtempSync(join(scratch, 'data-'));
  const r = spawnSync(native, ['--data-dir', data, '--size', size, '--screenshot', file, ...args], {
    encoding: 'utf8', timeout: 120_000, env: { ...process.env, SDL_VIDEODRIVER: 'offscreen' },
  });
  assert.equal(r.status, 0, r.stderr);
  return PNG.sync.read(readFileSync(file));
}

async function pageShot(size, play) {
  const [width, height] = size.split('x').map(Number);
  const browser = await launch({ viewport: { width, height } });
  try {
    const page = await openGame(browser, server.url, { drive: true, glcheck: true });
    const drive = (c) => page.evaluate((l) => JSON.parse(window.dustline.drive(l)), JSON.stringify(c));
    await play(drive);
    // The canvas's own pixels, read in the same task that draws them: the
    // browser's element screenshot went through its compositor, whose
    // picture of the same frame moved by a fraction of a pixel from one
    // run to the next (up to 1.8/255 of mean difference on the garage).
    const url = await page.evaluate(() => {
      window.dustline.drive('{"cmd":"step","frames":0}');
      return document.getElementById('canvas').toDataURL('image/png');
    });
    const png = PNG.sync.read(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
    assert.deepEqual(await page.evaluate(() => window.dustline.errors), []);
    return png;
  } finally {
    await browser.close();
  }
}

function meanDifference(a, b) {
  assert.deepEqual([a.width, a.height], [b.width, b.height]);
  let sum = 0;
  for (let i = 0; i < a.data.length; i += 4)
    for (let c = 0; c < 3; c++) sum += Math.abs(a.data[i + c] - b.data[i + c]);
  return sum / (a.width * a.height * 3);
}

const cases = [
  {
    name: 'garage menu', seconds: 4,
    nativeArgs: MENU_CLICKS.flatMap((n) => ['--click', n]),
    // The window clicks one button every half second from the start.
    play: async (drive) => {
      for (const object of MENU_CLICKS) {
        await drive({ cmd: 'step', frames: 30 });
        await drive({ cmd: 'click', object });
      }
      await drive({ cmd: 'step', frames: 240 - 30 * MENU_CLICKS.length });
    },
  },
  {
    name: 'race', seconds: 6,
    nativeArgs: ['--scene', 'Race', '--level', '1'],
    play: async (drive) => {
      await drive({ cmd: 'pref', key: 'LevelNumber', type: 'int', value: 1 });
      await drive({ cmd: 'load', scene: 'Race' });
      await drive({ cmd: 'step', frames: 360 });
    },
  },
];

for (const c of cases) {
  for (const size of ['1280x720', '2400x1080']) {
    test(`the ${c.name} at ${size} looks as in the desktop window`, { skip }, async () => {
      const a = nativeShot(c.name.replace(' ', '-'), size, [...c.nativeArgs, '--after', String(c.seconds)]);
      const b = await pageShot(size, c.play);
      const mean = meanDifference(a, b);
      assert.ok(mean <= 2, `mean difference ${mean.toFixed(2)}/255`);
    });
  }
}
