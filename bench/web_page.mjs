// The game's page in headless Chromium: the time from opening it to the
// first frame of the game, and the CPU that the browser spends while the
// game idles, beside the same browser on an empty page.
//   node bench/web_page.mjs SITE_DIR [SECONDS] [RUNS]
// Prints medians over RUNS runs (shares of one core, over all of the
// browser's processes).
import { readFileSync, readdirSync } from 'node:fs';
import { launch, serve } from '../tests/web/browser.mjs';

const [site, seconds = '10', runs = '3'] = process.argv.slice(2);
const hz = 100;  // USER_HZ, the unit of /proc/PID/stat's times

// CPU ticks of every process below this one (the browser and its helpers).
function browserTicks() {
  const parent = {}, ticks = {};
  for (const pid of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /, '').split(' ');
      parent[pid] = fields[1];
      ticks[pid] = +fields[11] + +fields[12];
    } catch { /* gone meanwhile */ }
  }
  const mine = (pid) => pid && (pid === String(process.pid) || mine(parent[pid]));
  return Object.keys(ticks).filter((pid) => pid !== String(process.pid) && mine(parent[pid]))
    .reduce((sum, pid) => sum + ticks[pid], 0);
}

// Start-up is not idling: for its first seconds the browser compiles the
// engine's busiest functions again, optimised, beside the game.
async function idleShare(page) {
  await page.waitForTimeout(5000);
  const before = browserTicks();
  await page.waitForTimeout(+seconds * 1000);
  return (100 * (browserTicks() - before)) / hz / +seconds;
}

// Milliseconds from the start of the navigation to the first frame that is
// not all black (the display opens black).
async function firstFrame(page, url) {
  await page.goto(url);
  return page.evaluate(() => new Promise((resolve) => {
    const look = () => {
      const canvas = window.Module && Module.frameCanvas;
      if (canvas) {
        const data = canvas.getContext('2d').getImageData(0, 0, 320, 200).data;
        for (let i = 0; i < data.length; i += 4) {
          if (data[i] | data[i + 1] | data[i + 2]) { resolve(performance.now()); return; }
        }
      }
      setTimeout(look, 1);
    };
    look();
  }));
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];
const server = await serve({ '/game/': site });
const first = [], game = [], blank = [];
for (let run = 0; run < +runs; ++run) {
  const browser = await launch();
  const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
  first.push(await firstFrame(page, server.base + '/game/'));
  game.push(await idleShare(page));
  await page.goto('about:blank');
  blank.push(await idleShare(page));
  await browser.close();
}
server.close();
const show = (values, digits) => values.map((v) => v.toFixed(digits)).join(' ');
console.log(`web page first frame: ${median(first).toFixed(0)} ms after opening (runs: ${show(first, 0)})`);
console.log(`web page idle CPU: ${median(game).toFixed(2)}% of one core (runs: ${show(game, 2)}); ` +
            `empty page ${median(blank).toFixed(2)}% (runs: ${show(blank, 2)})`);
