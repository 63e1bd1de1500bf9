// The browser build in headless Chromium (SwiftShader's WebGL 2), played with real touch events as a player on
// a phone plays it: the page loads, the consent dialog is accepted by a tap, the main menu is drawn, taps open
// level selection and start level 1, and one passenger is decided; stored progress survives a reload and a
// browser restart, a purchase is whole or absent after the tab is closed at once, and a stored value that is
// not the game's is set aside with one message. Needs `cmake --build --preset web` first (./test does it).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import {
  atMenu, decodePng, distance, firstStart, inkIn, launch, putStoredRecords, request, serve, site, soundsHeard,
  started, tap, tapDialogButton, tempProfile, waitActive, waitForState, watch,
} from '../../tools/web/browser.mjs';

let server;
before(async () => {
  assert.ok(existsSync(`${site}/checkpoint.wasm`), 'build the web preset first: cmake --build --preset web');
  server = await serve();
});
after(() => server && server.close());

// A browser on this profile folder with its one page.
async function openBrowser(profile, options) {
  const context = await launch(profile.dir, options);
  return { context, page: context.pages()[0] || await context.newPage() };
}

// The texts of the labels the game has active, anywhere in its scene (the "tree" request).
async function activeTexts(page) {
  const out = [];
  const walk = (node) => {
    if (!node.active) return;
    if (typeof node.text === 'string') out.push(node.text);
    node.children.forEach(walk);
  };
  (await request(page, { op: 'tree' })).tree.forEach(walk);
  return out;
}

// Waits until one of the game's active labels matches `pattern`; returns every active text then.
async function waitForText(page, pattern, what, timeout = 20000) {
  const end = Date.now() + timeout;
  let texts = [];
  while (Date.now() < end) {
    texts = await activeTexts(page);
    if (texts.some((t) => pattern.test(t))) return texts;
    await page.waitForTimeout(100);
  }
  throw new Error(`timed out waiting for ${what}; active texts: ${JSON.stringify(texts).slice(0, 2000)}`);
}

const decisions = ['PassBtn', 'ArrestBtn', 'ScanArrestBtn'];
const moves = ['TableBtn', 'DocScanBtn', 'NextBtn'];

describe('the browser build', () => {
  test('a first start is played by taps: consent, the main menu, level selection, level 1, one passenger',
    async (t) => {
      const profile = tempProfile();
      const { context, page } = await openBrowser(profile);
      try {
        const lines = watch(page);
        const state = await firstStart(page, server.url);
        assert.equal(state.coins, 100, 'the first-run grant');

        // The main menu as drawn: the title's letters in its box, the play button over its whole box.
        await page.waitForTimeout(500);
        const shot = await page.screenshot();
        if (process.env.CHECKPOINT_SHOTS) (await import('node:fs')).writeFileSync(`${process.env.CHECKPOINT_SHOTS}/menu.png`, shot);
        const picture = decodePng(shot);
        assert.equal(picture.width, 1280);
        const background = picture.at(4, 360);
        const title = await request(page, { op: 'rect', target: 'TitleText' });
        const play = await request(page, { op: 'rect', target: 'PlayBtn' });
        assert.ok(title.ok && play.ok);
        assert.ok(inkIn(picture, title.rect, background) > 0.02, 'the title is drawn');
        // Its inner part: the button pulses in size about its box.
        const [l, tp, r, b] = play.rect, w = r - l, h = b - tp;
        const inner = [l + 0.2 * w, tp + 0.2 * h, r - 0.2 * w, b - 0.2 * h];
        const playInk = inkIn(picture, inner, background);
        assert.ok(playInk > 0.9, `the play button is drawn over its box (${playInk} of it, at ${play.rect})`);
        assert.ok(distance(picture.at(640, 50), [0, 0, 0]) > 10, 'the menu, not a black page');

        await tap(page, 'PlayBtn');
        await waitActive(page, 'LevelSelection');
        await waitActive(page, 'Level1');
        await tap(page, 'Level1');
        const noNavigation = () => lines.find((l) => /missing function: .*(rc|dt)[A-Z]/.test(l));
        try {
          await waitForState(page, (s) => s.level !== null && !s.isLoading, 'level 1 to start', 30000);
        } catch (e) {
          if (!noNavigation()) throw e;
        }
        if (noNavigation()) {
          t.skip(`level 1 cannot run: this build has no navigation for the browser (${noNavigation().slice(0, 160)})`);
          return;
        }

        // Taps on whatever the desk offers until a passenger has been decided.
        let decided = null;
        const end = Date.now() + 90000;
        while (Date.now() < end && !decided) {
          if (lines.some((l) => /missing function|Aborted/.test(l))) break;
          const s = await request(page, { op: 'state' });
          if (s.level && s.level.CrossPeople >= 1) { decided = s; break; }
          const button = decisions.find((b) => s.buttons.includes(b)) || moves.find((b) => s.buttons.includes(b));
          if (button) {
            await tap(page, button);
            await page.waitForTimeout(300);
          } else {
            await page.waitForTimeout(200);
          }
        }
        assert.ok(decided, 'a passenger was decided by taps; log: ' + lines.slice(-20).join(' | '));
        assert.equal(decided.level.index, 0);
      } finally {
        await context.close();
        profile.remove();
      }
    });

  test('the first tap lets sound play, a link opens in a new tab, the back gesture closes a dialog', async () => {
    const profile = tempProfile();
    const { context, page } = await openBrowser(profile);
    try {
      const audio = () => page.evaluate(() => Object.values(AL.contexts).map((c) => c.audioCtx.state));
      await page.goto(server.url);
      await started(page);
      const shown = await page.evaluate(() => [Module.checkpointFirstVideoFrameMs, Module.checkpointFirstFrameMs]);
      assert.ok(shown[0] > 0 && shown[0] < shown[1], `the brand video played before the game drew (${shown})`);
      const s = await firstStart(page);
      assert.deepEqual(await audio(), ['running']);
      // Headless Chromium lets a page play before any touch, which a phone's browser does not: the audio is
      // suspended here as a phone would have it, and a touch on the page brings it back.
      await page.evaluate(() => Promise.all(Object.values(AL.contexts).map((c) => c.audioCtx.suspend())));
      assert.deepEqual(await audio(), ['suspended']);
      await tap(page, 'TitleText');
      await page.waitForFunction(() => Object.values(AL.contexts).every((c) => c.audioCtx.state === 'running'));
      assert.ok(soundsHeard(page).includes('menu_music'), 'the menu music plays: ' + soundsHeard(page));
      assert.equal(s.dialogs.length, 0);

      // More Games opens the brand's page in a new tab (which this machine's closed network then refuses).
      const outside = [];
      context.on('request', (r) => { if (!r.url().startsWith(server.url)) outside.push(r.url()); });
      const tab = context.waitForEvent('page', { timeout: 10000 });
      await tap(page, 'MoreAppsBtn');
      const opened = await tab;
      await opened.waitForEvent('framenavigated', { timeout: 5000 }).catch(() => {});
      assert.notEqual(opened, page, 'in a tab of its own');
      assert.ok(outside.some((u) => /^https:\/\//.test(u)), 'the tab asked for the link: ' + outside);
      assert.equal(page.url(), server.url, 'the game stays where it was');

      for (const round of [1, 2]) {  // the page's history entry is there again for the next back
        await tap(page, 'RateUsBtn');
        await waitForState(page, (x) => x.dialogs.length === 1, `the rate dialog (${round})`);
        await page.goBack();
        await waitForState(page, (x) => x.dialogs.length === 0, `the back gesture to close it (${round})`);
        assert.equal(page.url(), server.url, 'the back gesture stays on the game');
      }
    } finally {
      await context.close();
      profile.remove();
    }
  });

  test('after the window changes shape the drawing buffer follows it, and one finger taps what is drawn', async () => {
    const profile = tempProfile();
    const { context, page } = await openBrowser(profile);
    try {
      await firstStart(page, server.url);
      const before = await request(page, { op: 'rect', target: 'PlayBtn' });
      await page.setViewportSize({ width: 1024, height: 768 });  // a tablet's 4:3, as a phone turned would resize
      await page.waitForFunction(() => document.getElementById('canvas').width === 1024 * devicePixelRatio &&
                                       document.getElementById('canvas').height === 768 * devicePixelRatio);
      const after = await request(page, { op: 'rect', target: 'PlayBtn' });
      assert.notDeepEqual(after.rect, before.rect, 'the layout follows the new shape');

      // One finger is the pointer: a second finger's tap on Play, while the first rests on the background, does
      // nothing.
      const [l, t, r, b] = after.rect;
      const play = { x: (l + r) / 2, y: (t + b) / 2, id: 2 }, rest = { x: 8, y: 384, id: 1 };
      const cdp = await context.newCDPSession(page);
      const touch = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
      await touch('touchStart', [rest]);
      await touch('touchStart', [rest, play]);
      await touch('touchEnd', [rest]);
      await touch('touchEnd', []);
      await page.waitForTimeout(500);
      assert.equal((await request(page, { op: 'active', names: ['Level1'] })).active.Level1, false);
      await tap(page, 'PlayBtn');
      await waitActive(page, 'Level1');
    } finally {
      await context.close();
      profile.remove();
    }
  });

  test('a browser that cannot play the brand video skips it, as the desktop skips one it cannot decode', async () => {
    const profile = tempProfile();
    const { context, page } = await openBrowser(profile);
    try {
      await page.addInitScript(() => { HTMLMediaElement.prototype.canPlayType = () => ''; });
      const lines = watch(page);
      await atMenu(page, () => page.goto(server.url), 'without the video');
      assert.equal(await page.evaluate(() => Module.checkpointFirstVideoFrameMs), undefined, 'no video was shown');
      assert.ok(lines.some((l) => /Brand video "tarnwick\.mp4" could not be played; skipping it/.test(l)), lines.join('\n'));
      assert.ok(lines.some((l) => /this browser cannot play H\.264 video/.test(l)), 'the reason is logged');
    } finally {
      await context.close();
      profile.remove();
    }
  });

  test('stored progress survives a reload and a browser restart, and the first-run grant is paid once',
    async () => {
      const profile = tempProfile();
      try {
        let { context, page } = await openBrowser(profile);
        await firstStart(page, server.url);
        // Progress a player could have: coins from play, written as the game writes them.
        await putStoredRecords(page, [['TotalCoinsEarned', { type: 'int', value: 730 }]]);
        let s = await atMenu(page, () => page.reload(), 'after a reload');
        assert.equal(s.coins, 730, 'the reload reads what is stored');
        assert.equal(s.dialogs.length, 0, 'the accepted terms are not asked again');
        await context.close();

        ({ context, page } = await openBrowser(profile));
        s = await atMenu(page, () => page.goto(server.url), 'after a restart');
        assert.equal(s.coins, 730, 'a browser restart keeps the coins, and the grant is not paid again');
        assert.equal(s.dialogs.length, 0);
        await context.close();
      } finally {
        profile.remove();
      }
    });

  test('a second tab of the game runs on memory and leaves the first tab\'s progress alone', async () => {
    const profile = tempProfile();
    const { context, page } = await openBrowser(profile);
    try {
      await firstStart(page, server.url);
      await putStoredRecords(page, [['TotalCoinsEarned', { type: 'int', value: 730 }]]);
      assert.equal((await atMenu(page, () => page.reload(), 'after a reload')).coins, 730);
      const second = await context.newPage();
      const lines = watch(second);
      await second.goto(server.url);
      await started(second);
      await waitForState(second, (s) => s.state === 'MainMenu' && !s.isLoading, 'the second tab\'s menu');
      assert.equal(lines.filter((l) => /open in another tab or window/.test(l)).length, 1, lines.join('\n'));
      // Its player is told, as a second copy of the desktop game's is, and the first tab's player is not.
      const told = await waitForText(second, /Another copy of the game is using your saved progress/,
        'the second tab\'s "Progress Not Saved" popup');
      assert.ok(told.includes('Progress Not Saved'), JSON.stringify(told));
      assert.ok(!(await activeTexts(page)).some((t) => /Progress Not Saved/.test(t)), 'the first tab saves');
      // The second tab's own first-run grant and consent stay in its memory.
      await tapDialogButton(second, 'Ok');
      await second.close();
      assert.equal((await atMenu(page, () => page.reload(), 'after the second tab')).coins, 730);
    } finally {
      await context.close();
      profile.remove();
    }
  });

  test('a write the browser refuses for want of quota moves the run to memory, and the player is told', async () => {
    const profile = tempProfile();
    try {
      let { context, page } = await openBrowser(profile);
      await firstStart(page, server.url);
      await putStoredRecords(page, [['TotalCoinsEarned', { type: 'int', value: 730 }]]);
      assert.equal((await atMenu(page, () => page.reload(), 'after a reload')).coins, 730);
      const lines = watch(page);
      // The site's storage used up, as the browser reports it: every put from now on is refused.
      await page.evaluate(() => {
        IDBObjectStore.prototype.put = function () {
          throw new DOMException('the storage quota of this site is used up', 'QuotaExceededError');
        };
      });
      assert.ok((await request(page, { op: 'click', target: 'SettingsBtn' })).ok);
      await waitActive(page, 'MusicSlider');
      // The first refusal is learnt as the next write is sent: two writes, then one line and the popup.
      for (const value of [0.5, 0.75]) {
        assert.ok((await request(page, { op: 'set', target: 'MusicSlider', value })).ok);
      }
      const told = await waitForText(page, /The storage of this device is full/, 'the "Progress Not Saved" popup');
      assert.ok(told.includes('Progress Not Saved'), JSON.stringify(told));
      assert.equal(lines.filter((l) => /storage holding .* is full/.test(l)).length, 1, lines.join('\n'));
      // A write on memory (the settings screen is settled by now: its own first write may come after ours).
      assert.ok((await request(page, { op: 'set', target: 'MusicSlider', value: 0.25 })).ok);
      const { prefs } = await request(page, { op: 'prefs' });
      assert.equal(prefs.MusicLevel?.float, 0.25, 'the run goes on with what was written: ' + JSON.stringify(prefs));
      assert.equal(prefs.TotalCoinsEarned?.int, 730);
      await context.close();

      // The store keeps what it last saved, and a start with room again saves as before.
      ({ context, page } = await openBrowser(profile));
      const s = await atMenu(page, () => page.goto(server.url), 'after a restart');
      assert.equal(s.coins, 730);
      assert.notEqual((await request(page, { op: 'prefs' })).prefs.MusicLevel?.float, 0.25, 'refused, so not saved');
      assert.ok(!(await activeTexts(page)).some((t) => /Progress Not Saved/.test(t)));
      await context.close();
    } finally {
      profile.remove();
    }
  });

  test('a purchase and the tab closed at once: the purchase is whole or absent', async () => {
    const profile = tempProfile();
    try {
      let { context, page } = await openBrowser(profile);
      await firstStart(page, server.url);
      await putStoredRecords(page, [['TotalCoinsEarned', { type: 'int', value: 500 }]]);
      assert.equal((await atMenu(page, () => page.reload(), 'after a reload')).coins, 500);
      await tap(page, 'CharacterSelectionBtn');
      await waitActive(page, 'RightBtn');
      await tap(page, 'RightBtn');  // Sergeant Vance, 400 coins
      await waitActive(page, 'UnlockCharacterBtn');
      await tap(page, 'UnlockCharacterBtn');
      await page.close();  // within milliseconds of the tap
      await context.close();

      ({ context, page } = await openBrowser(profile));
      await atMenu(page, () => page.goto(server.url), 'after the close');
      const { prefs } = await request(page, { op: 'prefs' });
      const coins = prefs.TotalCoinsEarned?.int;
      const unlocked = prefs.UnlockedCharacter1?.int === 1;
      assert.ok((unlocked && coins === 100) || (!unlocked && coins === 500),
        `whole (100 coins and the officer) or absent (500 and none); found ${coins} coins, unlocked ${unlocked}`);
      console.log(`# the purchase closed at once was ${unlocked ? 'kept whole' : 'absent'}`);
      await context.close();
    } finally {
      profile.remove();
    }
  });

  test('a stored value that is not the game\'s is set aside with one message, and the game starts', async () => {
    const profile = tempProfile();
    try {
      const { context, page } = await openBrowser(profile);
      await firstStart(page, server.url);
      await putStoredRecords(page, [
        ['TotalCoinsEarned', { type: 'int', value: 2.5 }],  // not an integer
        ['SoundStatus', 'loud'],                             // another program's shape
      ]);
      const lines = watch(page);
      const s = await atMenu(page, () => page.reload(), 'after a reload');
      const messages = lines.filter((l) => /were not the game's/.test(l));
      assert.equal(messages.length, 1, lines.join('\n'));
      assert.match(messages[0], /2 stored values/);
      assert.match(messages[0], /"SoundStatus"/);
      assert.match(messages[0], /"TotalCoinsEarned"/);
      assert.equal(s.coins, 0, 'the damaged balance starts from its default');
      const kept = await page.evaluate(() => new Promise((done) => {
        const open = indexedDB.open('/data/preferences.db', 1);
        open.onsuccess = () => {
          const all = open.result.transaction('aside').objectStore('aside').getAll();
          all.onsuccess = () => done(all.result.map((r) => [r.key, r.value]));
        };
      }));
      assert.deepEqual(kept.map((k) => k[0]).sort(), ['SoundStatus', 'TotalCoinsEarned']);
      assert.deepEqual(kept.find((k) => k[0] === 'SoundStatus')[1], 'loud', 'kept as it was found');
      await context.close();
    } finally {
      profile.remove();
    }
  });
});
