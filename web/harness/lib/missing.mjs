// What a browser may lack that the page needs, what the page then says, and
// whether the program can still be started.
import assert from 'node:assert/strict';

export const MISSING_FEATURES = [
  // what the browser lacks, the message's words, whether Play still starts the program
  { removed: ['WebAssembly'], says: /cannot run WebAssembly/, playable: false },
  { removed: ['AudioContext', 'webkitAudioContext'], says: /no Web Audio: the show will play without its music/, playable: true },
];

// Opens url in a new page of browser without the feature's globals and
// checks the message; where the program can still run, clicks Play and hands
// the page to whilePlaying. The page is closed after.
export async function checkMissingFeature(browser, url, { removed, says, playable }, whilePlaying) {
  const page = await browser.newPage();
  const until = (predicate, timeout) => page.waitForFunction(predicate, { timeout, polling: 50 });
  try {
    await page.evaluateOnNewDocument((names) => { for (const n of names) delete window[n]; }, removed);
    await page.goto(url);
    await until(() => !document.getElementById('problem').hidden, 20000);
    assert.match(await page.$eval('#problem', (e) => e.textContent), says);
    if (!playable) {
      assert.equal(await page.$eval('#play', (e) => e.hidden), true);
      return;
    }
    await until(() => !document.getElementById('play').disabled, 60000);
    await page.click('#play');
    await whilePlaying(page);
  } finally {
    await page.close();
  }
}
