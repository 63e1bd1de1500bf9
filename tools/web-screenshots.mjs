#!/usr/bin/env node
// Screenshots of the browser build in headless Chromium (SwiftShader's WebGL 2), at a phone's 20:9 (1600x720) and a
// tablet's 4:3 (1024x768), with touch, as docs/screenshots keeps them: the consent dialog, the main menu, level
// selection, the officers, level 1 in play, and a phone held upright. Needs the web preset built.
//   node tools/web-screenshots.mjs DIR
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { launch, serve, started, tap, tapDialogButton, tempProfile, waitActive, waitForState } from './web/browser.mjs';

const dir = process.argv[2] || 'docs/screenshots';
mkdirSync(dir, { recursive: true });
const server = await serve();
try {
  for (const [tag, width, height] of [['20x9', 1600, 720], ['4x3', 1024, 768]]) {
    const profile = tempProfile();
    const context = await launch(profile.dir, { width, height });
    const page = context.pages()[0] || await context.newPage();
    const shot = async (name) => {
      await page.waitForTimeout(700);  // past the buttons' press animation
      await page.screenshot({ path: join(dir, `web_${name}_${tag}.png`) });
    };
    await page.goto(server.url);
    await started(page);
    await waitForState(page, (s) => s.state === 'MainMenu' && !s.isLoading && s.dialogs.length === 1, 'the menu');
    await shot('consent');
    await tapDialogButton(page, 'Ok');
    await shot('main_menu');
    await tap(page, 'PlayBtn');
    await waitActive(page, 'Level1');
    await shot('level_selection');
    await tap(page, 'BackBtn');
    await waitActive(page, 'CharacterSelectionBtn');
    await tap(page, 'CharacterSelectionBtn');
    await waitActive(page, 'RightBtn');
    await shot('officers');
    // Level 1 in play, where the browser build has navigation (else the level cannot be built: said, not drawn).
    await page.goto(server.url);
    await started(page);
    await waitForState(page, (s) => s.state === 'MainMenu' && !s.isLoading, 'the menu');
    await tap(page, 'PlayBtn');
    await waitActive(page, 'Level1');
    await tap(page, 'Level1');
    try {
      await waitForState(page, (s) => s.level !== null && !s.isLoading, 'level 1', 20000);
      await waitActive(page, 'NextBtn');
      await tap(page, 'NextBtn');
      await page.waitForTimeout(6000);
      await shot('level1');
    } catch (e) {
      console.log(`no level screenshot at ${tag}: ${e.message.slice(0, 160)}`);
    }
    await context.close();
    profile.remove();
  }
  // A phone held upright: the page asks for landscape.
  const profile = tempProfile();
  const context = await launch(profile.dir, { width: 412, height: 915 });
  const page = context.pages()[0] || await context.newPage();
  await page.goto(server.url);
  await started(page);
  await page.waitForTimeout(500);
  await page.screenshot({ path: join(dir, 'web_portrait.png') });
  await context.close();
  profile.remove();
} finally {
  server.close();
}
console.log(`screenshots in ${dir}`);
