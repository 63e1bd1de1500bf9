#!/usr/bin/env node
// The browser build's budgets, measured and printed (docs/performance.md keeps the figures and says how):
//   download   every .wasm, .js and .data of the site, gzip -9               budget <= 1.5 MB
//   start      page start to the first frame the player sees, headless     budget <= 1.5 s
//   busy frame frames per second at 1280x720 in headless Chromium's software WebGL (SwiftShader): level 10 in
//              play, and the renderer's busy hall                           budget >= 55 fps
//   logic      the autoplay campaign's wall time, Node build against native budget <= 2x
// The frame rates are measured at the level the page starts at (the device's, platform/quality.h); with
// `--levels` also at each quality level 0 to 5 in turn (the settings screen's choice, set through the page's
// {"op":"quality"} request), `--rounds R` rounds interleaved, 3 s each, for the table of docs/performance.md.
// The machine's load average is printed with them: SwiftShader draws on every core, so the figures follow the load.
// Needs the ci and web presets built. `node tools/web-budgets.mjs [--runs N] [--levels] [--rounds R]`
import { spawnSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import {
  launch, putStoredRecords, request, root, serve, site, started, tap, tapDialogButton, tempProfile, waitActive,
  waitForState, watch,
} from './web/browser.mjs';

const flag = (name) => process.argv.indexOf(name) >= 0 && Number(process.argv[process.argv.indexOf(name) + 1]);
const runs = flag('--runs') || 5;
const perLevel = process.argv.includes('--levels');
const rounds = flag('--rounds') || 2;
const load = () => loadavg().map((x) => x.toFixed(1)).join(' ');
console.log(`load average at the start: ${load()}`);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const mb = (bytes) => (bytes / 1e6).toFixed(3) + ' MB';
const rows = [];
const row = (what, figure, budget, ok) => rows.push([what, figure, budget, ok === null ? 'n/a' : ok ? 'within' : 'OVER']);

// --- download: every module of the site (the game's, and navigation's Recast/Detour where it is built in)
let gzipped = 0;
for (const file of readdirSync(site).filter((f) => /\.(wasm|js|data)$/.test(f))) {
  const bytes = readFileSync(join(site, file));
  const packed = gzipSync(bytes, { level: 9 }).length;
  gzipped += packed;
  console.log(`${file}: ${mb(bytes.length)} raw, ${mb(packed)} gzip`);
}
row('download (the site\'s wasm, js and data, gzip -9)', mb(gzipped), '<= 1.5 MB', gzipped <= 1.5e6);

const server = await serve();
try {
  // --- start: each run a new profile (nothing cached), the page loaded afresh.
  const firstSeen = [], firstCanvas = [];
  for (let i = 0; i < runs; ++i) {
    const profile = tempProfile();
    const context = await launch(profile.dir);
    const page = context.pages()[0] || await context.newPage();
    await page.goto(server.url);
    await started(page);
    const t = await page.evaluate(() => [Module.checkpointFirstVideoFrameMs || Infinity, Module.checkpointFirstFrameMs]);
    firstSeen.push(Math.min(t[0], t[1]));
    firstCanvas.push(t[1]);
    await context.close();
    profile.remove();
  }
  console.log(`start runs (ms, first frame seen): ${firstSeen.map((x) => x.toFixed(0)).join(' ')}`);
  console.log(`start runs (ms, first canvas frame, after the 2.5 s brand video): ${firstCanvas.map((x) => x.toFixed(0)).join(' ')}`);
  const start = median(firstSeen);
  row('start: page start to the first frame seen (median)', `${start.toFixed(0)} ms`, '<= 1500 ms', start <= 1500);

  // --- busy frames: counted on the page's own animation frames over five seconds.
  const profile = tempProfile();
  const context = await launch(profile.dir, { width: 1280, height: 720 });
  const page = context.pages()[0] || await context.newPage();
  const lines = watch(page);
  const fps = async (ms = 5000) => page.evaluate((ms) => new Promise((done) => {
    let frames = 0;
    const begin = performance.now();
    const count = () => {
      ++frames;
      if (performance.now() - begin < ms) requestAnimationFrame(count);
      else done(frames * 1000 / (performance.now() - begin));
    };
    requestAnimationFrame(count);
  }), ms);
  // Each quality level in turn, `rounds` times over, 3 s each: the frame rates by level, in rounds.
  const levelNames = ['Very Low', 'Low', 'Medium', 'High', 'Very High', 'Ultra'];
  const byLevel = {};
  const eachLevel = async (scene) => {
    for (let round = 0; round < rounds; ++round)
      for (let level = 0; level < levelNames.length; ++level) {
        await request(page, { op: 'quality', level });
        await page.waitForTimeout(500);
        ((byLevel[level] ||= {})[scene] ||= []).push(await fps(3000));
      }
  };
  await page.goto(server.url);
  await started(page);
  await waitForState(page, (s) => s.state === 'MainMenu' && !s.isLoading && s.dialogs.length === 1, 'the menu');
  await tapDialogButton(page, 'Ok');
  await putStoredRecords(page, [['UnlockedLevel', { type: 'int', value: 10 }]]);
  await page.reload();
  await started(page);
  await waitForState(page, (s) => s.state === 'MainMenu' && !s.isLoading, 'the menu');
  await tap(page, 'PlayBtn');
  await waitActive(page, 'Level10');
  await tap(page, 'Level10');
  let level10 = null;
  try {
    await waitForState(page, (s) => s.level !== null && !s.isLoading, 'level 10', 30000);
    // In play: the first traveller called, the queue and the cars moving.
    await waitActive(page, 'NextBtn');
    await tap(page, 'NextBtn');
    await page.waitForTimeout(3000);
    level10 = await fps();
    if (perLevel) await eachLevel('level 10');
  } catch (e) {
    if (!lines.some((l) => /missing function/.test(l))) throw e;
  }
  row('level 10 in play, 1280x720 (frames per second)', level10 === null ? 'not measurable: no navigation in this build' :
    level10.toFixed(1), '>= 55', level10 === null ? null : level10 >= 55);
  await page.reload();
  await started(page);
  await waitForState(page, (s) => s.state === 'MainMenu' && !s.isLoading, 'the menu');
  await request(page, { op: 'showcase', passengers: 120, lanes: 16 });
  await page.waitForTimeout(1000);
  const hall = await fps();
  const times = await request(page, { op: 'frameTimes' });
  if (perLevel) await eachLevel('hall');
  const startLine = lines.find((l) => /Browser: /.test(l));
  console.log(`the page's own start: ${startLine ? startLine.replace(/^.*Browser: /, '') : 'not logged'}`);
  if (perLevel) {
    console.log(`\nframes per second by quality level, 1280x720, ${rounds} rounds interleaved, 3 s each (median; every round):`);
    for (const [level, scenes] of Object.entries(byLevel)) {
      const cell = (xs) => xs ? `${median(xs).toFixed(1)} (${xs.map((x) => x.toFixed(1)).join(' ')})` : 'n/a';
      console.log(`  ${level} ${levelNames[level].padEnd(9)} level 10 ${cell(scenes['level 10']).padEnd(32)} hall ${cell(scenes.hall)}`);
    }
  }
  row('busy hall (120 passengers) under the menu, 1280x720 (fps)', `${hall.toFixed(1)} (draw ${times.drawMs.toFixed(1)} ms)`,
    '>= 55', hall >= 55);
  await context.close();
  profile.remove();
} finally {
  server.close();
}

// --- logic: the same campaign, native and Node.
const args = ['--headless', '--autoplay', '--levels', '10'];
const wall = (out) => Number((/game time in ([0-9.]+) s/.exec(out) || [])[1]);
const native = spawnSync(join(root, 'build/ci/src/app/checkpoint'), args, { cwd: root, encoding: 'utf8' });
const node = spawnSync(process.execPath, ['--no-experimental-fetch', join(root, 'build/web/src/app/checkpoint-node.js'),
  ...args], { cwd: root, encoding: 'utf8' });
if (node.status === 0 && native.status === 0) {
  const ratio = wall(node.stdout) / wall(native.stdout);
  row('logic: the campaign\'s wall time, Node / native', `${ratio.toFixed(2)}x (${wall(node.stdout)} s / ${wall(native.stdout)} s)`,
    '<= 2x', ratio <= 2);
} else {
  row('logic: the campaign\'s wall time, Node / native', 'not measurable: ' +
    (/missing function/.test(node.stdout + node.stderr) ? 'no navigation in this build' : 'a run failed'), '<= 2x', null);
}

console.log(`\nload average at the end: ${load()}`);
for (const [what, figure, budget, verdict] of rows) console.log(`${what.padEnd(58)} ${figure.padEnd(44)} ${budget.padEnd(11)} ${verdict}`);
