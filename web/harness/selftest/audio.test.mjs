// What the page plays, heard through an AudioWorklet on the audio thread:
// chromium's usual autoplay policy (sound only after a click), so the Play
// button is what starts it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { serveFolder } from '../lib/server.mjs';
import { launchBrowser } from '../lib/chromium.mjs';
import { installAudioTap, audioReport } from '../lib/audiotap.mjs';
import { SELFTEST_DIR, until } from './setup.mjs';

const LISTEN_SECONDS = Number(process.env.WEB_AUDIO_SECONDS || 20);
const TONE_HERTZ = 440;

let server, browser, page, plainBrowser;

before(async () => {
  server = await serveFolder(SELFTEST_DIR);
  browser = await launchBrowser({ autoplay: false });
  page = await browser.newPage();
  await installAudioTap(page, { gapMs: 10 });
  await page.goto(server.url);
  await until(page, () => !document.getElementById('play').disabled);
});

after(async () => {
  await plainBrowser?.close();
  await browser?.close();
  await server?.close();
});

test(`after Play the tone plays for ${LISTEN_SECONDS} s with no gap longer than 10 ms`, async (t) => {
  await page.click('#play');
  await until(page, () => window.__yulemarkAudioTap.count() > 0, 10000);
  await sleep(LISTEN_SECONDS * 1000);
  const reports = await audioReport(page);
  assert.equal(reports.length, 1, 'one source plays');
  const [heard] = reports;
  const seconds = heard.frames / heard.sampleRate;
  t.diagnostic(`heard ${seconds.toFixed(2)} s at ${heard.sampleRate} Hz, peak ${heard.peak.toFixed(3)}, ` +
               `longest silence ${heard.longestSilenceMs.toFixed(2)} ms`);
  assert.ok(seconds > LISTEN_SECONDS * 0.8, `only ${seconds.toFixed(2)} s were played`);
  assert.deepEqual(heard.gaps, [], 'gaps longer than 10 ms');
  // The program's tone, at its pitch and level (half of full scale).
  const hertz = heard.crossings / seconds;
  assert.ok(Math.abs(hertz - TONE_HERTZ) < TONE_HERTZ * 0.01, `pitch ${hertz.toFixed(1)} Hz`);
  assert.ok(Math.abs(heard.peak - 0.5) < 0.05, `peak ${heard.peak}`);
});

// The tap itself, on a plain Web Audio graph: an oscillator whose gain is
// switched off for a known span must show exactly that one gap.
test('the tap reports a 30 ms hole in an oscillator as one gap of about 30 ms', async () => {
  plainBrowser = await launchBrowser();
  const plain = await plainBrowser.newPage();
  await installAudioTap(plain, { gapMs: 10 });
  await plain.goto(`${server.url}tap-check`);   // any page of this origin will do
  const [heard] = await plain.evaluate(async () => {
    const context = new AudioContext({ sampleRate: 48000 });
    const tone = new OscillatorNode(context, { frequency: 1000 });
    const gain = new GainNode(context, { gain: 1 });
    tone.connect(gain);
    gain.connect(context.destination);
    await new Promise((resolve) => setTimeout(resolve, 300));   // the tap is attached
    const at = context.currentTime + 0.5;
    gain.gain.setValueAtTime(0, at);
    gain.gain.setValueAtTime(1, at + 0.03);
    tone.start();
    await new Promise((resolve) => setTimeout(resolve, 1500));
    return window.__yulemarkAudioTap.report();
  });
  assert.equal(heard.gaps.length, 1, JSON.stringify(heard.gaps));
  assert.ok(Math.abs(heard.gaps[0].ms - 30) < 1.5, `gap of ${heard.gaps[0].ms} ms`);
  const sounding = heard.frames / heard.sampleRate - heard.gaps[0].ms / 1000;
  assert.ok(Math.abs(heard.crossings / sounding - 1000) < 10, `${heard.crossings} crossings in ${sounding} s`);
});
