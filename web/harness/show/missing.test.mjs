// Browsers without what the show needs get a clear message; without sound
// the show still plays, in time. A site whose data.pak the show cannot read
// says why on its card.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { cp, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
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

test('a data.pak without the pictures: the card names the first one missing and offers no Play', async () => {
  const site = await mkdtemp(join(tmpdir(), 'yulemark-site-'));
  let damaged, page;
  try {
    await cp(SITE_DIR, site, { recursive: true });
    await writeFile(join(site, 'data.pak'), 'not an archive');
    damaged = await serveFolder(site);
    page = await browser.newPage();
    await page.goto(damaged.url);
    await until(page, () => !document.getElementById('problem').hidden, 60000);
    assert.match(await page.$eval('#problem', (e) => e.textContent),
                 /^The show stopped: Cannot Load Bitmap: 'zip:data\.pak,data\/[a-z0-9]+\.tga'$/);
    assert.deepEqual(await page.evaluate(() => [document.getElementById('play').hidden, document.getElementById('card').hidden]),
                     [true, false]);
  } finally {
    await page?.close();
    await damaged?.close();
    await rm(site, { recursive: true, force: true });
  }
});
