// The game's page in headless Chromium (puppeteer-core, Debian's chromium):
// it reaches the menu, plays a first round through window.dustline.drive,
// keeps its saves across a reload and a killed browser, starts offline from
// its service worker, refuses a second tab and is installable. Any GL error
// or uncaught exception on the page fails the test it happens in.
// Run by scripts/test-web with node's test runner.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, serve, openGame, gameUrl, installabilityErrors, puppeteer, chromiumFlags, CHROMIUM, waitForState }
  from '../../web/browser.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const site = process.env.DUSTLINE_WEB_DIR || join(root, 'build-web');

let server;
before(async () => {
  assert.ok(existsSync(join(site, 'index.html')), `no browser build in ${site}: run scripts/build-web`);
  server = await serve(site);
});
after(async () => server && server.close());

// The driver in the page, one command at a time; a refused command fails.
function driver(page) {
  const send = async (command) => {
    const line = await page.evaluate((l) => window.dustline.drive(l), JSON.stringify(command));
    const answer = JSON.parse(line);
    assert.ok(answer.ok, `${JSON.stringify(command)} -> ${line}`);
    return answer;
  };
  const d = {
    send,
    scene: async () => (await send({ cmd: 'engine' })).scene,
    pref: async (key, value) =>
      (await send(value === undefined ? { cmd: 'pref', key, type: 'int' } : { cmd: 'pref', key, type: 'int', value })).value,
    // Clicks a button as soon as it can be clicked, stepping the game meanwhile.
    clickWhenShown: async (object, seconds = 10) => {
      for (let t = 0; t < seconds * 10; t++) {
        if ((await send({ cmd: 'click', object }).catch(() => ({ clicked: false }))).clicked) return;
        await send({ cmd: 'step', frames: 6 });
      }
      assert.fail(`${object} never became clickable in ${await d.scene()}`);
    },
    // Runs the game until the scene is `name`.
    until: async (name, seconds = 240) => {
      for (let t = 0; t < seconds; t++) {
        if ((await d.scene()) === name) return;
        await send({ cmd: 'advance', seconds: 1 });
      }
      assert.fail(`never reached ${name}; still in ${await d.scene()}`);
    },
  };
  return d;
}

// What went wrong on the page: GL errors logged and uncaught exceptions.
async function pageErrors(page) {
  return page.evaluate(() => window.dustline.errors.slice());
}

async function playFirstRound(d) {
  await d.send({ cmd: 'ads', interstitial: false });  // no ad in front of the level select
  for (const name of ['COPPANoBtn', 'GDPRNoBtn', 'CCPANoBtn', 'LanguageCloseBtn', 'SettingsBackBtn', 'PlayBtn', 'Level1', 'StartBtn'])
    await d.clickWhenShown(name);
  await d.until('Race', 20);
  await d.clickWhenShown('InstructionOkBtn');
  await d.until('Ending');
  await d.clickWhenShown('MenuBtn', 30);
  await d.until('Menu', 20);
}

test('a first round through the page\'s driver, then a reload keeps coins, level and records', async (t) => {
  const browser = await launch();
  t.after(() => browser.close());
  const page = await openGame(browser, server.url, { drive: true, glcheck: true, args: ['--autoplay', '--seed', '1'] });
  const d = driver(page);
  assert.equal(await d.scene(), 'Menu');
  assert.equal(await d.pref('coins'), 0);
  await playFirstRound(d);
  const coins = await d.pref('coins');
  const unlocked = await d.pref('LockNumber');
  const records = (await d.send({ cmd: 'records' })).records;
  assert.ok(coins > 0, 'the round paid coins');
  assert.ok(records.some((r) => r.level === 1), 'level 1 has a record');
  assert.deepEqual(await pageErrors(page), []);

  await page.evaluate(() => window.dustline.sync());
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.dustline && window.dustline.ready, { timeout: 60000 });
  const again = driver(page);
  assert.equal(await again.pref('coins'), coins);
  assert.equal(await again.pref('LockNumber'), unlocked);
  assert.deepEqual((await again.send({ cmd: 'records' })).records, records);
  assert.deepEqual(await pageErrors(page), []);
});

test('the play page shows its loading card, then "Tap to start", then the menu', async (t) => {
  const browser = await launch();
  t.after(() => browser.close());
  const page = await browser.newPage();
  await page.goto(gameUrl(server.url, { glcheck: true }), { waitUntil: 'load' });
  assert.equal(await waitForState(page, ['tap', 'failed', 'no-webgl2']), 'tap');
  assert.match(await page.$eval('#start', (e) => e.textContent), /Tap to start/);
  await page.click('#start');
  await waitForState(page, ['running', 'failed']);
  await page.waitForFunction(() => window.dustline.ready, { timeout: 60000 });
  assert.deepEqual(await pageErrors(page), []);
});

test('a second tab of the same game is refused and leaves the saves alone', async (t) => {
  const browser = await launch();
  t.after(() => browser.close());
  const first = await openGame(browser, server.url, { drive: true });
  await driver(first).pref('coins', 4321);
  const second = await browser.newPage();
  await second.goto(server.url, { waitUntil: 'load' });
  assert.equal(await waitForState(second, ['other-tab', 'tap', 'running']), 'other-tab');
  assert.match(await second.evaluate(() => document.body.innerText), /Dustline is already open in another tab/);
  assert.equal(await driver(first).pref('coins'), 4321);
});

test('installable, and a reload with the server gone starts from the service worker', async (t) => {
  const browser = await launch();
  t.after(() => browser.close());
  const own = await serve(site);
  let closed = false;
  t.after(() => closed || own.close());
  const page = await openGame(browser, own.url, { drive: true });
  assert.deepEqual(await installabilityErrors(page), []);
  for (const icon of ['icon-192.png', 'icon-512.png']) {
    const status = await page.evaluate(async (f) => (await fetch(f)).status, icon);
    assert.equal(status, 200, icon);
  }
  // The worker takes no page that started without it: the next load is its.
  await page.evaluate(async () => { await navigator.serviceWorker.ready; });
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.dustline && window.dustline.ready, { timeout: 60000 });
  assert.ok(await page.evaluate(() => Boolean(navigator.serviceWorker.controller)), 'the reload is the worker\'s');
  await driver(page).pref('coins', 777);
  await page.evaluate(() => window.dustline.sync());
  await own.close();
  closed = true;
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.dustline && window.dustline.ready, { timeout: 60000 });
  assert.equal(await driver(page).pref('coins'), 777);
});

test('a write is kept when the browser is killed two seconds later', async (t) => {
  const profile = mkdtempSync(join(tmpdir(), 'dustline-profile-'));
  t.after(() => rmSync(profile, { recursive: true, force: true }));
  const start = () => puppeteer().launch({
    executablePath: CHROMIUM, headless: true, userDataDir: profile,
    defaultViewport: { width: 1280, height: 720 }, args: chromiumFlags(),
  });
  const browser = await start();
  const page = await openGame(browser, server.url, { drive: true });
  await driver(page).pref('coins', 2468);
  await new Promise((r) => setTimeout(r, 2000));
  const chromium = browser.process();
  const exited = new Promise((r) => (chromium.exitCode !== null ? r() : chromium.once('exit', r)));
  chromium.kill('SIGKILL');
  await exited;

  const again = await start();
  t.after(() => again.close());
  const page2 = await openGame(again, server.url, { drive: true });
  assert.equal(await driver(page2).pref('coins'), 2468);
});

// Fingers on the page at (x, y) CSS pixels, through Chromium's own touch
// input; one session a page, which keeps the touches' state between calls.
const touchSessions = new WeakMap();
async function touch(page, type, points) {
  if (!touchSessions.has(page)) touchSessions.set(page, await page.createCDPSession());
  await touchSessions.get(page).send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 8, radiusY: 8, force: 1 })),
  });
}

test('touches reach the game: a tap answers a question, and two fingers hold gas and steer at once', async (t) => {
  const browser = await launch({ viewport: { width: 1280, height: 720, hasTouch: true, isMobile: false } });
  t.after(() => browser.close());
  const page = await openGame(browser, server.url, { drive: true, glcheck: true });
  const d = driver(page);
  await d.send({ cmd: 'step', frames: 30 });
  assert.equal((await d.send({ cmd: 'get', path: '@COPPANoBtn.activeInHierarchy' })).value, true);
  // The age question's "No", where the 1280x720 layout puts it.
  await touch(page, 'touchStart', [[820, 562]]);
  await d.send({ cmd: 'step', frames: 2 });
  await touch(page, 'touchEnd', []);
  await d.send({ cmd: 'step', frames: 2 });
  assert.equal((await d.send({ cmd: 'get', path: '@COPPANoBtn.activeInHierarchy' })).value, false, 'the tap answered');
  assert.equal((await d.send({ cmd: 'ads' })).consent, false);

  await d.pref('LevelNumber', 1);
  await d.send({ cmd: 'load', scene: 'Race' });
  await d.clickWhenShown('InstructionOkBtn');
  await d.send({ cmd: 'advance', seconds: 5 });  // past the start lights
  // Gas (bottom right) and steer right (bottom left) together.
  await touch(page, 'touchStart', [[1182, 605], [285, 615]]);
  await d.send({ cmd: 'step', frames: 60 });
  const input = async (name) => (await d.send({ cmd: 'get', path: `#Player.VehicleController.${name}` })).value;
  assert.ok((await input('throttleInput')) > 0.9, 'the gas is held');
  assert.ok((await input('steerInput')) > 0.5, 'and the steering is right at the same time');
  await touch(page, 'touchEnd', []);
  await d.send({ cmd: 'step', frames: 30 });
  assert.ok((await input('throttleInput')) < 0.1, 'lifting the fingers lets go');
  assert.deepEqual(await pageErrors(page), []);
});

test('a lost WebGL context comes back and the game draws again', async (t) => {
  const browser = await launch();
  t.after(() => browser.close());
  const page = await openGame(browser, server.url, { drive: true });
  const d = driver(page);
  await d.send({ cmd: 'step', frames: 30 });
  // One frame drawn and read in the same task (the page keeps no old frames).
  const picture = async () => page.evaluate(() => {
    window.dustline.drive('{"cmd":"step","frames":1}');
    const gl = GL.currentContext.GLctx;
    const px = new Uint8Array(4 * 64);
    gl.readPixels(608, 328, 8, 8, gl.RGBA, gl.UNSIGNED_BYTE, px);  // the middle of the screen
    return Array.from(px).reduce((a, b) => a + b, 0);
  });
  const before = await picture();
  assert.ok(before > 64 * 255, 'the menu is drawn');
  await page.evaluate(() => new Promise((done, fail) => {
    setTimeout(() => fail(new Error('the context never came back')), 10000);
    const canvas = document.getElementById('canvas');
    const lose = GL.currentContext.GLctx.getExtension('WEBGL_lose_context');
    canvas.addEventListener('webglcontextlost', () => setTimeout(() => lose.restoreContext(), 100), { once: true });
    canvas.addEventListener('webglcontextrestored', () => done(), { once: true });
    lose.loseContext();
  }));
  await d.send({ cmd: 'step', frames: 1 });
  assert.equal(await picture(), before, 'the same picture as before the loss');
  await new Promise((r) => setTimeout(r, 3500));  // past the page's wait for a context that stays lost
  assert.equal(await page.evaluate(() => window.dustline.state), 'running');
});

test('storage the browser refuses shows the save warning, and it goes when saving works again', async (t) => {
  const browser = await launch();
  t.after(() => browser.close());
  const page = await openGame(browser, server.url, { drive: true });
  const d = driver(page);
  const warning = async () => {
    await d.send({ cmd: 'step', frames: 31 });  // the warning looks twice a second
    return {
      shown: (await d.send({ cmd: 'get', path: 'SaveWarning.SaveWarningPanel.activeInHierarchy' })).value,
      text: (await d.send({ cmd: 'get', path: '@SaveWarningTxt.Text.text' })).value,
    };
  };
  assert.deepEqual(await warning(), { shown: false, text: '' });
  const say = (why) => page.evaluate((w) => window.Module.ccall('dustline_storage_failed', null, ['string'], [w]), why);
  await say("the browser's storage is full");
  assert.deepEqual(await warning(), { shown: true, text: "Progress cannot be saved: the browser's storage is full" });
  await say('');
  assert.equal((await warning()).shown, false);
});

test('tilt steering from the page\'s accelerometer readings turns the way the phone is rolled', async (t) => {
  const browser = await launch();
  t.after(() => browser.close());
  const page = await openGame(browser, server.url, { drive: true });
  const d = driver(page);
  await d.pref('controlN', 1);  // the tilt scheme
  await d.pref('LevelNumber', 1);
  await d.send({ cmd: 'load', scene: 'Race' });
  await d.clickWhenShown('InstructionOkBtn');
  await d.send({ cmd: 'advance', seconds: 5 });  // the bike is released
  const g = 9.81;
  const readings = (degrees, n) => page.evaluate(([deg, count, gravity]) => {
    const r = (deg * Math.PI) / 180;
    window.Module.ccall('dustline_orientation', null, ['number'], [0]);
    for (let i = 0; i < count; i++)
      window.Module.ccall('dustline_accel', null, ['number', 'number', 'number'], [-gravity * Math.sin(r), gravity * Math.cos(r), 0]);
  }, [degrees, n, g]);
  const steer = async () => {
    await d.send({ cmd: 'step', frames: 30 });
    return (await d.send({ cmd: 'get', path: '#Player.VehicleController.steerInput' })).value;
  };
  await readings(10, 6);  // held at 10 degrees: that is straight ahead
  assert.ok(Math.abs(await steer()) < 0.05, 'the angle it started at drives straight');
  await readings(40, 2);
  const one = await steer();
  await readings(-20, 2);
  const other = await steer();
  assert.ok(Math.abs(one) > 0.5 && Math.abs(other) > 0.5, `steering ${one} and ${other}`);
  assert.ok(one > 0, `the right edge down steers right (${one})`);
  assert.ok(one * other < 0, 'rolled the other way, it steers the other way');
});

test('a first round by real taps on the buttons, in Chromium\'s touch input', async (t) => {
  const browser = await launch({ viewport: { width: 1280, height: 720, hasTouch: true } });
  t.after(() => browser.close());
  // At 1280x720 the page's pixels are the layout's own reference canvas.
  const page = await openGame(browser, server.url, { drive: true, glcheck: true, args: ['--autoplay', '--seed', '2'] });
  const d = driver(page);
  await d.send({ cmd: 'ads', interstitial: false });
  const value = async (path) => (await d.send({ cmd: 'get', path })).value;
  // Taps a button where it is drawn once it can be pressed, as a finger would.
  const tap = async (name) => {
    for (let i = 0; i < 100; i++) {
      const shown = await value(`@${name}.activeInHierarchy`).catch(() => false);
      if (shown && (await value(`@${name}.Button.interactable`))) {
        const [x, y, w, h] = await Promise.all(['x', 'y', 'width', 'height'].map((f) => value(`@${name}.Button.${f}`)));
        await touch(page, 'touchStart', [[x + w / 2, y + h / 2]]);
        await d.send({ cmd: 'step', frames: 3 });
        await touch(page, 'touchEnd', []);
        await d.send({ cmd: 'step', frames: 3 });
        return;
      }
      await d.send({ cmd: 'step', frames: 6 });
    }
    assert.fail(`${name} never came up to be tapped in ${await d.scene()}`);
  };
  for (const name of ['COPPANoBtn', 'GDPRNoBtn', 'CCPANoBtn', 'LanguageCloseBtn', 'SettingsBackBtn', 'PlayBtn', 'Level1', 'StartBtn'])
    await tap(name);
  await d.until('Race', 20);
  await tap('InstructionOkBtn');
  await d.until('Ending');
  await tap('MenuBtn');
  await d.until('Menu', 20);
  assert.ok((await d.pref('coins')) > 0, 'the round paid coins');
  assert.deepEqual(await pageErrors(page), []);
});
