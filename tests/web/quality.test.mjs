// The quality level in the browser build, in headless Chromium (SwiftShader's WebGL 2): a start picks the device's
// level by the same rule as the desktop (platform/quality.h) from the renderer's unmasked name, the drawing
// buffer's device pixels and navigator.hardwareConcurrency, and says so; `?quality=N` starts at N instead; the
// canvas itself has no samples at any level (multisampling is the 3D pass's own), and a level set while the game
// runs is drawn from the next frame. Needs `cmake --build --preset web` first (./test does it).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { launch, request, serve, site, started, tempProfile, watch } from '../../tools/web/browser.mjs';

let server;
before(async () => {
  assert.ok(existsSync(`${site}/checkpoint.wasm`), 'build the web preset first: cmake --build --preset web');
  server = await serve();
});
after(() => server && server.close());

// The page at `query`, in a browser of its own; the game's start line and what the page knows of its canvas.
async function startAt(query, viewport = { width: 1280, height: 720 }) {
  const profile = tempProfile();
  const context = await launch(profile.dir, viewport);
  const page = context.pages()[0] || await context.newPage();
  const lines = watch(page);
  await page.goto(server.url + query);
  await started(page);
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const gl = c.getContext('webgl2');  // the game's own context: a canvas has one of a kind
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    return {
      width: c.width, height: c.height, antialias: gl.getContextAttributes().antialias, samples: gl.getParameter(gl.SAMPLES),
      renderer: String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER)), cores: navigator.hardwareConcurrency,
    };
  });
  const line = lines.find((l) => /Browser: /.test(l)) || '';
  return { page, canvas, line, close: async () => { await context.close(); profile.remove(); } };
}

describe('the browser build\'s quality level', () => {
  test('a start picks the device\'s level from the renderer, the drawing buffer and the cores, on a canvas without samples',
    async () => {
      const run = await startAt('');
      try {
        const { canvas, line } = run;
        assert.equal(canvas.antialias, false, 'the canvas is not multisampled');
        assert.equal(canvas.samples, 0);
        assert.match(canvas.renderer, /SwiftShader/, 'the tests run on SwiftShader');
        assert.ok(line.includes(`(${canvas.renderer})`), `the renderer the rule was given: ${line}`);
        assert.ok(line.includes(`for a software renderer at ${canvas.width}x${canvas.height} with ${canvas.cores} cores`),
          `the drawable and cores the rule was given: ${line}`);
        // SwiftShader's rule (quality.cpp): Low up to 1280x720 on 8 cores or more, else Very Low.
        const expected = canvas.cores >= 8 && canvas.width * canvas.height <= 1280 * 720 * 1.05 ? 'Low' : 'Very Low';
        assert.ok(line.includes(`; quality ${expected} for`), line);
        assert.match((await request(run.page, { op: 'frameTimes' })).quality, /^quality [01], 3D pass /);
      } finally {
        await run.close();
      }
    });

  test('?quality=N starts at N, and a level set while the game runs is drawn from the next frame, the canvas never multisampled',
    async () => {
      const run = await startAt('?quality=5');
      try {
        assert.ok(run.line.includes('; quality Ultra as asked for a software renderer'), run.line);
        const drawn = async () => {
          await run.page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
          return (await request(run.page, { op: 'frameTimes' })).quality;
        };
        assert.match(await drawn(), /^quality 5, 3D pass 1280x720 4x$/, 'multisampled in the 3D pass\'s own target');
        assert.equal(run.canvas.antialias, false);
        for (const [level, pass] of [[0, /^quality 0, 3D pass 640x360$/], [3, /^quality 3, 3D pass 1280x720$/]]) {
          assert.deepEqual(await request(run.page, { op: 'quality', level }), { ok: true, level });
          assert.match(await drawn(), pass);
        }
        assert.equal((await request(run.page, { op: 'quality', level: 'high' })).ok, false, 'a level is a number');
      } finally {
        await run.close();
      }
    });
});
