// The page in Debian's Firefox ESR: loading, Play, the exact picture and
// the frame pacing. (Its sound cannot be heard here: Firefox finds no
// audio output on a machine without a sound server, and its AudioContext
// stays suspended.)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { haveFirefox, openInFirefox } from '../lib/firefox.mjs';
import { canvasAs565, framesPerSecond } from '../lib/measure.mjs';
import { crc32 } from '../lib/crc32.mjs';
import { SELFTEST_DIR, desktop, screenshotPath, until } from './setup.mjs';

const skip = haveFirefox() ? false : 'firefox-esr is not installed';
let firefox, page;

before(async () => {
  if (skip) return;
  firefox = await openInFirefox(SELFTEST_DIR);
  page = firefox.page;
});

after(async () => {
  await firefox?.close();
});

test('in Firefox, Play shows exactly the desktop\'s frame, one per animation frame', { skip }, async (t) => {
  await until(page, () => !document.getElementById('play').disabled);
  await page.click('#play');
  await until(page, () => Module._selftest_frame() >= 20);
  const shown = await canvasAs565(page, '[Module._selftest_frame(), Module._selftest_picture_sum() >>> 0]');
  const [frame, programSum] = shown.extra;
  assert.equal(crc32(shown.pixels), programSum, 'the canvas differs from the program\'s 5-6-5 picture');
  assert.equal(`0x${programSum.toString(16).padStart(8, '0')}\n`, await desktop('--sum', String(frame)));
  await page.screenshot({ path: screenshotPath('firefox-playing.png') });
  const rate = await framesPerSecond(page, 'Module._selftest_frame()', 3);
  t.diagnostic(`program ${rate.program.toFixed(1)} frames/s, browser ${rate.browser.toFixed(1)} animation frames/s`);
  assert.ok(rate.program > 0 && rate.program <= rate.browser * 1.05 + 1);
});
