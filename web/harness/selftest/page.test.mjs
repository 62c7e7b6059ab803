// The page as a visitor meets it: loading, the title card, Play, the
// picture, the frame rate, scaling and fullscreen.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serveFolder } from '../lib/server.mjs';
import { launchBrowser } from '../lib/chromium.mjs';
import { canvasAs565, framesPerSecond } from '../lib/measure.mjs';
import { crc32 } from '../lib/crc32.mjs';
import { SELFTEST_DIR, desktop, screenshotPath, until } from './setup.mjs';

let server, browser, page, titleShot;

before(async () => {
  server = await serveFolder(SELFTEST_DIR);
  browser = await launchBrowser({ width: 800, height: 600 });
  page = await browser.newPage();
  await page.goto(server.url);
});

after(async () => {
  await browser?.close();
  await server?.close();
});

test('loading fills the bar and ends on the title card with Play enabled', async () => {
  await until(page, () => !document.getElementById('play').disabled);
  const state = await page.evaluate(() => ({
    progress: document.getElementById('bar').getAttribute('aria-valuenow'),
    status: document.getElementById('status').textContent,
    loadingHidden: document.getElementById('loading').hidden,
    cardHidden: document.getElementById('card').hidden,
    problem: document.getElementById('problem').hidden ? null : document.getElementById('problem').textContent,
  }));
  assert.deepEqual(state, { progress: '100', status: state.status, loadingHidden: true, cardHidden: false, problem: null });
  assert.match(state.status, /^Loading… (\d+\.\d) of \1 MB$/);
  titleShot = Buffer.from(await page.screenshot({ path: screenshotPath('title.png') }));
});

test('after Play the canvas holds exactly the frame the program drew, as the desktop draws it', async () => {
  await page.click('#play');
  await until(page, () => Module._selftest_frame() >= 20);
  const shown = await canvasAs565(page, '[Module._selftest_frame(), Module._selftest_picture_sum() >>> 0]');
  const [frame, programSum] = shown.extra;
  assert.equal(shown.width * shown.height * 2, shown.pixels.length);
  assert.equal(crc32(shown.pixels), programSum, 'the canvas differs from the program\'s 5-6-5 picture');
  assert.equal(`0x${programSum.toString(16).padStart(8, '0')}\n`, await desktop('--sum', String(frame)));
  const playingShot = Buffer.from(await page.screenshot({ path: screenshotPath('playing.png') }));
  assert.ok(!playingShot.equals(titleShot), 'the screenshot after Play is still the title card');
  assert.equal(await page.evaluate(() => document.getElementById('card').hidden), true);
});

test('the program draws one frame per animation frame, no more', async (t) => {
  const rate = await framesPerSecond(page, 'Module._selftest_frame()', 3);
  t.diagnostic(`program ${rate.program.toFixed(1)} frames/s, browser ${rate.browser.toFixed(1)} animation frames/s`);
  assert.ok(rate.program > 0, 'no frame was drawn');
  assert.ok(rate.program <= rate.browser * 1.05 + 1, 'the loop runs faster than the display');
});

const layouts = [
  // viewport,        stage size,  scale
  [[800, 600], [640, 480], '1'],
  [[1400, 1000], [1280, 960], '2'],
  [[1920, 1080], [1280, 960], '2'],
  [[2600, 1950], [2560, 1920], '4'],
  [[500, 400], [500, 375], 'fit'],   // smaller than 1:1: fitted at 4:3
];

test('the stage takes the largest whole scale that fits, centred', async () => {
  for (const [[w, h], [sw, sh], scale] of layouts) {
    await page.setViewport({ width: w, height: h });
    await until(page, (width) => document.getElementById('stage').getBoundingClientRect().width === width, 5000, sw);
    const box = await page.evaluate(() => {
      const stage = document.getElementById('stage');
      const r = stage.getBoundingClientRect();
      return { x: r.x, y: r.y, w: r.width, h: r.height, scale: stage.getAttribute('data-scale') };
    });
    assert.deepEqual(box, { x: (w - sw) / 2, y: (h - sh) / 2, w: sw, h: sh, scale }, `viewport ${w}x${h}`);
  }
  await page.setViewport({ width: 800, height: 600 });
});

test('the fullscreen button enters fullscreen and Escape leaves it', async () => {
  await page.click('#fullscreen');
  await until(page, () => document.fullscreenElement !== null, 5000);
  await page.keyboard.press('Escape');
  await until(page, () => document.fullscreenElement === null, 5000);
});
