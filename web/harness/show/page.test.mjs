// The page as a visitor meets it in Debian's chromium: loading, the title
// card, Play, the show on the canvas exactly as the program drew it, one
// frame per animation frame at 60 a second, the frames-per-second counter on
// Tab, Escape leaving fullscreen and nothing else, the stage's scale.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serveFolder } from '../lib/server.mjs';
import { launchBrowser } from '../lib/chromium.mjs';
import { canvasAs565, framesPerSecond } from '../lib/measure.mjs';
import { crc32 } from '../lib/crc32.mjs';
import { SITE_DIR, screenshotPath, until } from './setup.mjs';

let server, browser, page, cardShot;

before(async () => {
  server = await serveFolder(SITE_DIR);
  browser = await launchBrowser({ width: 800, height: 600, autoplay: false });
  page = await browser.newPage();
  await page.goto(server.url);
});

after(async () => {
  await browser?.close();
  await server?.close();
});

const frames = () => page.evaluate(() => Module._yulemark_frames());

test('loading fills the bar, prepares the pictures and ends on the title card with Play', async () => {
  await until(page, () => !document.getElementById('play').disabled, 60000);
  const state = await page.evaluate(() => ({
    progress: document.getElementById('bar').getAttribute('aria-valuenow'),
    loadingHidden: document.getElementById('loading').hidden,
    cardHidden: document.getElementById('card').hidden,
    problem: document.getElementById('problem').hidden ? null : document.getElementById('problem').textContent,
    framesBeforePlay: Module._yulemark_frames(),
  }));
  assert.deepEqual(state, { progress: '100', loadingHidden: true, cardHidden: false, problem: null, framesBeforePlay: 0 });
  cardShot = Buffer.from(await page.screenshot({ path: screenshotPath('show-title.png') }));
});

test('after Play the canvas holds exactly the picture the program drew, and the screenshot is the show', async () => {
  await page.click('#play');
  await until(page, () => Module._yulemark_frames() >= 90);
  const shown = await canvasAs565(page, 'Module._yulemark_screen_sum() >>> 0');
  assert.equal(crc32(shown.pixels), shown.extra, 'the canvas differs from the program\'s 5-6-5 picture');
  const colours = new Set();
  for (let i = 0; i < shown.pixels.length; i += 2) colours.add(shown.pixels[i] | shown.pixels[i + 1] << 8);
  assert.ok(colours.size > 1000, `only ${colours.size} colours on the canvas`);
  const playingShot = Buffer.from(await page.screenshot({ path: screenshotPath('show-playing.png') }));
  assert.ok(!playingShot.equals(cardShot), 'the screenshot after Play is still the title card');
  assert.equal(await page.evaluate(() => document.getElementById('card').hidden), true);
});

test('the show draws one frame per animation frame, 60 a second', async (t) => {
  const rate = await framesPerSecond(page, 'Module._yulemark_frames()', 5);
  t.diagnostic(`program ${rate.program.toFixed(1)} frames/s, browser ${rate.browser.toFixed(1)} animation frames/s`);
  assert.ok(rate.program <= rate.browser * 1.02 + 1, 'more frames than the display shows: a loop not paced by it');
  assert.ok(rate.program >= 57 && rate.program <= 63, `${rate.program.toFixed(1)} frames a second`);
});

// White pixels (5-6-5 0xFFFF, as the canvas widens it) at the top left that
// stay white over a few frames: the counter's text, where the scene
// underneath keeps moving.
async function steadyWhiteAtTopLeft() {
  const reads = [];
  for (let i = 0; i < 3; ++i) {
    reads.push(await page.evaluate(() => {
      const data = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 64, 8).data;
      return Array.from({ length: 64 * 8 }, (_, p) => data[4 * p] >> 3 === 31 && data[4 * p + 1] >> 2 === 63 && data[4 * p + 2] >> 3 === 31);
    }));
    await new Promise((resolve) => setTimeout(resolve, 150));
  }
  return reads[0].filter((white, p) => white && reads[1][p] && reads[2][p]).length;
}

test('Tab held over the show writes the counter and keeps the focus; released, the counter goes', async () => {
  const canvasHasFocus = () => page.evaluate(() => document.activeElement === document.getElementById('canvas'));
  assert.equal(await canvasHasFocus(), true);
  await page.keyboard.down('Tab');
  await new Promise((resolve) => setTimeout(resolve, 200));
  const held = await steadyWhiteAtTopLeft();
  assert.equal(await canvasHasFocus(), true, 'Tab moved the focus off the show');
  await page.keyboard.up('Tab');
  await new Promise((resolve) => setTimeout(resolve, 200));
  const released = await steadyWhiteAtTopLeft();
  // "FPS:" and two digits in the 8x8 font light well over 60 pixels.
  assert.ok(held >= 60, `${held} steady white pixels with Tab held`);
  assert.ok(released < held / 2, `${released} steady white pixels after Tab was released (${held} held)`);
  // Elsewhere on the page Tab moves the focus as usual.
  await page.focus('#fullscreen');
  await page.keyboard.press('Tab');
  assert.notEqual(await page.evaluate(() => document.activeElement.id), 'fullscreen');
  await page.focus('#canvas');
});

test('Escape leaves fullscreen and ends nothing else: the show plays on', async () => {
  await page.click('#fullscreen');
  await until(page, () => document.fullscreenElement !== null, 5000);
  await page.focus('#canvas');
  await page.keyboard.press('Escape');
  await until(page, () => document.fullscreenElement === null, 5000);
  await page.keyboard.press('Escape');   // and once more, out of fullscreen
  const before = await frames();
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.ok(await frames() > before + 15, 'the show stopped');
  assert.deepEqual(await page.evaluate(() => [document.getElementById('card').hidden, document.getElementById('problem').hidden]),
                   [true, true]);
});

test('the stage takes the largest whole scale that fits the window, centred', async () => {
  const cases = [
    // viewport, stage
    [[1400, 1000], [1280, 960]],
    [[800, 600], [640, 480]],
  ];
  for (const [[w, h], [sw, sh]] of cases) {
    await page.setViewport({ width: w, height: h });
    await until(page, (width) => document.getElementById('stage').getBoundingClientRect().width === width, 5000, sw);
    const box = await page.evaluate(() => document.getElementById('stage').getBoundingClientRect().toJSON());
    assert.deepEqual([box.x, box.y, box.width, box.height], [(w - sw) / 2, (h - sh) / 2, sw, sh], `viewport ${w}x${h}`);
  }
});
