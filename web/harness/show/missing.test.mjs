// Browsers without what the show needs get a clear message; without sound
// the show still plays, in time.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serveFolder } from '../lib/server.mjs';
import { launchBrowser } from '../lib/chromium.mjs';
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

const cases = [
  // what the browser lacks, the message's words, whether the show still plays
  { removed: ['WebAssembly'], says: /cannot run WebAssembly/, playable: false },
  { removed: ['AudioContext', 'webkitAudioContext'], says: /no Web Audio: the show will play without its music/, playable: true },
];

for (const { removed, says, playable } of cases) {
  test(`without ${removed[0]} the page says so${playable ? ' and the show plays silently' : ''}`, async () => {
    const page = await browser.newPage();
    try {
      await page.evaluateOnNewDocument((names) => { for (const n of names) delete window[n]; }, removed);
      await page.goto(server.url);
      await until(page, () => !document.getElementById('problem').hidden, 20000);
      assert.match(await page.$eval('#problem', (e) => e.textContent), says);
      if (!playable) {
        assert.equal(await page.$eval('#play', (e) => e.hidden), true);
        return;
      }
      await until(page, () => !document.getElementById('play').disabled, 60000);
      await page.click('#play');
      await until(page, () => Module._yulemark_frames() >= 30);
      // Without a device the song keeps time all the same: its row moves on.
      const before = await page.evaluate(() => Module._yulemark_song_place());
      await new Promise((resolve) => setTimeout(resolve, 1000));
      assert.ok(await page.evaluate(() => Module._yulemark_song_place()) > before, 'the song stands still');
    } finally {
      await page.close();
    }
  });
}
