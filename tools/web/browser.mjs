// What the browser tests share: the site served on loopback, Debian's Chromium started headless through
// playwright-core (no browser of its own is downloaded), the game's own requests (web_runner.h), taps with real
// touch events, and screenshots read back as pixels.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';
import { chromium } from 'playwright-core';

// tools/web/ in the source tree (import.meta.dirname is Node 20's; Debian 12 has Node 18).
export const root = resolve(fileURLToPath(new URL('.', import.meta.url)), '../..');
export const site = join(root, 'build/web/site');

// The site on a free loopback port, served by Python's http.server as `./run --web` serves it.
export async function serve(dir = site) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', dir],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  const port = await new Promise((done, fail) => {
    let text = '';
    const timer = setTimeout(() => fail(new Error('http.server did not start: ' + text)), 10000);
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /port (\d+)/.exec(text);
      if (m) { clearTimeout(timer); done(Number(m[1])); }
    });
    server.on('exit', (code) => fail(new Error('http.server exited ' + code + ': ' + text)));
  });
  return { url: `http://127.0.0.1:${port}/`, close: () => server.kill() };
}

// Flags that keep a headless Chromium off the network and on SwiftShader's WebGL 2 (OpenGL ES 3.0).
export const chromiumFlags = [...(process.env.CHECKPOINT_CHROMIUM_FLAGS ? process.env.CHECKPOINT_CHROMIUM_FLAGS.split(' ') : []),
  '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
];

export function chromiumPath() {
  return process.env.CHECKPOINT_CHROMIUM || '/usr/bin/chromium';
}

// A browser with its own profile folder, so that a restart (close, launch again on the same folder) keeps what
// the page stored, as a player's browser does.
// `args`: more flags.
// `scale` is the page's device pixel ratio; `mobile` makes the browser a phone's (its viewport meta tag honoured,
// touch as the only pointer).
export async function launch(profile, { width = 1280, height = 720, args = [], scale = 1, mobile = false } = {}) {
  return chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(), headless: true, args: [...chromiumFlags, ...args],
    viewport: { width, height }, hasTouch: true, deviceScaleFactor: scale, isMobile: mobile,
  });
}

export function tempProfile() {
  const dir = mkdtempSync(join(tmpdir(), 'checkpoint-browser-'));
  return { dir, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

// Every line the page writes, kept for the failure messages, and the game's crash (an abort) as an error.
export function watch(page) {
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('pageerror: ' + e.message));
  return lines;
}

const heard = new WeakMap();

export async function request(page, op) {
  const reply = JSON.parse(await page.evaluate(
    (line) => Module.ccall('checkpoint_request', 'string', ['string'], [line]), JSON.stringify(op)));
  // A state reports the sounds started since the last one; every state asked for is kept here (soundsHeard).
  if (op.op === 'state' && reply.ok) {
    if (!heard.has(page)) heard.set(page, new Set());
    for (const sound of reply.sounds) heard.get(page).add(sound);
  }
  return reply;
}

// Every sound the game started while its states were asked for through request().
export function soundsHeard(page) {
  return [...(heard.get(page) || [])];
}

export async function started(page, timeout = 30000) {
  await page.waitForFunction(() => window.Module && Module.checkpointFirstFrameMs, null, { timeout });
}

// Polls the game's state until `accept(state)` holds; the last state is in the error otherwise.
export async function waitForState(page, accept, what, timeout = 20000) {
  const end = Date.now() + timeout;
  let last = null;
  while (Date.now() < end) {
    last = await request(page, { op: 'state' });
    if (accept(last)) return last;
    await page.waitForTimeout(100);
  }
  throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(last).slice(0, 2000)}`);
}

export async function waitActive(page, name, timeout = 20000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const r = await request(page, { op: 'active', names: [name] });
    if (r.ok && r.active[name]) return;
    await page.waitForTimeout(100);
  }
  throw new Error(`${name} never became active`);
}

// A tap with a real touch (touchstart, touchend) at the centre of the named object as the game draws it.
export async function tap(page, target) {
  const r = await request(page, { op: 'rect', target });
  if (!r.ok) throw new Error(`cannot tap ${target}: ${r.error}`);
  const [left, top, right, bottom] = r.rect;
  await page.touchscreen.tap((left + right) / 2, (top + bottom) / 2);
  return r.rect;
}

// A new player's first start, up to the main menu with the terms accepted by a tap on the dialog's Ok; the page
// is loaded from `url` first when one is given.
export async function firstStart(page, url = null, timeout = 20000) {
  if (url) await page.goto(url);
  await started(page);
  await waitForState(page, (s) => s.state === 'MainMenu' && !s.isLoading && s.dialogs.length === 1,
    'the main menu with the consent dialog', timeout);
  await tapDialogButton(page, 'Ok');
  return waitForState(page, (s) => s.dialogs.length === 0, 'the consent dialog to close');
}

// Loads the game (`load`: a reload, a first visit) and waits for its main menu, past the loading cover.
export async function atMenu(page, load, what, timeout = 20000) {
  await load();
  await started(page);
  return waitForState(page, (s) => s.state === 'MainMenu' && !s.isLoading, `the main menu ${what}`, timeout);
}

// One finger dragged across the page from (x, y) by (dx, dy) page pixels in `steps` moves a frame apart, as real
// touch events (the DevTools protocol's, since the page's touchscreen only taps).
export async function touchDrag(page, x, y, dx, dy, steps = 12) {
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, px, py) =>
    cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x: px, y: py }] });
  await touch('touchStart', x, y);
  for (let k = 1; k <= steps; ++k) {
    await touch('touchMove', x + dx * k / steps, y + dy * k / steps);
    await page.waitForTimeout(16);
  }
  await touch('touchEnd');
  await cdp.detach();
}

export async function tapDialogButton(page, button) {
  const r = await request(page, { op: 'dialogButton', button });
  if (!r.ok) throw new Error(`cannot tap the dialog's ${button}: ${r.error}`);
  const [left, top, right, bottom] = r.rect;
  await page.touchscreen.tap((left + right) / 2, (top + bottom) / 2);
}

// A PNG (what page.screenshot gives: 8-bit RGB or RGBA, not interlaced) as {width, height, at(x, y) -> [r,g,b]}.
export function decodePng(buffer) {
  let offset = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('latin1', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0 || (body[9] !== 2 && body[9] !== 6)) throw new Error('unexpected PNG format');
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? pixels[y * stride + i - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? pixels[(y - 1) * stride + i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + i] = v & 255;
    }
  }
  return {
    width, height,
    at(x, y) {
      const i = Math.round(y) * stride + Math.round(x) * channels;
      return [pixels[i], pixels[i + 1], pixels[i + 2]];
    },
  };
}

export function distance(a, b) {
  return Math.max(Math.abs(a[0] - b[0]), Math.abs(a[1] - b[1]), Math.abs(a[2] - b[2]));
}

// The share of sampled pixels inside a CSS rectangle that differ from `background` by more than 60.
export function inkIn(picture, rect, background) {
  const [left, top, right, bottom] = rect;
  let ink = 0, total = 0;
  for (let y = top + 1; y < bottom - 1; y += 2)
    for (let x = left + 1; x < right - 1; x += 2, ++total)
      if (distance(picture.at(x, y), background) > 60) ++ink;
  return total ? ink / total : 0;
}

// Writes records straight into the page's preference store, as a damaged or older copy would have left them.
export async function putStoredRecords(page, records) {
  await page.evaluate((entries) => new Promise((done, fail) => {
    const open = indexedDB.open('/data/preferences.db', 1);
    open.onupgradeneeded = () => { open.result.createObjectStore('prefs'); open.result.createObjectStore('aside'); };
    open.onerror = () => fail(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction('prefs', 'readwrite');
      for (const [key, value] of entries) tx.objectStore('prefs').put(value, key);
      tx.oncomplete = () => { open.result.close(); done(); };
      tx.onerror = () => fail(tx.error);
    };
  }), records);
}
