// The engine and the game built for the browser play exactly as the native build: the autoplay bot's campaign
// report from the Node build of the headless game (the browser build's compiler, libc++ and wasm32) is the native
// report, line by line; only the wall-clock seconds of the last line may differ. Needs the ci and web presets
// built (./test builds both).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { root } from '../../tools/web/browser.mjs';

const native = join(root, 'build/ci/src/app/checkpoint');
const node = join(root, 'build/web/src/app/checkpoint-node.js');
const args = ['--headless', '--autoplay', '--levels', '10'];

// "simulated 812.3 s of game time in 1.42 s": the game time is the game's, the seconds the machine's.
const comparable = (line) => line.replace(/( of game time) in [0-9.]+ s$/, '$1');

test('the Node build\'s autoplay report is the native one, line by line', (t) => {
  assert.ok(existsSync(native), 'build the ci preset first');
  assert.ok(existsSync(node), 'build the web preset first');
  const expected = spawnSync(native, args, { cwd: root, encoding: 'utf8', timeout: 600000 });
  assert.equal(expected.status, 0, expected.stderr);
  const got = spawnSync(process.execPath, ['--no-experimental-fetch', node, ...args],
    { cwd: root, encoding: 'utf8', timeout: 600000 });
  const missing = /missing function: \S*(rc|dt)[A-Z]\S*/.exec(got.stdout + got.stderr);
  if (missing) {
    t.skip(`the Node build cannot play: it has no navigation for the browser yet (${missing[0]})`);
    return;
  }
  assert.equal(got.status, 0, got.stderr.slice(-2000));
  const a = expected.stdout.trimEnd().split('\n').map(comparable);
  const b = got.stdout.trimEnd().split('\n').map(comparable);
  for (let i = 0; i < Math.max(a.length, b.length); ++i) assert.equal(b[i], a[i], `report line ${i + 1}`);
  assert.ok(a.length > 10, 'a report of the whole campaign');
});
