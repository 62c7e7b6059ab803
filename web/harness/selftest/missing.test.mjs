// Browsers without what the show needs get a clear message.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serveFolder } from '../lib/server.mjs';
import { launchBrowser } from '../lib/chromium.mjs';
import { SELFTEST_DIR, until } from './setup.mjs';

let server, browser;
before(async () => {
  server = await serveFolder(SELFTEST_DIR);
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const cases = [
  // what the browser lacks, the message's words, whether the show can still be played
  { removed: ['WebAssembly'], says: /cannot run WebAssembly/, playable: false },
  { removed: ['AudioContext', 'webkitAudioContext'], says: /no Web Audio: the show will play without its music/, playable: true },
];

for (const { removed, says, playable } of cases) {
  test(`without ${removed[0]} the page says so`, async () => {
    const page = await browser.newPage();
    try {
      await page.evaluateOnNewDocument((names) => { for (const n of names) delete window[n]; }, removed);
      await page.goto(server.url);
      await until(page, () => !document.getElementById('problem').hidden, 10000);
      assert.match(await page.$eval('#problem', (e) => e.textContent), says);
      if (playable) {
        await until(page, () => !document.getElementById('play').disabled);
        await page.click('#play');
        await until(page, () => Module._selftest_frame() >= 5);
      } else {
        assert.equal(await page.$eval('#play', (e) => e.hidden), true);
      }
    } finally {
      await page.close();
    }
  });
}
