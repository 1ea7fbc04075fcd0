// Frames of the bundled game as engine-replay makes them, and their
// comparison with the frame on a page. A set of snapshots of one stretch
// of time shows which pixels move (animated cells, walking people): the
// rest is the map, which the page must show exactly.
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// Runs engine-replay in a copy of the game folder with the key lines given
// ("MS down CODE") and any further arguments, and returns the snapshots at
// the times, as PNG bytes.
export function replay(engineReplay, gameData, keyLines, times, more = []) {
  const dir = mkdtempSync(join(tmpdir(), 'web-replay-'));
  try {
    cpSync(gameData, dir, { recursive: true });
    writeFileSync(join(dir, 'test.keys'), keyLines.join('\n') + '\n');
    const args = ['--keys', 'test.keys', '--until', String(Math.max(...times) + 1)];
    times.forEach((t, i) => args.push('--snap', `${t}=shot${i}.png`));
    args.push(...more);
    execFileSync(engineReplay, args, { cwd: dir, stdio: ['ignore', 'ignore', 'inherit'] });
    return times.map((_, i) => readFileSync(join(dir, `shot${i}.png`)).toString('base64'));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// Times from `from` to `to` every `step` milliseconds.
export function span(from, to, step) {
  const times = [];
  for (let t = from; t <= to; t += step) times.push(t);
  return times;
}

// In the page: compares the frame on the page (Module.frameCanvas), or the
// picture `shown` (a PNG) when given, with `reference` (a PNG) at every
// pixel that stays the same over all of `moving` (PNGs of a stretch of the
// same game). Returns the counts of pixels compared, left out, and
// differing. PNGs are given as base64 text.
export async function compareFrame(page, reference, moving, shown = null) {
  return page.evaluate(matchInPage, { reference, moving, shownPng: shown, timeout: 0 });
}

// Waits until the page's frame shows `reference` at every pixel that stays
// the same over `moving`, as compareFrame counts them, for at most
// `timeout` ms; fails with the last count of differing pixels.
export async function waitForFrame(page, reference, moving, what, timeout = 20000) {
  const result = await page.evaluate(matchInPage, { reference, moving, shownPng: null, timeout });
  if (result.differing === 0 && result.compared > 0.8 * 320 * 200) return result;
  throw new Error(`${what}: after ${timeout} ms the page still shows ${result.differing} of ` +
                  `${result.compared} map pixels otherwise`);
}

// Runs in the page: the comparison, repeated every 50 ms until the frame
// matches or `timeout` ms have passed.
async function matchInPage({ reference, moving, shownPng, timeout }) {
  const pixels = async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(320, 200);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    return new Uint32Array(context.getImageData(0, 0, 320, 200).data.buffer);
  };
  const expected = await pixels(reference);
  const still = new Uint8Array(320 * 200).fill(1);
  let first = null;
  for (const shot of moving) {
    const p = await pixels(shot);
    if (first === null) first = p;
    for (let i = 0; i < p.length; ++i) if (p[i] !== first[i]) still[i] = 0;
  }
  const shownPixels = shownPng ? await pixels(shownPng) : null;
  const deadline = performance.now() + timeout;
  for (;;) {
    const shown = shownPixels || new Uint32Array(Module.frameCanvas
      .getContext('2d').getImageData(0, 0, 320, 200).data.buffer);
    let compared = 0, differing = 0;
    for (let i = 0; i < still.length; ++i) {
      if (!still[i]) continue;
      ++compared;
      if (shown[i] !== expected[i]) ++differing;
    }
    const result = { compared, leftOut: still.length - compared, differing };
    if ((differing === 0 && compared > 0.8 * 320 * 200) || performance.now() >= deadline) return result;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Whether the page's frame, every pixel of it, is one of `frames` (PNGs as
// base64 text): a frame the game had, not parts of two.
export async function showsOneOf(page, frames) {
  return page.evaluate(async (frames) => {
    const pixels = (canvas) => new Uint32Array(canvas.getContext('2d').getImageData(0, 0, 320, 200).data.buffer);
    const shown = pixels(Module.frameCanvas);
    for (const frame of frames) {
      const bytes = Uint8Array.from(atob(frame), (c) => c.charCodeAt(0));
      const canvas = new OffscreenCanvas(320, 200);
      canvas.getContext('2d').drawImage(await createImageBitmap(new Blob([bytes], { type: 'image/png' })), 0, 0);
      const p = pixels(canvas);
      if (p.every((value, i) => value === shown[i])) return true;
    }
    return false;
  }, frames);
}
