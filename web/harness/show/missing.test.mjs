// Browsers without what the show needs get a clear message; without sound
// the show still plays, in time.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serveFolder } from '../lib/server.mjs';
import { launchBrowser } from '../lib/chromium.mjs';
import { MISSING_FEATURES, checkMissingFeature } from '../lib/missing.mjs';
import { SITE_DIR, until } from './setup.mjs';

let server, browser;
before(async () => {
  server = await serveFolder(SITE_DIR);
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// Without a device the song keeps time all the same: its row moves on.
async function songMovesOn(page) {
  await until(page, () => Module._yulemark_frames() >= 30);
  const before = await page.evaluate(() => Module._yulemark_song_place());
  await new Promise((resolve) => setTimeout(resolve, 1000));
  assert.ok(await page.evaluate(() => Module._yulemark_song_place()) > before, 'the song stands still');
}

for (const feature of MISSING_FEATURES) {
  test(`without ${feature.removed[0]} the page says so${feature.playable ? ', and the show plays in time' : ''}`, () =>
    checkMissingFeature(browser, server.url, feature, songMovesOn));
}
