// The page in Debian's Firefox ESR: loading, Play, the picture the program
// drew on the canvas, 60 frames a second, and the song moving on. (Its sound
// cannot be heard here: with no sound server Firefox keeps the AudioContext
// suspended, and the show then keeps time silently.)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { haveFirefox, openInFirefox } from '../lib/firefox.mjs';
import { canvasAs565, framesPerSecond } from '../lib/measure.mjs';
import { crc32 } from '../lib/crc32.mjs';
import { SITE_DIR, screenshotPath, until } from './setup.mjs';

const skip = haveFirefox() ? false : 'firefox-esr is not installed';
let firefox, page;

before(async () => {
  if (skip) return;
  firefox = await openInFirefox(SITE_DIR);
  page = firefox.page;
});

after(async () => {
  await firefox?.close();
});

test('in Firefox, Play shows the show as the program drew it, 60 frames a second, the song moving on', { skip }, async (t) => {
  await until(page, () => !document.getElementById('play').disabled, 60000);
  await page.click('#play');
  await until(page, () => Module._yulemark_frames() >= 60);
  const shown = await canvasAs565(page, 'Module._yulemark_screen_sum() >>> 0');
  assert.equal(crc32(shown.pixels), shown.extra, 'the canvas differs from the program\'s 5-6-5 picture');
  await page.screenshot({ path: screenshotPath('show-firefox.png') });
  const place = () => page.evaluate(() => Module._yulemark_song_place());
  const placeBefore = await place();
  const rate = await framesPerSecond(page, 'Module._yulemark_frames()', 3);
  const placeAfter = await place();
  const state = await page.evaluate(() => (Module.workletOutput ? Module.workletOutput.context.state : 'no worklet'));
  t.diagnostic(`program ${rate.program.toFixed(1)} frames/s, browser ${rate.browser.toFixed(1)}; the song from ` +
               `${placeBefore} to ${placeAfter} (order * 1000 + row); the audio context ${state}`);
  assert.ok(rate.program >= 55 && rate.program <= rate.browser * 1.02 + 1);
  assert.ok(placeAfter > placeBefore, 'the song stands still');
});
