// A recording replays to the same state on every target: the bot's whole campaign with deliberate mistakes and
// the ads answering by themselves, recorded by the native game, replays in the Node build of the headless game
// (the browser build's compiler, libc++, libm and wasm32) to the native replay's hash at every single frame; one
// recorded in Node replays in every native build there is (ci always, the sanitizer and release builds where
// built) to all of its hashes. Underneath, the engine's elementary functions give the same bits on both (their
// digests over about 20,000 inputs a function, and the golden values). Needs the ci and web presets built
// (./test builds both).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { root } from '../../tools/web/browser.mjs';

const native = (preset) => join(root, `build/${preset}/src/app/checkpoint`);
const node = join(root, 'build/web/src/app/checkpoint-node.js');
const campaign = ['--headless', '--autoplay', '--levels', '10', '--mistakes', '0.2', '--seed', '11'];
const run = (command, args) =>
  spawnSync(command, args, { cwd: root, encoding: 'utf8', timeout: 600000, maxBuffer: 1 << 28 });
const runNode = (script, args) => run(process.execPath, ['--no-experimental-fetch', script, ...args]);
// "frame 1200 hash 0123456789abcdef" and "end frame N hash H", in order.
const hashLines = (out) => out.split('\n').filter((l) => l.startsWith('frame ') || l.startsWith('end frame '));
const recordedHashesEqual = (out) => Number((/^replay: all ([0-9]+) recorded hashes equal$/m.exec(out) || [])[1] || 0);

function skipWithoutNavigation(t, result) {
  const missing = /missing function: \S*(rc|dt)[A-Z]\S*/.exec(result.stdout + result.stderr);
  if (missing) t.skip(`the Node build cannot play: it has no navigation for the browser yet (${missing[0]})`);
  return Boolean(missing);
}

function assertSameLines(got, expected, what) {
  assert.ok(expected.length > 0, `${what}: no lines to compare`);
  for (let i = 0; i < Math.max(got.length, expected.length); ++i) {
    if (got[i] !== expected[i]) assert.fail(`${what}: line ${i + 1} is "${got[i]}", natively "${expected[i]}"`);
  }
}

test('the engine\'s elementary functions give the same bits in Node as natively', () => {
  const tool = join(root, 'build/ci/tools/checkpoint-detmath');
  const toolJs = join(root, 'build/web/tools/checkpoint-detmath.js');
  assert.ok(existsSync(tool) && existsSync(toolJs), 'build the ci and web presets first');
  const a = run(tool, []);
  const b = runNode(toolJs, []);
  assert.equal(a.status, 0, a.stdout + a.stderr);
  assert.equal(b.status, 0, b.stdout + b.stderr);
  assert.match(b.stdout, /^golden values: [0-9]+, 0 differ$/m);
  assertSameLines(b.stdout.trimEnd().split('\n'), a.stdout.trimEnd().split('\n'), 'checkpoint-detmath');
});

test('the bot\'s campaign recorded natively replays in Node to the native hash at every frame', (t) => {
  assert.ok(existsSync(native('ci')) && existsSync(node), 'build the ci and web presets first');
  const dir = mkdtempSync(join(tmpdir(), 'checkpoint-replay-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const file = join(dir, 'campaign.ckr');
  const played = run(native('ci'), [...campaign, '--record', file]);
  assert.equal(played.status, 0, played.stderr);
  assert.match(played.stdout, /^level 10: completed/m);
  assert.match(played.stdout, /wrong [1-9]/, 'the deliberate mistakes were made');
  const expected = run(native('ci'), ['--headless', '--replay', file, '--hash-every', '1']);
  assert.equal(expected.status, 0, expected.stdout.slice(-2000));
  const got = runNode(node, ['--headless', '--replay', file, '--hash-every', '1']);
  if (skipWithoutNavigation(t, got)) return;
  assert.equal(got.status, 0, (got.stdout.match(/desync[^]*?(?=\nframe|$)/) || [got.stderr.slice(-2000)])[0]);
  assert.ok(recordedHashesEqual(got.stdout) > 40, got.stdout.slice(-2000));
  const lines = hashLines(got.stdout);
  assert.ok(lines.length > 60000, `a hash for every frame of the campaign (${lines.length})`);
  assertSameLines(lines, hashLines(expected.stdout), 'the Node replay');
});

test('the bot\'s campaign recorded in Node replays in every native build to all of its hashes', (t) => {
  assert.ok(existsSync(native('ci')) && existsSync(node), 'build the ci and web presets first');
  const dir = mkdtempSync(join(tmpdir(), 'checkpoint-replay-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const file = join(dir, 'campaign.ckr');
  const played = runNode(node, [...campaign, '--record', file]);
  if (skipWithoutNavigation(t, played)) return;
  assert.equal(played.status, 0, played.stderr);
  assert.match(played.stdout, /^level 10: completed/m);
  const ends = [];
  for (const preset of ['ci', 'asan', 'release'].filter((p) => existsSync(native(p)))) {
    const replay = run(native(preset), ['--headless', '--replay', file]);
    assert.equal(replay.status, 0, `${preset}: ${replay.stdout.slice(-2000)}${replay.stderr.slice(-2000)}`);
    assert.ok(recordedHashesEqual(replay.stdout) > 40, `${preset}: ${replay.stdout.slice(-2000)}`);
    ends.push(hashLines(replay.stdout).at(-1));
  }
  assert.ok(ends.every((e) => e === ends[0]), ends.join(', '));
});
