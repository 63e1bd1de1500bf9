// The browser build as a phone shows it: a 20:9 phone held sideways (915 x 412 page pixels at a device pixel
// ratio of 2.625, so the game draws 2402 x 1082 pixels), touch only. A first start and the whole of level 1 are
// played by taps the way a player reads the desk: the stamp on the scanned ID card says Pass or Arrest. The level
// must end completed with no wrong decision, so every tap has landed on the button it aimed at. And a car is
// inspected by touch: its door opened by a tap, the view dragged onto its driver by a finger.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import {
  atMenu, firstStart, launch, putStoredRecords, request, serve, site, tap, tempProfile, touchDrag, waitForState,
  watch,
} from '../../tools/web/browser.mjs';

let server;
before(async () => {
  assert.ok(existsSync(`${site}/checkpoint.wasm`), 'build the web preset first: cmake --build --preset web');
  server = await serve();
});
after(() => server && server.close());

// What the desk shows that a player decides by, and the button each sight asks for.
async function nextTap(page, s) {
  const has = (b) => s.buttons.includes(b);
  if (has('IntroStartBtn')) return 'IntroStartBtn';
  if (has('ScanArrestBtn') || has('TableBtn')) {
    const { active } = await request(page, { op: 'active', names: ['RedDoor', 'GreenDoor'] });
    return active.RedDoor ? 'ScanArrestBtn' : active.GreenDoor ? 'TableBtn' : null;
  }
  if (has('PassBtn') || has('ArrestBtn')) {
    const { active } = await request(page, { op: 'active', names: ['Desk/Approve', 'Desk/Ban'] });
    return active['Desk/Ban'] ? 'ArrestBtn' : active['Desk/Approve'] ? 'PassBtn' : null;
  }
  if (has('DocScanBtn')) return 'DocScanBtn';
  if (has('NextBtn')) return 'NextBtn';
  return null;
}

// A phone held sideways, with the terms accepted and the levels up to `unlocked` open; at the main menu.
async function phone(unlocked = 1) {
  const profile = tempProfile();
  const context = await launch(profile.dir, { width: 915, height: 412, scale: 2.625, mobile: true });
  const page = context.pages()[0] || await context.newPage();
  const lines = watch(page);
  await firstStart(page, server.url, 40000);
  if (unlocked > 1) {
    await putStoredRecords(page, [['UnlockedLevel', { type: 'int', value: unlocked }]]);
    await atMenu(page, () => page.reload(), 'after a reload', 40000);
  }
  return { page, lines, close: async () => { await context.close(); profile.remove(); } };
}

test('on a phone held sideways, level 1 is played by taps to its end with every decision right', async () => {
  const { page, lines, close } = await phone();
  try {
    assert.deepEqual(await page.evaluate(() => {
      const c = document.querySelector('canvas');
      return [c.width, c.height];
    }), [2402, 1082], 'the drawing buffer is the page size times the pixel ratio');
    await tap(page, 'PlayBtn');
    await waitForState(page, (s) => s.buttons.includes('Level1'), 'level selection');
    await tap(page, 'Level1');
    await waitForState(page, (s) => s.level !== null && !s.isLoading, 'level 1 to start', 40000);

    let s = null, decisionTaps = 0;
    const end = Date.now() + 240000;
    while (Date.now() < end) {
      s = await request(page, { op: 'state' });
      if (s.state === 'LevelComplete' || s.state === 'LevelFailed') break;
      if (lines.some((l) => /Aborted|pageerror/.test(l))) break;
      const button = await nextTap(page, s);
      if (button) await tap(page, button);
      if (button === 'PassBtn' || button === 'ArrestBtn') ++decisionTaps;
      await page.waitForTimeout(button ? 400 : 200);
    }
    assert.equal(s && s.state, 'LevelComplete', 'level 1 completed; log: ' + lines.slice(-15).join(' | '));
    assert.equal(s.level.WantedCross, 0, 'no wrong decision');
    assert.ok(s.level.CrossPeople >= s.level.TotalPeople, `every traveller decided (${JSON.stringify(s.level)})`);
    // A decision button goes at the tap that lands on it: one tap a decision, none missed and tried again.
    assert.equal(decisionTaps, s.level.CrossPeople, 'each decision took one tap');
  } finally {
    await close();
  }
});

// Level 5's first car, by touch alone: the view turns to the driver's door by itself as the car pulls up, so
// Inspect is there without a drag; a tap opens the door; a finger drags the view onto the driver; Inspect then
// shows the passport. The `look` request serves only as the test's measuring tape: it tells the angles between the
// driver and a point of the desk, and the view is put at the desk before the finger turns it.
test('on a phone, a car is inspected by taps and a finger dragging the view onto its driver', async () => {
  const { page, lines, close } = await phone(5);
  try {
    await tap(page, 'PlayBtn');
    await waitForState(page, (s) => s.buttons.includes('Level5'), 'level selection with level 5 open');
    await tap(page, 'Level5');
    await waitForState(page, (s) => s.buttons.includes('IntroStartBtn'), 'level 5\'s introduction', 40000);
    await tap(page, 'IntroStartBtn');
    const inspect = await (async () => {
      const end = Date.now() + 60000;
      while (Date.now() < end) {
        const s = await request(page, { op: 'state' });
        if (s.buttons.includes('CarControllerBtn')) return s;
        if (s.buttons.includes('NextBtn')) await tap(page, 'NextBtn');
        await page.waitForTimeout(300);
      }
      return null;
    })();
    assert.ok(inspect, 'Inspect came up as the car pulled up, with no drag; log: ' + lines.slice(-10).join(' | '));
    await tap(page, 'CarControllerBtn');
    await page.waitForTimeout(1200);  // the door swings open
    const hint = await request(page, { op: 'active', names: ['DragHint', 'TrayPassport'] });
    assert.deepEqual(hint.active, { DragHint: true, TrayPassport: false }, 'the door is open and the hint says drag');

    const driver = await request(page, { op: 'look', target: 'Car1/Driver' });
    const desk = await request(page, { op: 'look', target: 'Desk' });
    assert.ok(driver.ok && driver.hit === 'Driver' && desk.ok, JSON.stringify([driver, desk]));
    assert.notEqual(desk.hit, 'Driver');
    // The view turns 90 degrees for a drag over the whole height of the page (412 page pixels here).
    const perDegree = 412 / 90;
    await touchDrag(page, 457, 150, (driver.yaw - desk.yaw) * perDegree, -(driver.pitch - desk.pitch) * perDegree);
    await page.waitForTimeout(300);
    await tap(page, 'CarControllerBtn');
    await page.waitForTimeout(500);
    const shown = await request(page, { op: 'active', names: ['DragHint', 'TrayPassport'] });
    assert.equal(shown.active.TrayPassport, true, 'the finger put the view on the driver, and Inspect showed the passport');
  } finally {
    await close();
  }
});
