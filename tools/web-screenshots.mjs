#!/usr/bin/env node
// Screenshots of the browser build in headless Chromium (SwiftShader's WebGL 2), with touch, at a phone's 20:9
// (1600x720) and a tablet's 4:3 (1024x768), as DIR/WxH/NAME.png under the names the desktop's pictures have
// (tools/screenshots.sh): the consent dialog, the main menu, level selection, the officers, level 1's
// introduction, a passenger's stamp at the desk and the ID card opened; and a phone held upright (412x915), where
// the page asks for landscape. Needs the web preset built. tools/screenshots.sh runs it into docs/screenshots/web.
//   node tools/web-screenshots.mjs DIR
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { launch, serve, started, tap, tapDialogButton, tempProfile, waitActive, waitForState } from './web/browser.mjs';

const dir = process.argv[2] || 'docs/screenshots/web';
const server = await serve();
// A page in a browser of its own at that size; `pictures(page, shot)` takes them.
async function session(width, height, pictures) {
  const folder = join(dir, `${width}x${height}`);
  mkdirSync(folder, { recursive: true });
  const profile = tempProfile();
  const context = await launch(profile.dir, { width, height });
  try {
    const page = context.pages()[0] || await context.newPage();
    await page.goto(server.url);
    await started(page);
    await pictures(page, async (name, settle = 700) => {
      await page.waitForTimeout(settle);  // past the buttons' press animation
      await page.screenshot({ path: join(folder, `${name}.png`) });
    });
  } finally {
    await context.close();
    profile.remove();
  }
}
try {
  for (const [width, height] of [[1600, 720], [1024, 768]]) {
    await session(width, height, async (page, shot) => {
      await waitForState(page, (s) => s.state === 'MainMenu' && !s.isLoading && s.dialogs.length === 1, 'the menu');
      await shot('consent_dialog');
      await tapDialogButton(page, 'Ok');
      await shot('main_menu');
      await tap(page, 'PlayBtn');
      await waitActive(page, 'Level1');
      await shot('level_selection');
      await tap(page, 'BackBtn');
      await waitActive(page, 'CharacterSelectionBtn');
      await tap(page, 'CharacterSelectionBtn');
      await waitActive(page, 'RightBtn');
      await shot('character_selection');
      await tap(page, 'BackBtn');
      await waitActive(page, 'PlayBtn');
      // Level 1: its introduction, then the first passenger to the desk, scanned, and the ID card opened.
      await tap(page, 'PlayBtn');
      await waitActive(page, 'Level1');
      await tap(page, 'Level1');
      await waitForState(page, (s) => s.level !== null && !s.isLoading, 'level 1', 20000);
      await waitActive(page, 'IntroStartBtn');
      await shot('level_intro', 1500);
      await tap(page, 'IntroStartBtn');
      await waitActive(page, 'NextBtn');
      await page.waitForTimeout(500);
      await tap(page, 'NextBtn');
      await waitActive(page, 'DocScanBtn', 30000);
      await page.waitForTimeout(600);
      await tap(page, 'DocScanBtn');
      await shot('desk_stamp');
      await tap(page, 'DocumentTray');
      await shot('document_viewer');
    });
  }
  await session(412, 915, async (_page, shot) => shot('portrait', 500));
} finally {
  server.close();
}
console.log(`screenshots in ${dir}`);
