// The browser build as a phone shows it: a 20:9 phone held sideways (915 x 412 page pixels at a device pixel
// ratio of 2.625, so the game draws 2402 x 1082 pixels), touch only. A first start and the whole of level 1 are
// played by taps the way a player reads the desk: the stamp on the scanned ID card says Pass or Arrest. The level
// must end completed with no wrong decision, so every tap has landed on the button it aimed at.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import {
  launch, request, serve, site, started, tap, tapDialogButton, tempProfile, waitForState, watch,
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

test('on a phone held sideways, level 1 is played by taps to its end with every decision right', async () => {
  const profile = tempProfile();
  const context = await launch(profile.dir, { width: 915, height: 412, scale: 2.625, mobile: true });
  const page = context.pages()[0] || await context.newPage();
  try {
    const lines = watch(page);
    await page.goto(server.url);
    await started(page);
    assert.deepEqual(await page.evaluate(() => {
      const c = document.querySelector('canvas');
      return [c.width, c.height];
    }), [2402, 1082], 'the drawing buffer is the page size times the pixel ratio');
    await waitForState(page, (s) => s.state === 'MainMenu' && !s.isLoading && s.dialogs.length === 1,
      'the main menu with the consent dialog', 40000);
    await tapDialogButton(page, 'Ok');
    await waitForState(page, (s) => s.dialogs.length === 0, 'the consent dialog to close');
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
    await context.close();
    profile.remove();
  }
});
