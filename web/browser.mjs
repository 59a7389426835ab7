// Helpers for checking Dustline's page in a real browser: Debian's Chromium,
// headless, driven through puppeteer-core (installed by tests/web's
// package.json: `npm ci --prefix tests/web`).
//
//   const browser = await launch();
//   const site = await serve('build-web');
//   const page = await openGame(browser, site.url, { drive: true });
//   await page.evaluate(() => window.dustline.drive('{"cmd":"engine"}'));
//
// WebGL 2 works headless here on SwiftShader (Vulkan, through ANGLE); see
// WEBGL_FLAGS.
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startServer } from './serve.mjs';

const require = createRequire(new URL('../tests/web/package.json', import.meta.url));

export const CHROMIUM = process.env.DUSTLINE_CHROMIUM || '/usr/bin/chromium';

// Chromium's software GPU: WebGL 2 with no GPU and no display.
export const WEBGL_FLAGS = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];

// Flags for a quiet, self-contained browser that asks nothing of the network.
export function chromiumFlags({ webgl = true, extra = [] } = {}) {
  const flags = [
    '--headless',
    '--no-first-run',
    '--no-default-browser-check',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-quic',
    '--disable-dev-shm-usage',
    '--autoplay-policy=user-gesture-required',
  ];
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  flags.push(...(webgl ? WEBGL_FLAGS : ['--disable-webgl', '--disable-3d-apis']));
  return flags.concat(extra);
}

export function puppeteer() {
  return require('puppeteer-core');
}

// A browser with a fresh profile, removed when it closes; or with the
// profile folder given (kept: a second launch finds the first one's saves).
// webgl: false starts one without WebGL (for the page's no-WebGL card).
export async function launch({ webgl = true, flags = [], viewport = { width: 1280, height: 720 }, profile = null } = {}) {
  const userDataDir = profile || mkdtempSync(join(tmpdir(), 'dustline-chromium-'));
  const browser = await puppeteer().launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir,
    defaultViewport: viewport,
    args: chromiumFlags({ webgl, extra: flags }),
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    try {
      await close();
    } finally {
      if (!profile) rmSync(userDataDir, { recursive: true, force: true });
    }
  };
  return browser;
}

// Serves a folder on a free port of 127.0.0.1: {url, close}.
export async function serve(dir) {
  const server = await startServer({ dir, port: 0 });
  return { url: server.url, close: server.close };
}

// The page's address with ?drive, ?glcheck (GL errors checked every frame
// and logged) and the game's extra arguments.
export function gameUrl(base, { drive = false, glcheck = false, args = [] } = {}) {
  const url = new URL(base);
  if (drive) url.searchParams.set('drive', '');
  if (glcheck) url.searchParams.set('glcheck', '');
  if (args.length) url.searchParams.set('args', args.join(' '));
  return url.href.replace(/\b(drive|glcheck)=(&|$)/g, '$1$2');
}

// What the page says of itself (window.dustline), for messages.
export async function pageState(page) {
  return page.evaluate(() => {
    const d = window.dustline;
    return d ? { state: d.state, card: d.card, ready: d.ready, failure: d.failure, errors: d.errors.slice(-5), log: d.log.slice(-5) } : null;
  });
}

// Waits until the page is in one of the states (window.dustline.state).
export async function waitForState(page, states, { timeout = 30000 } = {}) {
  const wanted = [].concat(states);
  try {
    await page.waitForFunction((list) => window.dustline && list.includes(window.dustline.state),
      { timeout, polling: 50 }, wanted);
  } catch (e) {
    throw new Error(`the page never came to ${wanted.join(' or ')}: ${JSON.stringify(await pageState(page))}`);
  }
  return page.evaluate(() => window.dustline.state);
}

// Opens the game in a new tab and waits for window.dustline.ready. In play
// mode (no drive) the "Tap to start" card is clicked, as a player would.
// Fails with the page's own account when it stops on a card instead.
export async function openGame(browser, base, { drive = false, glcheck = false, args = [], timeout = 60000, page = null } = {}) {
  const tab = page || await browser.newPage();
  await tab.goto(gameUrl(base, { drive, glcheck, args }), { waitUntil: 'load' });
  const stops = ['failed', 'no-webgl2', 'other-tab', 'ended'];
  if (!drive) {
    const state = await waitForState(tab, ['tap', ...stops], { timeout });
    if (state === 'tap') await tab.click('#start');
  }
  try {
    await tab.waitForFunction((list) => window.dustline && (window.dustline.ready || list.includes(window.dustline.state)),
      { timeout, polling: 50 }, stops);
  } catch (e) {
    throw new Error(`the game never became ready: ${JSON.stringify(await pageState(tab))}`);
  }
  const ready = await tab.evaluate(() => window.dustline.ready);
  if (!ready) throw new Error(`the game stopped on a card: ${JSON.stringify(await pageState(tab))}`);
  return tab;
}

// Chromium's reasons the page could not be installed as an app ([] when it can).
export async function installabilityErrors(page) {
  const cdp = await page.createCDPSession();
  try {
    const { installabilityErrors: errors } = await cdp.send('Page.getInstallabilityErrors');
    return errors.map((e) => e.errorId + (e.errorArguments.length ? ` ${JSON.stringify(e.errorArguments)}` : ''));
  } finally {
    await cdp.detach();
  }
}

// The WebGL 2 renderer the page gets ("ANGLE (Google, Vulkan ... SwiftShader ...)"), or null.
export async function webglRenderer(page) {
  return page.evaluate(() => {
    const gl = document.createElement('canvas').getContext('webgl2');
    if (!gl) return null;
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    return gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER);
  });
}
