// The same core computes the same frames in WebAssembly: engine-replay
// built for Node.js plays the bundled game's quest to the frame hashes of
// the native engine-replay, at moments all along it.
//
// Run by `make web-test`, which sets GAME_DATA, ENGINE_REPLAY and
// ENGINE_REPLAY_NODE (the WebAssembly build's engine-replay-node.js).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const { GAME_DATA, ENGINE_REPLAY, ENGINE_REPLAY_NODE } = process.env;
const quest = join(dirname(fileURLToPath(import.meta.url)), '..', 'game', 'quest.keys');

// The hash of the frame on screen when the quest is stopped at `until`.
function hash(command, args, until) {
  const dir = mkdtempSync(join(tmpdir(), 'web-quest-'));
  try {
    cpSync(GAME_DATA, dir, { recursive: true });
    return execFileSync(command, [...args, '--keys', quest, '--until', String(until), '--hash'],
                        { cwd: dir, encoding: 'utf8' }).trim();
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

test('the quest in WebAssembly gives the native frames', () => {
  // Node's own fetch would take the program's file path for a URL.
  const node = [process.execPath, ['--no-experimental-fetch', ENGINE_REPLAY_NODE]];
  const hashes = new Set();
  for (let until = 20000; until <= 160000; until += 20000) {
    const native = hash(ENGINE_REPLAY, [], until);
    assert.match(native, /^[0-9a-f]{16}$/);
    assert.equal(hash(node[0], node[1], until), native, `the frames differ at ${until} ms`);
    hashes.add(native);
  }
  assert.ok(hashes.size > 4, 'the quest shows hardly any different frames');
});
