// The game's page on a phone, in headless Chromium with touch emulation
// (upright 390x844, and on its side 844x390): the touch controls shown on
// the first touch and hidden by a key, playing with them as with the keys
// (the frames compared with engine-replay's), the layout, the page that
// neither scrolls nor zooms; the Controls dialog, kept across a reload; a
// page that stands still while hidden.
//
// Run by `make web-test`, which sets WEB_BUILD, GAME_DATA and ENGINE_REPLAY.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { fileURLToPath } from 'node:url';

import { launch, serve } from './browser.mjs';
import { compareFrame, replay, span, waitForFrame } from './frames.mjs';

const { WEB_BUILD, GAME_DATA, ENGINE_REPLAY } = process.env;
const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const kUp = 72, kDown = 80, kRight = 77, kCtrl = 29;
const kPortrait = { width: 390, height: 844 }, kLandscape = { width: 844, height: 390 };

// A copy of the bundled game where Hilde stands just north of the hero.
function gameWithHildeNear(work) {
  const game = join(work, 'Near');
  cpSync(GAME_DATA, game, { recursive: true });
  const map = readFileSync(join(game, 'MAP1.DEF'), 'latin1');
  const hilde = '        Class Elder\n        Sprite 0 24\n        Layer 1\n' +
                '        _build "X " + ToIntStr(16 * 8)\n        _build "Y " + ToIntStr(16 * 7)\n';
  assert.ok(map.includes(hilde), 'the bundled game\'s Hilde has moved');
  writeFileSync(join(game, 'MAP1.DEF'), map.replace(hilde,
    hilde.replace('16 * 8)', '16 * 20)').replace('16 * 7)', '16 * 29)')), 'latin1');
  const site = join(work, 'near-site');
  execFileSync('bash', [join(root, 'platform/web/make_site'), WEB_BUILD, game, site, 'Near'],
               { stdio: ['ignore', 'ignore', 'inherit'] });
  return { game, site };
}

let work, server, browser, near, still;

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'web-touch-'));
  near = gameWithHildeNear(work);
  server = await serve({ '/brookfield/': join(WEB_BUILD, 'site'), '/near/': near.site });
  browser = await launch();
  still = replay(ENGINE_REPLAY, GAME_DATA, [], span(200, 6000, 50));
});

after(async () => {
  await browser?.close();
  server?.close();
  rmSync(work, { recursive: true, force: true });
});

// A phone: touch, a small screen of three device pixels to the CSS pixel.
async function openPhone(path, viewport = kPortrait) {
  const context = await browser.newContext({ viewport, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
  const page = await context.newPage();
  await page.goto(server.base + path);
  await page.waitForFunction(() => window.Module?.calledRun === true, null, { timeout: 20000 });
  page.touch = await context.newCDPSession(page);
  return page;
}

// Fingers on the screen through the browser's own touch input: each a
// point {x, y, id}.
const touchEvent = (page, type, points) => page.touch.send('Input.dispatchTouchEvent', { type, touchPoints: points });

async function centreOf(page, label) {
  const box = await page.getByRole('button', { name: label, exact: true }).boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

// Holds a control for `ms` milliseconds with one finger.
async function holdControl(page, label, ms, id = 1) {
  const at = await centreOf(page, label);
  await touchEvent(page, 'touchStart', [{ ...at, id }]);
  await sleep(ms);
  await touchEvent(page, 'touchEnd', []);
}

async function showControls(page) {
  await touchEvent(page, 'touchStart', [{ x: 20, y: 20, id: 9 }]);
  await touchEvent(page, 'touchEnd', []);
  await page.waitForSelector('#touch', { state: 'visible', timeout: 20000 });
}

const rectOf = (page, selector) => page.evaluate((s) => {
  const r = document.querySelector(s).getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
}, selector);

const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

async function controlRects(page) {
  const rects = {};
  for (const label of ['Up', 'Down', 'Left', 'Right', 'A', 'B']) {
    rects[label] = await page.getByRole('button', { name: label, exact: true }).boundingBox();
  }
  return Object.fromEntries(Object.entries(rects).map(([label, b]) =>
    [label, { left: b.x, top: b.y, right: b.x + b.width, bottom: b.y + b.height }]));
}

describe('the touch controls', () => {
  test('appear on the first touch and not before, and a key press hides them', async () => {
    const page = await openPhone('/brookfield/');
    await waitForFrame(page, still[0], still, 'first scene');
    assert.equal(await page.isVisible('#touch'), false, 'controls before any touch');
    await showControls(page);
    for (const label of ['Up', 'Down', 'Left', 'Right', 'A', 'B']) {
      assert.equal(await page.getByRole('button', { name: label, exact: true }).isVisible(), true, label);
    }
    await page.keyboard.press('ArrowLeft');
    await page.waitForSelector('#touch', { state: 'hidden', timeout: 20000 });
    // A gamepad's first use hides them too.
    await showControls(page);
    await page.evaluate(() => window.dispatchEvent(new Event('gamepadconnected')));
    await page.waitForSelector('#touch', { state: 'hidden', timeout: 20000 });
    await page.context().close();
  });

  test('upright: the game spans the width at the top, the controls lie below it, the page stays put', async () => {
    const page = await openPhone('/brookfield/');
    await showControls(page);
    const canvas = await rectOf(page, '#screen');
    assert.deepEqual([canvas.left, Math.round(canvas.top), canvas.width], [0, 0, kPortrait.width]);
    assert.ok(Math.abs(canvas.width / canvas.height - 4 / 3) < 0.01, `the picture is ${canvas.width}x${canvas.height}`);
    for (const [label, r] of Object.entries(await controlRects(page))) {
      assert.ok(!overlaps(r, canvas), `${label} covers the picture`);
      assert.ok(r.top >= canvas.bottom && r.bottom <= kPortrait.height, `${label} lies outside the screen`);
    }
    // The page's own buttons stay on the screen.
    for (const id of ['#fullscreen', '#controls', '#download']) {
      const r = await rectOf(page, id);
      assert.ok(r.top >= 0 && r.bottom <= kPortrait.height && r.right <= kPortrait.width, `${id} is off the screen`);
    }
    // A long press and a slide off the controls neither scroll nor zoom.
    const at = await centreOf(page, 'Left');
    await touchEvent(page, 'touchStart', [{ ...at, id: 1 }]);
    await touchEvent(page, 'touchMove', [{ x: at.x, y: at.y - 300, id: 1 }]);
    await sleep(800);
    await touchEvent(page, 'touchEnd', []);
    await touchEvent(page, 'touchStart', [{ x: 200, y: 100, id: 2 }]);
    await touchEvent(page, 'touchMove', [{ x: 200, y: 500, id: 2 }]);
    await touchEvent(page, 'touchEnd', []);
    const view = await page.evaluate(() => ({
      scroll: [window.scrollX, window.scrollY, document.scrollingElement.scrollTop],
      scale: window.visualViewport.scale, touchAction: getComputedStyle(document.body).touchAction,
      selected: String(window.getSelection()),
    }));
    assert.deepEqual(view, { scroll: [0, 0, 0], scale: 1, touchAction: 'none', selected: '' });
    await page.context().close();
  });

  test('on its side: the controls lie beside the 4:3 picture, never over it', async () => {
    const page = await openPhone('/brookfield/', kLandscape);
    await showControls(page);
    const canvas = await rectOf(page, '#screen');
    assert.ok(Math.abs(canvas.width / canvas.height - 4 / 3) < 0.01, `the picture is ${canvas.width}x${canvas.height}`);
    for (const [label, r] of Object.entries(await controlRects(page))) {
      assert.ok(!overlaps(r, canvas), `${label} covers the picture`);
      assert.ok(r.left >= 0 && r.right <= kLandscape.width && r.top >= 0 && r.bottom <= kLandscape.height,
                `${label} lies outside the screen`);
    }
    const pad = await controlRects(page);
    assert.ok(pad.Left.right <= canvas.left && pad.A.left >= canvas.right, 'the pad left, A and B right');
    await page.context().close();
  });

  test('holding Right moves the view as holding the Right key does', async () => {
    const settled = replay(ENGINE_REPLAY, GAME_DATA, [`1000 down ${kRight}`, `1900 up ${kRight}`],
                           span(3000, 8000, 50));
    const page = await openPhone('/brookfield/');
    await waitForFrame(page, still[0], still, 'first scene');
    await showControls(page);
    await holdControl(page, 'Right', 900);
    await waitForFrame(page, settled[0], settled, 'after Right');
    await page.context().close();
  });

  test('a slide from Right to Down turns without lifting the finger', async () => {
    const [right] = replay(ENGINE_REPLAY, GAME_DATA, [`1000 down ${kRight}`, `1450 up ${kRight}`], [6000]);
    const keys = [`1000 down ${kRight}`, `1450 up ${kRight}`, `1450 down ${kDown}`, `2400 up ${kDown}`];
    const [turned] = replay(ENGINE_REPLAY, GAME_DATA, keys, [6000]);
    const page = await openPhone('/brookfield/');
    await waitForFrame(page, still[0], still, 'first scene');
    await showControls(page);
    const from = await centreOf(page, 'Right'), to = await centreOf(page, 'Down');
    await touchEvent(page, 'touchStart', [{ ...from, id: 1 }]);
    await sleep(450);
    await touchEvent(page, 'touchMove', [{ x: (from.x + to.x) / 2, y: (from.y + to.y) / 2, id: 1 }]);
    await touchEvent(page, 'touchMove', [{ ...to, id: 1 }]);
    await sleep(950);
    await touchEvent(page, 'touchEnd', []);
    await waitForFrame(page, turned, still, 'after the slide');
    const straight = await compareFrame(page, right, still);
    assert.ok(straight.differing > 0, 'the slide walked on to the right');
    await page.context().close();
  });

  test('A in front of a person opens the conversation and turns its page', async () => {
    const keys = [`1000 down ${kUp}`, `1320 up ${kUp}`, `2000 down ${kCtrl}`, `2150 up ${kCtrl}`,
                  `3500 down ${kCtrl}`, `3650 up ${kCtrl}`];
    const [facing, opened, turned] = replay(ENGINE_REPLAY, near.game, keys, [1900, 3400, 5000]);
    const nearStill = replay(ENGINE_REPLAY, near.game, [], span(200, 6000, 50));
    const page = await openPhone('/near/');
    await waitForFrame(page, nearStill[0], nearStill, 'first scene');
    await showControls(page);
    await holdControl(page, 'Up', 320);
    await waitForFrame(page, facing, nearStill, 'the hero facing Hilde');
    await holdControl(page, 'A', 150);
    await waitForFrame(page, opened, nearStill, 'the conversation window');
    await holdControl(page, 'A', 150);
    await waitForFrame(page, turned, nearStill, 'its next page');
    await page.context().close();
  });

  // A second finger comes and goes while the first holds its direction:
  // the end of a touch that names a point lifts that finger alone.
  async function tapBeside(page, held, label) {
    const at = { ...(await centreOf(page, label)), id: 2 };
    await touchEvent(page, 'touchStart', [held, at]);
    await sleep(100);
    await touchEvent(page, 'touchEnd', [at]);
  }

  test('a direction and a button held together both reach the game', async () => {
    // A beside a held Right: the walk goes on as if A had not been touched
    // (Ctrl facing nobody does nothing, as engine-replay shows).
    const settled = replay(ENGINE_REPLAY, GAME_DATA, [`1000 down ${kRight}`, `1300 down ${kCtrl}`,
                                                      `1400 up ${kCtrl}`, `1900 up ${kRight}`],
                           span(3000, 8000, 50));
    let page = await openPhone('/brookfield/');
    await waitForFrame(page, still[0], still, 'first scene');
    await showControls(page);
    const right = { ...(await centreOf(page, 'Right')), id: 1 };
    await touchEvent(page, 'touchStart', [right]);
    await sleep(300);
    await tapBeside(page, right, 'A');
    await sleep(500);
    await touchEvent(page, 'touchEnd', []);
    await waitForFrame(page, settled[0], settled, 'Right held while A was tapped');
    await page.context().close();

    // A while Up is still held towards Hilde: the conversation opens.
    const keys = [`1000 down ${kUp}`, `2000 down ${kCtrl}`, `2150 up ${kCtrl}`, `2600 up ${kUp}`];
    const [facing, opened] = replay(ENGINE_REPLAY, near.game, keys, [1900, 3400]);
    const nearStill = replay(ENGINE_REPLAY, near.game, [], span(200, 6000, 50));
    page = await openPhone('/near/');
    await waitForFrame(page, nearStill[0], nearStill, 'first scene');
    await showControls(page);
    const up = { ...(await centreOf(page, 'Up')), id: 1 };
    await touchEvent(page, 'touchStart', [up]);
    await waitForFrame(page, facing, nearStill, 'the hero facing Hilde');
    await tapBeside(page, up, 'A');
    await waitForFrame(page, opened, nearStill, 'the conversation, Up still held');
    await touchEvent(page, 'touchEnd', []);
    await page.context().close();
  });
});

describe('the Controls dialog', () => {
  test('sets the key that gives one of the game\'s keys, kept across a reload', async () => {
    const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
    let page = await context.newPage();
    await page.goto(server.base + '/brookfield/');
    await page.waitForFunction(() => window.Module?.calledRun === true, null, { timeout: 20000 });
    await waitForFrame(page, still[0], still, 'first scene');
    await page.click('#controls');
    await page.getByRole('button', { name: 'Set key for Right', exact: true }).click();
    await page.keyboard.press('KeyD');
    await page.getByRole('button', { name: 'Remove KeyD', exact: true }).waitFor({ timeout: 20000 });
    await page.click('#controls-close');
    assert.equal(await page.evaluate((g) => localStorage.getItem(g), 'engine-controls/Brookfield'), 'KeyD = Right\n');

    await page.reload();
    await page.waitForFunction(() => window.Module?.calledRun === true, null, { timeout: 20000 });
    await waitForFrame(page, still[0], still, 'first scene after the reload');
    const settled = replay(ENGINE_REPLAY, GAME_DATA, [`1000 down ${kRight}`, `1900 up ${kRight}`],
                           span(3000, 8000, 50));
    await page.keyboard.down('KeyD');
    await sleep(900);
    await page.keyboard.up('KeyD');
    await waitForFrame(page, settled[0], settled, 'after D');
    await context.close();
  });
});

describe('a hidden page', () => {
  // Headless Chromium never hides a page: the test sets what the page reads
  // and announces the change as the browser does (window.setHidden, which
  // the test puts in the page), and reads the frame shown (window.frameNow).
  const setHidden = (page, hidden) => page.evaluate((hidden) => window.setHidden(hidden), hidden);
  const frameOf = (page) => page.evaluate(() => window.frameNow());

  test('stands still for 3 s, then goes on from the frame it had, its tune paused meanwhile', async () => {
    const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
    const page = await context.newPage();
    await page.goto(server.base + '/brookfield/');
    await page.waitForFunction(() => window.Module?.calledRun === true, null, { timeout: 20000 });
    await page.keyboard.press('ShiftLeft');  // lets the tune start; the hero stays put
    await page.waitForFunction(() => Module.sound?.context?.state === 'running', null, { timeout: 20000 });
    await waitForFrame(page, still[0], still, 'first scene');
    // The page is hidden just after the scene's animation has drawn a step:
    // its next step is due some refreshes of the game's time later.
    await page.evaluate(() => {
      window.setHidden = (hidden) => {
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
        document.dispatchEvent(new Event('visibilitychange'));
      };
      window.drawTimes = [];
      const context = Module.frameCanvas.getContext('2d'), put = context.putImageData.bind(context);
      context.putImageData = (...args) => {
        put(...args);
        window.drawTimes.push(performance.now());
        if (window.drawTimes.length === 1) window.setHidden(true);
      };
      window.frameNow = () => Array.from(new Uint32Array(context.getImageData(0, 0, 320, 200).data.buffer)).join(',');
    });
    await page.waitForFunction(() => Module.sound.context.state === 'suspended', null, { timeout: 20000 });
    // The draws so far and the frame they left, read at one moment: the
    // refreshes of the task that drew may still run.
    const [drawsWhenHidden, hidden] = await page.evaluate(() => [window.drawTimes.length, window.frameNow()]);
    await sleep(3000);
    assert.equal(await page.evaluate(() => window.drawTimes.length), drawsWhenHidden, 'refreshes while hidden');
    assert.equal(await frameOf(page), hidden);
    // Shown again, and the frame read before the game has had a turn.
    const [shownFrame, shownAt] = await page.evaluate(() => {
      window.setHidden(false);
      return [window.frameNow(), performance.now()];
    });
    assert.equal(shownFrame, hidden, 'the first frame shown again is the one hidden');
    await page.waitForFunction(() => Module.sound.context.state === 'running', null, { timeout: 20000 });
    // The idle scene goes on; its next step comes some refreshes after the
    // page is shown, as the game's time goes on from where it stood (a game
    // that caught up the hidden 3 s would draw at its first refresh when
    // the scene's two frames had changed places meanwhile).
    await page.waitForFunction((before) => window.drawTimes.length > before, drawsWhenHidden, { timeout: 20000 });
    const next = await page.evaluate((i) => window.drawTimes[i], drawsWhenHidden);
    assert.ok(next - shownAt >= 40, `the scene's next step came ${next - shownAt} ms after the page was shown`);
    assert.notEqual(await frameOf(page), hidden);
    await context.close();
  });
});
