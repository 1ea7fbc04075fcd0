// Number text of the native and the WebAssembly build side by side: calc
// of each evaluates the same random statements (numbers written with up to
// 20 digits, their quotients and products, shown by ToStr in the exponent
// form and with 0 to 20 decimals), and every line must be the same: the
// same game writes the same numbers everywhere.
//
// Run by `make web-test`, which sets NATIVE_CALC and WEB_BUILD.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import { execFileSync } from 'node:child_process';

const nativeCalc = process.env.NATIVE_CALC;
const nodeCalc = join(process.env.WEB_BUILD, 'platform', 'web', 'calc-node.js');
const count = 20000;

// A small seeded generator, so that every run asks the same.
let seed = 20261222;
function random() {
  seed = (seed + 0x6D2B79F5) | 0;
  let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
  t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
const digits = (n) => Array.from({ length: n }, () => Math.floor(random() * 10)).join('');

function number() {
  const whole = digits(1 + Math.floor(random() * 10)).replace(/^0+(?=.)/, '');
  const exponent = Math.floor(random() * 80) - 40;
  return `${whole}.${digits(1 + Math.floor(random() * 10))}E${exponent}`;
}

function statement() {
  const a = number(), b = number();
  const value = [a, `${a}/${b}`, `${a}*${b}`, `${a}-${b}`][Math.floor(random() * 4)];
  return random() < 0.5 ? `ToStr(${value})` : `ToStr(${value},0,${Math.floor(random() * 21)})`;
}

test('calc gives the same number text in WebAssembly as natively', () => {
  const lines = Array.from({ length: count }, statement);
  const input = lines.join('\n') + '\n';
  const run = (command, args) => execFileSync(command, args, { input, encoding: 'utf8', maxBuffer: 1 << 28 })
    .split('\n');
  const native = run(nativeCalc, []);
  const web = run(process.execPath, ['--no-experimental-fetch', nodeCalc]);
  const differing = lines.map((line, i) => [line, native[i], web[i]]).filter(([, n, w]) => n !== w);
  assert.deepEqual(differing.slice(0, 5), [], `${differing.length} of ${lines.length} lines differ`);
});
