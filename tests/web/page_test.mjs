// The game's page in a real headless Chromium: the progress bar until the
// game's files are there, the bundled game's first scene (also in full
// screen), the view and the conversation windows as engine-replay shows
// them (Space, and Ctrl at the end of a walk in real time), the game keys
// kept from the browser, the end screen with and without an error, and the
// saved games kept per game across a reload, downloaded and loaded back:
// an upload only under a slot's name and when the engine reads it as a
// save of this game, and the storage asked to be kept.
// Nothing is fetched from anywhere but the test's own server.
//
// Run by `make web-test`, which sets WEB_BUILD (the WebAssembly build with
// its site/), GAME_DATA (the bundled game's folder) and ENGINE_REPLAY.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { fileURLToPath } from 'node:url';

import { launch, serve } from './browser.mjs';
import { compareFrame, replay, showsOneOf, span, waitForFrame } from './frames.mjs';

const { WEB_BUILD, GAME_DATA, ENGINE_REPLAY } = process.env;
const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const kRight = 77, kSpace = 57, kEnter = 28;
const kKeyNames = { 72: 'ArrowUp', 80: 'ArrowDown', 75: 'ArrowLeft', 77: 'ArrowRight', 28: 'Enter',
                    29: 'ControlLeft', 57: 'Space' };
const kKeyCodes = Object.fromEntries(Object.entries(kKeyNames).map(([code, name]) => [name, code]));
const kHildeSpeaks = 24250;  // quest.keys: Ctrl let go in front of Hilde

// A site for a copy of the bundled game with a MAP1.DEF of its own.
function siteWithMap(work, name, map) {
  const game = join(work, name);
  cpSync(GAME_DATA, game, { recursive: true });
  writeFileSync(join(game, 'MAP1.DEF'), map);
  const site = join(work, `${name}-site`);
  execFileSync('bash', [join(root, 'platform/web/make_site'), WEB_BUILD, game, site, name],
               { stdio: ['ignore', 'ignore', 'inherit'] });
  return site;
}

let work, server, browser;
const requested = [];

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'web-test-'));
  server = await serve({
    '/brookfield/': join(WEB_BUILD, 'site'),
    '/broken/': siteWithMap(work, 'Broken', '#map\n    Layers 9\n#end\n'),
    '/looping/': siteWithMap(work, 'Looping', '#map\n    Width 20\n    Height 13\n    #while 1\n    #endwhile\n#end\n'),
  });
  browser = await launch();
});

after(async () => {
  await browser?.close();
  server?.close();
  rmSync(work, { recursive: true, force: true });
  assert.ok(requested.length > 0);
  const elsewhere = requested.filter((url) => !url.startsWith(server.base) && !url.startsWith('data:'));
  assert.deepEqual(elsewhere, [], 'the page fetched from elsewhere');
});

// A browser context (its own storage) whose requests are all noted. The
// page's one repeating timer is its look for new saves: window.looks counts
// the looks finished, so that a test can wait for the next one.
async function newContext(options = {}) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 700 }, ...options });
  context.on('request', (request) => requested.push(request.url()));
  await context.addInitScript(() => {
    const every = window.setInterval;
    window.looks = 0;
    window.setInterval = (run, ms) => every(() => { run(); window.looks += 1; }, ms);
  });
  return context;
}

// Waits until the page's look for new saves has run `count` more times.
async function waitForLooks(page, count) {
  const from = await page.evaluate(() => window.looks);
  await page.waitForFunction((until) => window.looks >= until, from + count, { timeout: 20000 });
}

// Opens a game's page in a context of its own (or the one given) and
// waits until the engine runs.
async function open(path, context) {
  context ??= await newContext();
  const page = await context.newPage();
  await page.goto(server.base + path);
  await page.waitForFunction(() => window.Module?.calledRun === true || !document.getElementById('ended').hidden);
  return page;
}

// Holds a key for `ms` milliseconds: how long a player holds it.
async function hold(page, key, ms) {
  await page.keyboard.down(key);
  await sleep(ms);
  await page.keyboard.up(key);
}

// Waits until the browser's storage holds the game's saved game `name`,
// as the page keeps it (IndexedDB, one database per game).
async function waitForStored(page, name, timeout = 20000) {
  const stored = () => page.evaluate((name) => new Promise((resolve) => {
    const dir = '/saves/' + document.documentElement.dataset.game;
    const open = indexedDB.open(dir);
    open.onerror = () => resolve(false);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve(false); return; }
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(dir + '/' + name);
      get.onsuccess = () => { db.close(); resolve(get.result !== undefined); };
      get.onerror = () => { db.close(); resolve(false); };
    };
  }), name);
  for (const deadline = Date.now() + timeout; !(await stored());) {
    if (Date.now() > deadline) throw new Error(`${name} was not kept in the browser's storage within ${timeout} ms`);
    await sleep(100);
  }
}

function assertSameMap(result, what) {
  // The moving pixels are few: the comparison covers most of the picture.
  assert.ok(result.compared > 0.8 * 320 * 200, `${what}: only ${result.compared} pixels stay still`);
  assert.equal(result.differing, 0, `${what}: ${result.differing} of ${result.compared} map pixels differ`);
}

describe('the bundled game', () => {
  // The stretch the page is looked at in, without keys: what moves in it.
  let still;
  before(() => { still = replay(ENGINE_REPLAY, GAME_DATA, [], span(200, 6000, 50)); });

  test('draws only what changed, and its canvas always holds a whole frame of the game', async () => {
    // Without keys the page's frames are engine-replay's; the scene's
    // animation changes a few cells every few refreshes.
    const frames = replay(ENGINE_REPLAY, GAME_DATA, [], span(0, 20000, 50));
    const page = await open('/brookfield/');
    await waitForFrame(page, still[0], still, 'first scene');
    await page.evaluate(() => {
      window.areas = [];
      const context = Module.frameCanvas.getContext('2d'), put = context.putImageData.bind(context);
      context.putImageData = (...args) => { window.areas.push(args.slice(3)); return put(...args); };
    });
    for (let look = 0; look < 6; ++look) {
      await page.waitForFunction((n) => window.areas.length > n, look, { timeout: 20000 });
      assert.ok(await showsOneOf(page, frames), `look ${look}: the canvas shows no frame the game had`);
    }
    const areas = await page.evaluate(() => window.areas);
    assert.ok(areas.every(([, , w, h]) => w * h < 320 * 200 / 10), `areas drawn: ${JSON.stringify(areas)}`);
    await page.context().close();
  });

  test('shows its first scene, enlarged without blurring to 4:3 and centred', async () => {
    const page = await open('/brookfield/');
    await waitForFrame(page, still[0], still, 'first scene');
    const box = await page.evaluate(() => {
      const c = Module.canvas, r = c.getBoundingClientRect(), stage = c.parentElement.getBoundingClientRect();
      return { w: Module.frameCanvas.width, h: Module.frameCanvas.height, cssW: r.width, cssH: r.height,
               rendering: getComputedStyle(c).imageRendering,
               left: r.left - stage.left, right: stage.right - r.right,
               top: r.top - stage.top, bottom: stage.bottom - r.bottom };
    });
    assert.deepEqual([box.w, box.h, box.rendering], [320, 200, 'pixelated'], 'the browser enlarges the frame itself');
    assert.ok(Math.abs(box.cssW / box.cssH - 4 / 3) < 0.01, `the picture is ${box.cssW}x${box.cssH}`);
    assert.ok(Math.abs(box.left - box.right) <= 1 && Math.abs(box.top - box.bottom) <= 1, 'centred');
    // The change is announced at a rendering step, which headless Chromium
    // may hold back for seconds after fullscreenElement is set: wait for the
    // event itself (the page's own listener, added first, has run by then).
    await page.evaluate(() => {
      window.fullscreenChanged = new Promise((resolve) =>
        document.addEventListener('fullscreenchange', resolve, { once: true }));
    });
    await page.click('#fullscreen');
    await page.evaluate(() => window.fullscreenChanged);
    assert.equal(await page.evaluate(() => document.fullscreenElement?.id), 'stage');
    const full = await page.evaluate(() => Module.canvas.getBoundingClientRect().height);
    assert.equal(full, 700, 'the picture fills the screen\'s height in full screen');
    await page.context().close();
  });

  test('plays the village tune through Web Audio once a key is pressed', async () => {
    const page = await open('/brookfield/');
    await page.waitForFunction(() => window.Module?.sound?.context);
    const before = await page.evaluate(() => Module.sound.context.state);
    await hold(page, 'ArrowLeft', 100);
    await page.waitForFunction(() => Module.sound.context.state === 'running' && Module.sound.tune, null,
                               { timeout: 5000 });
    const tune = await page.evaluate(() => ({ loop: Module.sound.tune.loop,
                                              seconds: Module.sound.tune.buffer.duration,
                                              at: Module.sound.context.currentTime }));
    assert.ok(['suspended', 'running'].includes(before), `the context was ${before}`);
    assert.equal(tune.loop, true, 'the tune loops');
    assert.ok(Math.abs(tune.seconds - 34.286) < 0.05, `the tune lasts ${tune.seconds} s, not the village's 34.3`);
    await page.waitForFunction((at) => Module.sound.context.currentTime > at, tune.at, { timeout: 20000 });
    await page.context().close();
  });

  test('shows its progress until the game\'s files are there, then starts at once', async () => {
    const context = await newContext();
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await context.route('**/game.data', async (route) => { await held; await route.continue(); });
    const page = await context.newPage();
    await page.goto(server.base + '/brookfield/');
    await page.waitForSelector('#progress', { state: 'visible', timeout: 20000 });
    assert.equal(await page.isVisible('#screen'), false);
    release();
    await page.waitForFunction(() => window.Module?.calledRun === true, null, { timeout: 5000 });
    assert.equal(await page.isVisible('#progress'), false);
    assert.equal(await page.isVisible('#screen'), true);
    await context.close();
  });

  test('holding Right moves the view as in the window', async () => {
    const settled = replay(ENGINE_REPLAY, GAME_DATA, [`1000 down ${kRight}`, `1900 up ${kRight}`],
                           span(3000, 8000, 50));
    const page = await open('/brookfield/');
    await waitForFrame(page, still[0], still, 'first scene');
    await hold(page, 'ArrowRight', 900);
    await waitForFrame(page, settled[0], settled, 'after Right');
    const before = await compareFrame(page, still[0], still);
    assert.ok(before.differing > 0.3 * before.compared, 'the view did not move');
    await page.context().close();
  });

  test('Space opens the conversation window and Enter turns its page', async () => {
    const keys = [`1000 down ${kSpace}`, `1250 up ${kSpace}`, `2500 down ${kEnter}`, `2750 up ${kEnter}`];
    const [opened, turned] = replay(ENGINE_REPLAY, GAME_DATA, keys, [2400, 3900]);
    const page = await open('/brookfield/');
    await waitForFrame(page, still[0], still, 'first scene');
    await hold(page, 'Space', 250);
    await waitForFrame(page, opened, still, 'the conversation window');
    await hold(page, 'Enter', 250);
    await waitForFrame(page, turned, still, 'its next page');
    await page.context().close();
  });

  test('the quest\'s keys in real time walk to Hilde, and Ctrl makes her speak', async () => {
    const lines = readFileSync(join(root, 'tests/game/quest.keys'), 'utf8').split('\n')
      .map((line) => line.replace(/#.*/, '').trim().split(/\s+/)).filter((words) => words.length === 3)
      .map(([ms, action, code]) => ({ ms: +ms, action, key: kKeyNames[code] }))
      .filter((event) => event.ms <= kHildeSpeaks);
    // The scene stands still behind her words as it was when she began:
    // what moves in it depends on the moment, which the same keys a little
    // earlier or later show.
    const shifted = (shift) => replay(ENGINE_REPLAY, GAME_DATA,
      lines.map((e) => `${e.ms + shift} ${e.action} ${kKeyCodes[e.key]}`), [kHildeSpeaks + 500 + shift])[0];
    const speaking = shifted(0);
    const moments = [speaking, ...[-160, -120, -80, -40, 40, 80, 120, 160].map(shifted)];
    const page = await open('/brookfield/');
    const start = Date.now();
    for (const event of lines) {
      await sleep(Math.max(0, start + event.ms - Date.now()));
      await (event.action === 'down' ? page.keyboard.down(event.key) : page.keyboard.up(event.key));
    }
    await waitForFrame(page, speaking, moments, 'Hilde speaking');
    await page.context().close();
  });

  test('F12 hands the player the frame shown as SHOT0001.PNG, and the next as SHOT0002.PNG', async () => {
    const page = await open('/brookfield/');
    await waitForFrame(page, still[0], still, 'first scene');
    const shots = [];
    for (let i = 0; i < 2; ++i) {
      const download = page.waitForEvent('download');
      await hold(page, 'F12', 50);
      const file = await download;
      shots.push({ name: file.suggestedFilename(), png: readFileSync(await file.path()) });
    }
    assert.deepEqual(shots.map((shot) => shot.name), ['SHOT0001.PNG', 'SHOT0002.PNG']);
    const png = shots[0].png;
    assert.equal(png.subarray(1, 4).toString(), 'PNG');
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [320, 200]);
    assertSameMap(await compareFrame(page, still[0], still, png.toString('base64')), 'the screenshot');
    assert.deepEqual(await page.evaluate(() => FS.readdir('/game').filter((n) => n.startsWith('SHOT'))),
                     ['SHOT0001.PNG', 'SHOT0002.PNG']);
    await page.context().close();
  });

  test('the game keys are kept from the browser, and Escape ends the game with a screen that says so', async () => {
    const page = await open('/brookfield/');
    // A listener after the page's own sees whether the browser may still act.
    await page.evaluate(() => {
      window.prevented = {};
      window.addEventListener('keydown', (e) => { window.prevented[e.code] = e.defaultPrevented; });
    });
    for (const key of ['F5', 'KeyA', 'ArrowDown', 'ControlLeft', 'F12']) await hold(page, key, 50);
    assert.deepEqual(await page.evaluate(() => window.prevented),
                     { F5: true, KeyA: true, ArrowDown: true, ControlLeft: true, F12: true });
    await waitForStored(page, 'SAVE0.SAV');  // F5 saved the game: the keys have reached it
    await hold(page, 'Escape', 300);
    await page.waitForSelector('#ended:not([hidden])');
    assert.equal(await page.textContent('#ended-title'), 'The game has ended.');
    assert.equal(await page.isVisible('#ended-error'), false);
    assert.equal(await page.isVisible('#screen'), false);
    await page.context().close();
  });
});

describe('the bundled game in a German browser', () => {
  // The browser's language chooses the game's German translation, lang/de/,
  // and the page's own words from its MESSAGES.TXT.
  test('shows the German game and the page\'s German words', async () => {
    const keys = [`1000 down ${kSpace}`, `1250 up ${kSpace}`];
    const still = replay(ENGINE_REPLAY, GAME_DATA, [], span(200, 3000, 50), ['--lang', 'de']);
    const [german] = replay(ENGINE_REPLAY, GAME_DATA, keys, [2400], ['--lang', 'de']);
    const [english] = replay(ENGINE_REPLAY, GAME_DATA, keys, [2400]);
    const context = await newContext({ locale: 'de-AT' });
    const page = await open('/brookfield/', context);
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'de');
    assert.equal(await page.textContent('[data-word="PageLoading"]'), 'Lade');
    assert.equal(await page.textContent('#fullscreen'), 'Vollbild');
    assert.equal(await page.textContent('#download'), 'Spielstände herunterladen');
    assert.equal(await page.textContent('[data-word="PageLoadSaves"]'), 'Spielstände laden');
    assert.equal(await page.textContent('#controls'), 'Steuerung');
    await page.click('#controls');
    assert.equal(await page.textContent('#controls-title'), 'Steuerung');
    assert.equal(await page.textContent('#controls-close'), 'Schließen');
    await page.getByRole('button', { name: 'Taste setzen für Right', exact: true }).click();
    assert.equal(await page.textContent('[data-target="Right"] button'), 'Abbrechen');
    assert.equal(await page.getAttribute('[data-target="Right"] .keys', 'data-prompt'), 'Taste drücken...');
    await page.click('#controls-close');
    await waitForFrame(page, still[0], still, 'first scene');
    await hold(page, 'Space', 250);
    await waitForFrame(page, german, still, 'the German conversation window');
    const asEnglish = await compareFrame(page, english, still);
    assert.ok(asEnglish.differing > 0, 'the English window is not the one shown');
    await page.click('#download');
    assert.equal(await page.textContent('#message'), 'Noch keine Spielstände.');
    await page.close();
    const again = await open('/brookfield/', context);
    await waitForFrame(again, still[0], still, 'first scene');
    await hold(again, 'Escape', 300);
    await again.waitForSelector('#ended:not([hidden])');
    assert.equal(await again.textContent('#ended-title'), 'Das Spiel ist zu Ende.');
    assert.equal(await again.textContent('#again'), 'Noch einmal spielen');
    await context.close();
  });
});

describe('a game folder with a broken MAP1.DEF', () => {
  test('shows its error on the page', async () => {
    const page = await open('/broken/');
    await page.waitForSelector('#ended:not([hidden])');
    assert.equal(await page.textContent('#ended-title'), 'The game stopped with an error.');
    assert.match(await page.textContent('#ended-error'),
                 /cannot load MAP1\.DEF: it has 9 layers, at most 4 are allowed/);
    await page.context().close();
  });
});

describe('a game folder whose MAP1.DEF loops for ever', () => {
  test('leaves the page answering while the loop runs', async () => {
    const context = await newContext();
    const page = await context.newPage();
    await page.goto(server.base + '/looping/');
    await page.waitForFunction(() => window.Module?.calledRun === true, null, { timeout: 20000 });
    const answer = (ms) => Promise.race([
      page.evaluate(() => ({ running: window.Module?.calledRun === true,
                             ended: !document.getElementById('ended').hidden })),
      new Promise((resolve) => setTimeout(() => resolve('no answer'), ms)),
    ]);
    for (let i = 0; i < 3; ++i) {
      assert.deepEqual(await answer(2000), { running: true, ended: false });
    }
    await context.close();
  });
});

describe('saved games', () => {
  const filesOf = (page) => page.evaluate(() => FS.readdir('/game').filter((n) => /\.SAV$/i.test(n)));

  test('survive a reload, stay with their game, download and load back', async () => {
    const context = await newContext({ acceptDownloads: true });
    let page = await open('/brookfield/', context);
    await hold(page, 'F5', 100);  // the engine saves the game in slot 0
    await page.waitForFunction(() => FS.readdir('/game').includes('SAVE0.SAV'));
    const save = await page.evaluate(() => [...FS.readFile('/game/SAVE0.SAV')]);
    assert.equal(Buffer.from(save).toString('latin1').split('\n')[0], 'EngineSave 1');
    await waitForStored(page, 'SAVE0.SAV');
    await page.reload();
    await page.waitForFunction(() => window.Module?.calledRun === true);
    assert.deepEqual(await page.evaluate(() => [...FS.readFile('/game/SAVE0.SAV')]), save);

    const other = await open('/broken/', context);
    assert.deepEqual(await filesOf(other), [], 'another game of the host sees the save');

    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    assert.equal(download.suggestedFilename(), 'SAVE0.SAV');
    assert.deepEqual([...readFileSync(await download.path())], save);

    await upload(page, 'save5.sav', save);
    await page.waitForFunction(() => FS.readdir('/game').includes('SAVE5.SAV'));
    assert.deepEqual(await page.evaluate(() => [...FS.readFile('/game/SAVE5.SAV')]), save);
    await waitForStored(page, 'SAVE5.SAV');
    await page.reload();
    await page.waitForFunction(() => window.Module?.calledRun === true);
    assert.deepEqual((await filesOf(page)).sort(), ['SAVE0.SAV', 'SAVE5.SAV']);
    await context.close();
  });

  // A file offered on the page, as the file chooser hands it over.
  const upload = (page, name, bytes) => page.setInputFiles('#upload', {
    name, mimeType: 'application/octet-stream', buffer: Buffer.from(bytes) });
  const message = (page) => page.textContent('#message');
  // The saves of the game's folder and of the browser's storage.
  const kept = (page) => page.evaluate(() => {
    const store = `/saves/${document.documentElement.dataset.game}`;
    const files = (dir) => Object.fromEntries(FS.readdir(dir).filter((n) => /\.SAV$/i.test(n))
      .map((n) => [n, [...FS.readFile(`${dir}/${n}`)].join()]));
    return { game: files('/game'), stored: files(store) };
  });

  test('an upload is taken under the slot its name stands for, as browsers name repeated downloads', async () => {
    const page = await open('/brookfield/');
    await hold(page, 'F5', 100);
    await page.waitForFunction(() => FS.readdir('/game').includes('SAVE0.SAV'));
    const save = await page.evaluate(() => [...FS.readFile('/game/SAVE0.SAV')]);
    const kCases = [['SAVE3.SAV', 'SAVE3.SAV'], ['save4 (1).sav', 'SAVE4.SAV'],
                    ['SAVE6(12).SAV', 'SAVE6.SAV'], ['SAVE12.SAV', null], ['SAVE7 copy.SAV', null]];
    for (const [name, slot] of kCases) {
      const before = await kept(page);
      await upload(page, name, save);
      if (slot) {
        await page.waitForFunction((n) => FS.readdir('/game').includes(n), slot);
        assert.match(await message(page), new RegExp(`Loaded ${name.replace(/[()]/g, '\\$&')}`));
      } else {
        await page.waitForFunction((n) => document.getElementById('message').textContent.includes(n), name);
        assert.match(await message(page), /is not a saved game \(SAVE0\.SAV to SAVE9\.SAV\)/);
        assert.deepEqual(await kept(page), before, `${name} changed the saves`);
      }
    }
    assert.deepEqual(Object.keys((await kept(page)).game).sort(),
                     ['SAVE0.SAV', 'SAVE3.SAV', 'SAVE4.SAV', 'SAVE6.SAV']);
    await page.context().close();
  });

  test('a damaged save or one of another game is refused with the reader\'s reason, nothing stored changed', async () => {
    const page = await open('/brookfield/');
    await hold(page, 'F5', 100);
    await page.waitForFunction(() => FS.readdir('/game').includes('SAVE0.SAV'));
    await waitForStored(page, 'SAVE0.SAV');
    const before = await kept(page);
    const save = before.game['SAVE0.SAV'].split(',').map(Number);
    assert.deepEqual(before.stored, before.game);
    const text = Buffer.from(save).toString('latin1');
    const kCases = [[save.slice(0, save.length >> 1), /The save is damaged\. \(line \d+/],
                    [Buffer.from(text.replaceAll('MAP1.DEF', 'MAP9.DEF'), 'latin1'),
                     /The save is for other maps\. \(.*MAP9\.DEF/]];
    for (const [bytes, reason] of kCases) {
      await page.evaluate(() => { document.getElementById('message').textContent = ''; });
      await upload(page, 'SAVE0.SAV', bytes);
      await page.waitForFunction(() => document.getElementById('message').textContent !== '');
      const said = await message(page);
      assert.match(said, /^SAVE0\.SAV was not loaded: /);
      assert.match(said, reason);
      await waitForLooks(page, 1);
      assert.deepEqual(await kept(page), before);
    }
    await page.context().close();
  });

  test('the page asks the browser to keep its storage and says once when it will not', async () => {
    const context = await newContext();
    await context.addInitScript(() => {
      window.persistAsked = 0;
      navigator.storage.persist = () => { window.persistAsked += 1; return Promise.resolve(false); };
    });
    const page = await open('/brookfield/', context);
    await page.waitForFunction(() => window.persistAsked > 0);
    await page.waitForFunction(() => document.getElementById('message').textContent !== '');
    assert.match(await message(page), /may clear saved games when space runs short/);
    await waitForLooks(page, 2);
    assert.equal(await page.evaluate(() => window.persistAsked), 1);
    await context.close();
  });
});
