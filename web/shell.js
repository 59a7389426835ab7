// Dustline's page: it checks that the browser can run the game, lets one tab
// play at a time (the saves live in one IndexedDB database), takes a new
// build when one is waiting, downloads the game with a progress bar, starts
// it on the player's first tap (the tap gives the sound, full screen and the
// landscape lock), and carries the phone's back gesture, tilt, rotation and
// the page being hidden to the game. The saves folder (/data) is kept in
// IndexedDB and written there within a second of any change.
//
// Page address options: ?drive starts the game at once under the automation
// driver (window.dustline.drive); ?args=... adds arguments to the game's
// command line, split on spaces (?args=--quality%202).
(() => {
  'use strict';

  const root = document.documentElement;
  const BUILD = root.dataset.build || '';
  const GAME_JS = root.dataset.gameJs || 'dustline.js';
  const GAME_WASM = root.dataset.gameWasm || 'dustline.wasm';
  const WASM_BYTES = Number(root.dataset.wasmBytes) || 0;
  const params = new URLSearchParams(location.search);
  const DRIVE = params.has('drive');
  const EXTRA_ARGS = (params.get('args') || '').split(' ').filter(Boolean);
  // ?glcheck: the game checks for GL errors every frame and logs each, as
  // the desktop's tests have it do ($DUSTLINE_GL_CHECK); the tests' pages use it.
  const GL_CHECK = params.has('glcheck');
  const DATA_DIR = '/data';
  const LOCK_NAME = 'dustline-saves';
  const SYNC_EVERY_MS = 500;
  const SYNC_GIVE_UP_MS = 15000;
  const LOG_LINES_KEPT = 5000;

  // What tests and the automation driver see of the page.
  const api = {
    build: BUILD,
    mode: DRIVE ? 'drive' : 'play',
    // checking, other-tab, no-webgl2, updating, loading, tap, running, ended, failed
    state: 'checking',
    card: null,
    ready: false,
    failure: null,
    log: [],
    errors: [],
    storage: { ok: null, reason: null, persistent: null },
    sync: syncSaves,
  };
  window.dustline = api;

  // ---- errors and the game's output ----

  function keep(list, line) {
    list.push(line);
    if (list.length > LOG_LINES_KEPT) list.splice(0, list.length - LOG_LINES_KEPT);
  }

  function recordError(text) {
    keep(api.errors, String(text));
  }

  function describe(error) {
    if (error && typeof error === 'object') {
      const text = error.stack || `${error.name || 'Error'}: ${error.message}`;
      return String(text);
    }
    return String(error);
  }

  addEventListener('error', (e) => {
    if (!(e instanceof ErrorEvent)) return; // a file that failed to load: handled where it is loaded
    recordError(e.error !== undefined && e.error !== null
      ? describe(e.error)
      : `${e.message} (${e.filename}:${e.lineno}:${e.colno})`);
  });
  addEventListener('unhandledrejection', (e) => recordError(`unhandled rejection: ${describe(e.reason)}`));

  function printErr(text) {
    console.warn(text);
    keep(api.log, text);
    // The game's GL error lines: "GL error in frame 12: GL_INVALID_OPERATION".
    if (/\bGL error in frame \d+/.test(String(text))) recordError(text);
  }

  // ---- cards ----

  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');
  const cardsBox = $('cards');
  const cards = Array.from(document.querySelectorAll('#cards > .card'));
  const bar = $('bar');
  const barBox = bar.parentElement;
  const loadText = $('load-text');
  const loadPct = $('load-pct');

  // Shows one card (by the part of its id after "card-"), or none.
  // cover: the card hides the game under a dark veil.
  function show(name, cover = false) {
    for (const card of cards) card.hidden = card.id !== `card-${name}`;
    cardsBox.classList.toggle('cover', Boolean(name) && cover);
    api.card = name;
  }

  function setLoading(text, fraction) {
    loadText.textContent = text;
    if (fraction === null) {
      loadPct.textContent = '';
      return;
    }
    const pct = Math.max(0, Math.min(100, Math.floor(fraction * 100)));
    bar.style.width = `${pct}%`;
    barBox.setAttribute('aria-valuenow', String(pct));
    loadPct.textContent = `${pct}%`;
  }

  // "1.2 / 9.8 MB" (or kB for a small file).
  function amount(got, total) {
    if (total < 1048576) return `${Math.round(got / 1024)} / ${Math.round(total / 1024)} kB`;
    const digits = total < 10485760 ? 1 : 0;
    return `${(got / 1048576).toFixed(digits)} / ${(total / 1048576).toFixed(digits)} MB`;
  }

  let note = 0;
  function showNote(text) {
    const box = $('note');
    box.textContent = text;
    box.hidden = false;
    clearTimeout(note);
    note = setTimeout(() => { box.hidden = true; }, 2500);
  }

  // Stops the page on one readable line; the game's saves are written first.
  function fail(text, detail) {
    if (detail !== undefined) recordError(detail);
    if (api.state === 'failed') return;
    const running = api.state === 'running';
    api.state = 'failed';
    api.ready = false;
    api.failure = text;
    $('failed-title').textContent = running ? 'Dustline stopped' : 'Dustline could not start';
    $('failed-text').textContent = text;
    show('failed', running);
    if (running) flushSaves();
  }

  $('reload').addEventListener('click', () => location.reload());
  $('again').addEventListener('click', () => location.reload());
  for (const type of ['contextmenu', 'selectstart', 'dragstart', 'gesturestart']) {
    document.addEventListener(type, (e) => e.preventDefault(), { passive: false });
  }
  // iOS Safari ignores user-scalable=no: a move of two fingers is never a zoom here.
  document.addEventListener('touchmove', (e) => {
    if (e.touches.length > 1) e.preventDefault();
  }, { passive: false });

  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  // ---- one tab at a time ----

  // Holds the saves' lock for the page's life. A page that has just been
  // reloaded can find its own old document still holding it for a moment,
  // so a refusal is asked again a few times before it counts.
  async function takeLock() {
    if (!navigator.locks || !navigator.locks.request) return true;
    for (let attempt = 0; attempt < 6; attempt++) {
      const got = await new Promise((resolve) => {
        navigator.locks.request(LOCK_NAME, { ifAvailable: true }, (lock) => {
          resolve(Boolean(lock));
          return lock ? new Promise(() => {}) : undefined;
        }).catch(() => resolve(true)); // a lock service that errs must not keep the player out
      });
      if (got) return true;
      await sleep(250);
    }
    return false;
  }

  // The other tab closed: this one starts afresh (through the update check).
  function waitForOtherTab() {
    navigator.locks.request(LOCK_NAME, () => {
      location.reload();
      return new Promise(() => {});
    }).catch(() => {});
  }

  // ---- browser checks ----

  function hasWebGL2() {
    try {
      const gl = document.createElement('canvas').getContext('webgl2');
      if (!gl) return false;
      const lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return true;
    } catch {
      return false;
    }
  }

  // ---- builds: the service worker ----

  // A page whose worker has a newer build waiting lets that build take over
  // and reloads, before it loads any of the old build's files. (Design: sw.js.)
  async function takeWaitingBuild() {
    const workers = navigator.serviceWorker;
    if (!workers || !workers.controller) return false;
    let registration;
    try {
      registration = await Promise.race([workers.getRegistration(), sleep(3000)]);
    } catch {
      return false;
    }
    if (!registration || !registration.waiting) return false;
    // A worker that does not take over must not make the page reload over and over.
    try {
      const last = Number(sessionStorage.getItem('dustline-take-over')) || 0;
      if (Date.now() - last < 30000) return false;
      sessionStorage.setItem('dustline-take-over', String(Date.now()));
    } catch {
      // no session storage: try once all the same
    }
    api.state = 'updating';
    setLoading('Updating', null);
    const tookOver = new Promise((resolve) => {
      workers.addEventListener('controllerchange', () => resolve(true), { once: true });
    });
    console.info('Dustline: a new build is waiting; it takes over before the game loads');
    // Chromium can leave a skipWaiting hanging when the old worker answers a
    // fetch meanwhile (the manifest's icons, fetched as the page loads), so
    // the page lets its own loading settle first.
    await pageLoaded();
    await sleep(300);
    if (!registration.waiting) return false;
    registration.waiting.postMessage({ type: 'take-over' });
    if (await Promise.race([tookOver, sleep(5000).then(() => false)])) {
      location.reload();
      return true;
    }
    console.warn('Dustline: the new build did not take over; this start plays the build in hand');
    return false;
  }

  function pageLoaded() {
    if (document.readyState === 'complete') return Promise.resolve();
    return new Promise((resolve) => addEventListener('load', resolve, { once: true }));
  }

  function registerWorker() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js', { scope: './', updateViaCache: 'none' })
      .catch((e) => console.warn('Dustline: no offline copy:', e));
  }

  // ---- downloading and starting the module ----

  class LoadError extends Error {
    constructor(kind, message) {
      super(message);
      this.kind = kind;
    }
  }

  // The wasm's bytes, counted against the size the page was built with (a
  // compressed response's Content-Length is not the wasm's size).
  async function downloadWasm() {
    let response;
    try {
      response = await fetch(GAME_WASM, { credentials: 'same-origin' });
    } catch (e) {
      throw new LoadError('network', describe(e));
    }
    if (!response.ok) throw new LoadError('http', `HTTP ${response.status} for ${GAME_WASM}`);
    const expected = WASM_BYTES || Number(response.headers.get('Content-Length')) || 0;
    if (!response.body || !response.body.getReader || !expected) {
      const bytes = new Uint8Array(await response.arrayBuffer().catch((e) => {
        throw new LoadError('network', describe(e));
      }));
      setLoading('Downloading', 1);
      return bytes;
    }
    const reader = response.body.getReader();
    let bytes = new Uint8Array(expected);
    let got = 0;
    let shown = -1;
    for (;;) {
      let chunk;
      try {
        chunk = await reader.read();
      } catch (e) {
        throw new LoadError('network', describe(e));
      }
      if (chunk.done) break;
      const part = chunk.value;
      if (got + part.length > bytes.length) {
        const bigger = new Uint8Array(Math.max(bytes.length * 2, got + part.length));
        bigger.set(bytes.subarray(0, got));
        bytes = bigger;
      }
      bytes.set(part, got);
      got += part.length;
      const pct = Math.floor((got / expected) * 100);
      if (pct !== shown) {
        shown = pct;
        setLoading(`Downloading ${amount(got, expected)}`, got / expected);
      }
    }
    if (WASM_BYTES && got !== WASM_BYTES) {
      throw new LoadError('size', `${GAME_WASM} has ${got} bytes, the page expects ${WASM_BYTES}`);
    }
    return got === bytes.length ? bytes : bytes.subarray(0, got);
  }

  function loadFailureText(e) {
    switch (e && e.kind) {
      case 'network': return 'The game could not be downloaded. Check your connection, then reload.';
      case 'http': return 'The game\'s files could not be found on the server. Reload to try again.';
      case 'size': return 'The game\'s files did not download completely. Reload to try again.';
      case 'compile': return 'This browser could not run the game\'s code. Update the browser, then reload.';
      case 'script': return 'The game could not be downloaded. Check your connection, then reload.';
      default: return 'Something went wrong while the game was starting. Reload to try again.';
    }
  }

  function loadGame() {
    api.state = 'loading';
    show('load');
    setLoading('Downloading', 0);
    const wasm = downloadWasm();
    wasm.catch(() => {}); // reported where it is used, in instantiateWasm

    window.Module = {
      canvas,
      noInitialRun: true,
      print: (text) => console.log(text),
      printErr,
      locateFile: (path, dir) => (path.endsWith('.wasm') ? GAME_WASM : dir + path),
      instantiateWasm(imports, done) {
        wasm
          .then((bytes) => {
            setLoading('Getting ready', null);
            return WebAssembly.instantiate(bytes, imports).catch((e) => {
              throw new LoadError('compile', describe(e));
            });
          })
          .then((result) => done(result.instance, result.module))
          .catch((e) => fail(loadFailureText(e), `loading the game: ${describe(e)}`));
        return {};
      },
      preRun() {
        if (GL_CHECK && window.ENV) window.ENV.DUSTLINE_GL_CHECK = '1';
        mountSaves();
      },
      onRuntimeInitialized: runtimeReady,
      onAbort: (what) => fail(
        api.state === 'running'
          ? 'The game hit a problem it could not recover from. Your progress up to now is saved: reload to go on.'
          : loadFailureText(null),
        `abort: ${describe(what)}`),
      // The game's loop has ended (the player quit, or it stopped on an error).
      onGameEnd: gameEnded,
      // Text the game shares (a score): the share sheet where there is one, else the clipboard.
      shareText,
    };

    const script = document.createElement('script');
    script.src = GAME_JS;
    script.async = true;
    script.onerror = () => fail(loadFailureText({ kind: 'script' }), `could not load ${GAME_JS}`);
    document.body.appendChild(script);
  }

  // ---- saves ----

  const saves = {
    syncing: false,
    again: false,
    waiting: [],
    timer: 0,
    reported: new Set(),
    pending: [],
    current: null,
  };

  function fsOf() {
    return (window.Module && window.Module.FS) || window.FS;
  }

  function storageUnavailable(reason, detail) {
    api.storage.ok = false;
    api.storage.reason = reason;
    console.warn(`Dustline: saves are kept in memory only: ${reason}${detail ? ` (${detail})` : ''}`);
    reportStorage(reason);
  }

  // Runs in the module's preRun, before main: mounts the saves folder and
  // fills it from IndexedDB. Without IndexedDB (some private windows), or when
  // it cannot be read, the folder stays in memory and is never written back
  // (writing it back would replace the stored saves with an empty folder).
  function mountSaves() {
    const FS = fsOf();
    const IDBFS = window.IDBFS || (FS.filesystems && FS.filesystems.IDBFS);
    const addDependency = window.Module.addRunDependency || window.addRunDependency;
    const removeDependency = window.Module.removeRunDependency || window.removeRunDependency;
    FS.mkdir(DATA_DIR);
    let hasIndexedDB = false;
    try {
      hasIndexedDB = Boolean(window.indexedDB);
    } catch {
      // reading indexedDB throws where storage is blocked
    }
    if (!hasIndexedDB || !IDBFS) {
      storageUnavailable('this browser keeps no saved data here (a private window?)');
      return;
    }
    try {
      FS.mount(IDBFS, {}, DATA_DIR);
    } catch (e) {
      storageUnavailable('the saved progress could not be opened', describe(e));
      return;
    }
    watchTransactions(IDBFS, FS);
    addDependency('saves');
    let ended = false;
    const populated = (err) => {
      if (ended) return;
      ended = true;
      clearTimeout(watchdog);
      saves.current = null;
      if (err) storageUnavailable('the saved progress could not be read (a private window?)', describe(err));
      else api.storage.ok = true;
      removeDependency('saves');
    };
    // The game waits for its saves, but not for ever.
    const watchdog = setTimeout(() => populated(new Error('reading the saves took too long')), SYNC_GIVE_UP_MS);
    saves.current = populated;
    try {
      FS.syncfs(true, (err) => populated(err || null));
    } catch (e) {
      populated(e);
    }
  }

  function storageReason(err) {
    const name = (err && err.name) || '';
    const text = `${name} ${(err && err.message) || err}`;
    if (name === 'QuotaExceededError' || /quota|space|full/i.test(text)) return 'the browser\'s storage is full';
    return 'the browser would not keep the saves';
  }

  // Tells the game that saving fails (once for each new reason), or with an
  // empty reason that it works again. Held until main has run.
  function reportStorage(reason) {
    if (reason) {
      if (saves.reported.has(reason)) return;
      saves.reported.add(reason);
    } else {
      if (!saves.reported.size) return;
      saves.reported.clear();
    }
    saves.pending.push(reason);
    deliverStorageReports();
  }

  function deliverStorageReports() {
    if (!mainHasRun) return;
    while (saves.pending.length) {
      callGame('dustline_storage_failed', ['string'], [saves.pending.shift()]);
    }
  }

  // Writes the saves folder to IndexedDB; IDBFS writes only what changed.
  // One sync runs at a time; a request during one runs another after it.
  // A sync whose transaction the browser aborts (its storage full) ends on
  // that abort: this IDBFS never calls back for it. A sync that has not ended
  // after a long while counts as failed, so that saving can go on.
  function runSync() {
    if (saves.syncing) {
      saves.again = true;
      return;
    }
    const FS = fsOf();
    if (!FS || api.storage.ok !== true) return;
    saves.syncing = true;
    saves.again = false;
    const batch = saves.waiting.splice(0);
    let ended = false;
    const watchdog = setTimeout(() => finish(new Error('saving took too long')), SYNC_GIVE_UP_MS);
    const finish = (err) => {
      if (ended) return;
      ended = true;
      clearTimeout(watchdog);
      saves.current = null;
      saves.syncing = false;
      if (err) {
        const reason = storageReason(err);
        console.warn(`Dustline: saving failed: ${describe(err)}`);
        reportStorage(reason);
        for (const w of batch) w.reject(new Error(reason));
      } else {
        reportStorage('');
        for (const w of batch) w.resolve();
      }
      if (saves.again || saves.waiting.length) runSync();
    };
    saves.current = finish;
    try {
      FS.syncfs(false, (err) => finish(err || null));
    } catch (e) {
      finish(e);
    }
  }

  // Watches the saves database's transactions for aborts (see runSync).
  function watchTransactions(IDBFS, FS) {
    const getDB = IDBFS.getDB;
    if (typeof getDB !== 'function') return;
    IDBFS.getDB = (name, callback) => getDB.call(IDBFS, name, (err, db) => {
      if (db && !db.dustlineWatched) {
        db.dustlineWatched = true;
        const transaction = db.transaction;
        db.transaction = function watched(...args) {
          const tx = transaction.apply(this, args);
          tx.addEventListener('abort', () => {
            const end = saves.current;
            if (!end) return;
            // The sync this IDBFS will not finish still counts as in flight.
            if (FS.syncFSRequests > 0) FS.syncFSRequests--;
            end(tx.error || new Error('the saves transaction was aborted'));
          });
          return tx;
        };
      }
      callback(err, db);
    });
  }

  // A promise of a sync that starts after this call and has finished.
  function syncSaves() {
    if (api.storage.ok !== true || !fsOf()) {
      return Promise.reject(new Error(api.storage.reason || 'the saves are not loaded yet'));
    }
    return new Promise((resolve, reject) => {
      saves.waiting.push({ resolve, reject });
      runSync();
    });
  }

  function flushSaves() {
    if (api.storage.ok === true) runSync();
  }

  function keepSaving() {
    if (saves.timer) return;
    saves.timer = setInterval(() => {
      if (!saves.syncing) runSync();
    }, SYNC_EVERY_MS);
  }

  function askPersistence() {
    const storage = navigator.storage;
    if (!storage || !storage.persist) return;
    Promise.resolve(storage.persisted ? storage.persisted() : false)
      .then((already) => (already ? true : storage.persist()))
      .then((granted) => { api.storage.persistent = Boolean(granted); })
      .catch(() => {}); // a refusal changes nothing: the saves are kept as long as the browser keeps them
  }

  // ---- calls into the game ----

  let mainHasRun = false;
  const missing = new Set();

  function callGame(name, types, args) {
    const M = window.Module;
    const fn = M && M[`_${name}`];
    if (!fn) {
      if (!missing.has(name)) {
        missing.add(name);
        console.warn(`Dustline: the game has no ${name}`);
      }
      return undefined;
    }
    if (types && types.includes('string')) return M.ccall(name, null, types, args);
    return fn(...args);
  }

  // ---- starting ----

  function runtimeReady() {
    registerWorker();
    if (DRIVE) {
      start(false);
      return;
    }
    api.state = 'tap';
    $('loading').hidden = true;
    $('start').hidden = false;
    waitForTap();
  }

  // The events a browser counts as the player's own action (which sound,
  // full screen and the motion permission need); a touch's pointerdown is
  // not one of them, its pointerup and touchend are.
  const TAP_EVENTS = ['pointerdown', 'pointerup', 'touchend', 'mousedown', 'click', 'keydown'];

  function isActivation(e) {
    if (e.type === 'keydown' && (e.key === 'Escape' || e.repeat)) return false;
    if (navigator.userActivation) return navigator.userActivation.isActive;
    return e.type !== 'pointerdown' || e.pointerType === 'mouse';
  }

  function waitForTap() {
    const onTap = (e) => {
      if (!isActivation(e)) return;
      for (const type of TAP_EVENTS) removeEventListener(type, onTap, true);
      e.preventDefault();
      start(true);
    };
    for (const type of TAP_EVENTS) addEventListener(type, onTap, { capture: true, passive: false });
  }

  function gameArgs() {
    // Under the driver the game runs its `drive` command, answering the
    // page's lines instead of standard input's.
    const args = ['--data-dir', DATA_DIR];
    if (DRIVE) args.unshift('drive');
    return args.concat(EXTRA_ARGS);
  }

  function start(fromGesture) {
    if (api.state !== 'tap' && api.state !== 'loading') return;
    if (fromGesture) {
      askMotionPermission();
      enterFullScreen();
    }
    api.state = 'running';
    show(null);
    document.body.classList.add('running');
    canvas.focus({ preventScroll: true });
    let code;
    try {
      code = window.Module.callMain(gameArgs());
    } catch (e) {
      fail('The game stopped as it started. Reload to try again.', `main: ${describe(e)}`);
      return;
    }
    if (api.state !== 'running') return; // aborted inside main
    if (typeof code === 'number' && code !== 0) {
      fail(`The game stopped as it started (exit code ${code}). Reload to try again.`,
        `main returned ${code}`);
      return;
    }
    mainHasRun = true;
    afterStart();
    if (DRIVE) api.drive = drive;
    api.ready = true;
  }

  function drive(line) {
    if (!api.ready) throw new Error('Dustline is not running');
    return window.Module.ccall('dustline_drive', 'string', ['string'], [String(line)]);
  }

  function afterStart() {
    deliverStorageReports();
    keepSaving();
    askPersistence();

    // The back gesture never leaves the page: it is the game's Escape.
    history.pushState({ dustline: true }, '');
    addEventListener('popstate', () => {
      if (api.state === 'running') callGame('dustline_back', null, []);
      history.pushState({ dustline: true }, '');
    });

    document.addEventListener('visibilitychange', () => {
      updateHidden();
      if (document.hidden) flushSaves();
    });
    addEventListener('pagehide', flushSaves);
    document.addEventListener('freeze', flushSaves);

    addEventListener('devicemotion', onMotion);
    if (screen.orientation && screen.orientation.addEventListener) {
      screen.orientation.addEventListener('change', onRotate);
    }
    addEventListener('orientationchange', onRotate);
    sendOrientation();

    portrait.addEventListener('change', updateTurnCard);
    updateHidden();

    // Sound: the game's audio context is made inside the first tap; a later
    // tap wakes it when the browser has suspended it (iOS after a call).
    for (const type of ['pointerup', 'touchend', 'keydown']) {
      addEventListener(type, wakeAudio, { capture: true, passive: true });
    }

    canvas.addEventListener('webglcontextlost', onContextLost);
    canvas.addEventListener('webglcontextrestored', () => { contextRestored = true; });
  }

  function wakeAudio() {
    const sdl = window.Module && window.Module.SDL2;
    const context = sdl && sdl.audioContext;
    if (context && context.state !== 'running' && context.state !== 'closed' && !document.hidden) {
      context.resume().catch(() => {});
    }
  }

  let contextRestored = false;
  function onContextLost() {
    contextRestored = false;
    flushSaves();
    // The game may bring its context back itself; a context still lost after
    // a moment will not come back.
    setTimeout(() => {
      if (!contextRestored) {
        fail('The graphics stopped (the browser took the GPU back). Your progress is saved: reload to go on.',
          'webglcontextlost');
      }
    }, 3000);
  }

  function gameEnded(code) {
    api.ready = false;
    flushSaves();
    if (code) {
      fail(`The game stopped (exit code ${code}). Your progress is saved: reload to go on.`, `game ended with ${code}`);
      return;
    }
    api.state = 'ended';
    if (api.storage.ok !== true) $('ended-text').textContent = 'This browser did not keep your progress.';
    document.body.classList.remove('running');
    show('ended');
  }

  function shareText(text) {
    const copy = () => {
      const done = () => showNote('Copied to the clipboard');
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(text).then(done, () => showNote('Could not copy the text'));
      } else {
        showNote('Could not copy the text');
      }
    };
    if (navigator.share) {
      navigator.share({ text }).catch((e) => {
        if (!e || e.name !== 'AbortError') copy();
      });
    } else {
      copy();
    }
  }

  // ---- full screen, landscape and the "turn your phone" card ----

  const portrait = matchMedia('(orientation: portrait)');
  const coarse = matchMedia('(pointer: coarse)');
  let lockSettled = false;
  let turnCardShown = false;

  function enterFullScreen() {
    const el = document.documentElement;
    let request;
    try {
      if (el.requestFullscreen) request = el.requestFullscreen({ navigationUI: 'hide' });
      else if (el.webkitRequestFullscreen) request = el.webkitRequestFullscreen();
    } catch {
      request = undefined;
    }
    // The lock needs full screen in most browsers, and is worth a try without
    // it (an installed app).
    Promise.resolve(request).catch(() => {}).then(lockLandscape);
  }

  async function lockLandscape() {
    try {
      if (screen.orientation && screen.orientation.lock) await screen.orientation.lock('landscape');
    } catch {
      // no lock here (iPhones, desktops): the card below asks the player instead
    }
    lockSettled = true;
    updateTurnCard();
  }

  function updateTurnCard() {
    const touch = navigator.maxTouchPoints > 0 && coarse.matches;
    const want = !DRIVE && lockSettled && api.state === 'running' && touch && portrait.matches;
    if (want === turnCardShown) return;
    turnCardShown = want;
    if (want) show('turn', true);
    else if (api.card === 'turn') show(null);
    updateHidden();
  }

  // A tap on the card tries full screen and the lock again.
  $('card-turn').addEventListener('click', () => enterFullScreen());
  document.addEventListener('fullscreenchange', updateTurnCard);

  // ---- visibility, tilt and rotation ----

  let sentHidden = 0;
  function updateHidden() {
    // The race pauses while the page is hidden, or covered by the turn card.
    const hidden = document.hidden || turnCardShown ? 1 : 0;
    if (hidden === sentHidden || api.state !== 'running') return;
    sentHidden = hidden;
    callGame('dustline_visibility', null, [hidden]);
  }

  // iOS reports accelerationIncludingGravity with the opposite sign to the
  // W3C's and Android's (flat and face up: z = -9.8 there, +9.8 elsewhere);
  // the game is given Android's axes everywhere.
  const IOS = /iPhone|iPad|iPod/.test(navigator.userAgent)
    || (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1);
  const MOTION_SIGN = IOS ? -1 : 1;

  function onMotion(e) {
    const g = e.accelerationIncludingGravity;
    if (!g || g.x === null || g.x === undefined || api.state !== 'running') return;
    callGame('dustline_accel', null, [MOTION_SIGN * g.x, MOTION_SIGN * (g.y || 0), MOTION_SIGN * (g.z || 0)]);
  }

  function askMotionPermission() {
    const Motion = window.DeviceMotionEvent;
    if (Motion && typeof Motion.requestPermission === 'function') {
      Motion.requestPermission().catch(() => {}); // refused: the game steers without tilt
    }
  }

  function screenAngle() {
    let angle = screen.orientation && typeof screen.orientation.angle === 'number'
      ? screen.orientation.angle
      : Number(window.orientation) || 0;
    angle = Math.round(angle) % 360;
    return angle < 0 ? angle + 360 : angle;
  }

  let sentAngle = null;
  function sendOrientation() {
    const angle = screenAngle();
    if (angle === sentAngle) return;
    sentAngle = angle;
    callGame('dustline_orientation', null, [angle]);
  }

  function onRotate() {
    sendOrientation();
    updateTurnCard();
  }

  // ---- the page's start ----

  async function boot() {
    if (typeof WebAssembly !== 'object') {
      fail('This browser cannot run Dustline. Update it, or try another browser.', 'no WebAssembly');
      return;
    }
    if (!hasWebGL2()) {
      api.state = 'no-webgl2';
      show('no-webgl2');
      return;
    }
    show('load');
    setLoading('Loading', null);
    if (!(await takeLock())) {
      api.state = 'other-tab';
      show('other-tab');
      waitForOtherTab();
      return;
    }
    if (await takeWaitingBuild()) return;
    loadGame();
  }

  boot().catch((e) => fail(loadFailureText(null), `starting the page: ${describe(e)}`));
})();
