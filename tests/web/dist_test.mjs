// make dist as players meet its archives, for the bundled game and the
// starter: the web archive unpacked into a fresh folder and served from a
// subfolder plays its first scene in headless Chromium as engine-replay
// shows it; the Linux archive unpacked starts in a window with its own
// libraries and keeps its saves in the player's data folder
// (tests/dist/linux_test.sh); neither holds a file that deflint's check of
// the game does not read; a game that deflint finds faults in is refused.
//
// Run by `make web-test`, which sets BUILD_DIR (the native build), WEB_BUILD
// and ENGINE_REPLAY.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { launch, serve } from './browser.mjs';
import { replay, span, waitForFrame } from './frames.mjs';

const { BUILD_DIR, WEB_BUILD, ENGINE_REPLAY } = process.env;
const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
// The files the archives add to the game's in the Linux one's folder.
const kOwnFiles = ['engine', 'LICENSE', 'README.txt'];

let work, browser;
before(async () => {
  work = mkdtempSync(join(tmpdir(), 'dist-test-'));
  browser = await launch();
});
after(async () => {
  await browser?.close();
  rmSync(work, { recursive: true, force: true });
});

// make dist of the game folder into a folder of its own: its status, what
// it said, and where the archives are.
function dist(game, out) {
  const run = spawnSync('bash', [join(root, 'scripts/dist'), BUILD_DIR, WEB_BUILD, game, out],
                        { encoding: 'utf8' });
  return { status: run.status, said: run.stdout + run.stderr, out };
}

// The names of the game's files that deflint's check reads.
function readByDeflint(game) {
  const list = join(work, 'deflint.list');
  execFileSync(join(BUILD_DIR, 'tools/deflint'), ['--files', list, game]);
  return readFileSync(list, 'utf8').split('\n').filter(Boolean).sort();
}

for (const [what, folder, name] of [['the bundled game', 'game/data', 'Brookfield'],
                                    ['the starter', 'game/starter', 'starter']]) {
  describe(`make dist of ${what}`, () => {
    const game = join(BUILD_DIR, folder);
    let made;
    before(() => {
      made = dist(game, join(work, name));
      assert.equal(made.status, 0, made.said);
    });

    test('the web archive, unpacked and served from a subfolder, plays the first scene', async () => {
      const zip = join(made.out, `${name}-web.zip`);
      assert.match(made.said, new RegExp(`${name}-web\\.zip, \\d+ bytes`));
      const listing = execFileSync('unzip', ['-Z1', zip], { encoding: 'utf8' }).split('\n').filter(Boolean);
      assert.equal(listing[0], 'index.html');
      assert.ok(listing.every((file) => !file.startsWith('/') && !file.includes('..')), listing.join());
      const site = join(work, `${name}-host`, 'games', 'mine');
      mkdirSync(site, { recursive: true });
      execFileSync('unzip', ['-q', zip, '-d', site]);
      const html = readFileSync(join(site, 'index.html'), 'utf8');
      assert.ok(!/(src|href)="\//.test(html), 'the page names a file from the host\'s root');

      const packed = [...readFileSync(join(site, 'game.js'), 'utf8').matchAll(/"filename":\s*"\/game\/([^"]+)"/g)]
        .map((m) => m[1]).sort();
      assert.deepEqual(packed, readByDeflint(game));

      const server = await serve({ '/games/mine/': site });
      const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
      try {
        const page = await context.newPage();
        await page.goto(`${server.base}/games/mine/`);
        await page.waitForFunction(() => window.Module?.calledRun === true || !document.getElementById('ended').hidden);
        assert.equal(await page.evaluate(() => document.getElementById('ended').hidden), true,
                     await page.textContent('#ended'));
        const still = replay(ENGINE_REPLAY, game, [], span(200, 6000, 50));
        await waitForFrame(page, still[0], still, 'the first scene');
      } finally {
        await context.close();
        server.close();
      }
    });

    test('the Linux archive holds the game\'s files, starts with its own libraries and saves for the player', () => {
      const tarball = join(made.out, `${name}-linux-x86_64.tar.gz`);
      const listing = execFileSync('tar', ['tzf', tarball], { encoding: 'utf8' }).split('\n').filter(Boolean);
      assert.ok(listing.every((file) => file.startsWith(`${name}/`)), listing.join());
      const inFolder = listing.map((file) => file.slice(name.length + 1))
        .filter((file) => file && !file.endsWith('/') && !/^(lib|licences)\//.test(file));
      const ownFiles = [name, ...kOwnFiles].filter((file) => inFolder.includes(file));
      assert.deepEqual(ownFiles.sort(), [name, 'engine', 'README.txt', ...(name === 'Brookfield' ? ['LICENSE'] : [])].sort());
      assert.deepEqual(inFolder.filter((file) => !ownFiles.includes(file)).sort(), readByDeflint(game));
      const libs = listing.filter((file) => file.startsWith(`${name}/lib/`) && !file.endsWith('/'));
      assert.ok(libs.some((file) => file.endsWith('/libSDL2-2.0.so.0')), libs.join());
      assert.ok(listing.some((file) => file.startsWith(`${name}/licences/libsdl2`)), 'no licence of SDL');
      const run = spawnSync('bash', [join(root, 'tests/dist/linux_test.sh'), tarball, name], { encoding: 'utf8' });
      assert.equal(run.status, 0, run.stdout + run.stderr);
    });
  });
}

describe('make dist of a game deflint finds faults in', () => {
  test('is refused with the findings, and nothing is made', () => {
    const game = join(work, 'Broken');
    cpSync(join(BUILD_DIR, 'game/starter'), game, { recursive: true });
    writeFileSync(join(game, 'MAP1.DEF'), readFileSync(join(game, 'MAP1.DEF'), 'utf8')
      .replaceAll('FRIEND.TLK', 'NOBODY.TLK'));
    const made = dist(game, join(work, 'broken-out'));
    assert.notEqual(made.status, 0);
    assert.match(made.said, /MAP1\.DEF:\d+: .*NOBODY\.TLK/);
    assert.match(made.said, /make dist: deflint finds faults in /);
    assert.equal(spawnSync('ls', [made.out]).status, 2, 'make dist made its folder all the same');
  });
});
