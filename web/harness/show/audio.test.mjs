// What the live page plays, tapped where it leaves for the speakers: after
// Play (chromium's usual policy: sound only after a click), 20 s of it are
// the desktop's mix of the music, sample for sample where the tap began
// listening and window by window after, with no gap longer than 10 ms that
// the music itself does not have. (The tap joins a moment after the music
// starts; where, its first samples tell.)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serveFolder } from '../lib/server.mjs';
import { launchBrowser } from '../lib/chromium.mjs';
import { installAudioTap, audioReport } from '../lib/audiotap.mjs';
import { SITE_DIR, desktopMusic, until } from './setup.mjs';

const listenSeconds = 20;
const gapMs = 10;
const threshold = 1e-4;   // the tap's silence: every channel below this
const envelopeMs = 50;
const headFrames = 4096;

let server, browser, page;
before(async () => {
  server = await serveFolder(SITE_DIR);
  browser = await launchBrowser({ autoplay: false });
  page = await browser.newPage();
  await installAudioTap(page, { gapMs, threshold, envelopeMs, headFrames });
  await page.goto(server.url);
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// The frame of the desktop's mix where the tapped head begins, sample for
// sample (the page's floats are SDL's 16-bit samples over 32768), or -1.
function findHead(samples, head) {
  const want = Int16Array.from(head, (x) => Math.round(x * 32768));
  for (let at = 0; at + want.length <= samples.length; at += 2) {
    let i = 0;
    while (i < want.length && samples[at + i] === want[i]) ++i;
    if (i === want.length) return at / 2;
  }
  return -1;
}

// The desktop's mix as the tap heard it, from frame `first` on: the RMS per
// window and the runs of silence longer than gapMs.
function describe(samples, rate, first) {
  const frames = samples.length / 2;
  const level = (i) => Math.max(Math.abs(samples[2 * i]), Math.abs(samples[2 * i + 1])) / 32768;
  const window = Math.round(envelopeMs * rate / 1000);
  const envelope = [];
  for (let start = first; start + window <= frames; start += window) {
    let squares = 0;
    for (let i = 2 * start; i < 2 * (start + window); ++i) squares += (samples[i] / 32768) ** 2;
    envelope.push(Math.sqrt(squares / (2 * window)));
  }
  const silences = [];
  for (let i = first, run = 0; i <= frames; ++i) {
    if (i < frames && level(i) < threshold) { ++run; continue; }
    if (run * 1000 / rate > gapMs) silences.push({ atMs: (i - run - first) * 1000 / rate, ms: run * 1000 / rate });
    run = 0;
  }
  return { envelope, silences };
}

test(`the page plays the music, as the desktop mixes it, with no gap over ${gapMs} ms in ${listenSeconds} s`, async (t) => {
  const desktop = desktopMusic(listenSeconds + 5);
  await until(page, () => !document.getElementById('play').disabled, 60000);
  await page.click('#play');
  await new Promise((resolve) => setTimeout(resolve, (listenSeconds + 1) * 1000));
  const reports = await audioReport(page);
  assert.equal(reports.length, 1, 'one source plays into the speakers');
  const heard = reports[0];
  t.diagnostic(`heard ${(heard.frames / heard.sampleRate).toFixed(2)} s at ${heard.sampleRate} Hz, longest silence ` +
               `${heard.longestSilenceMs.toFixed(2)} ms, gaps over ${gapMs} ms: ${JSON.stringify(heard.gaps)}`);
  assert.equal(heard.sampleRate, 44100, 'the music is played at the rate it is mixed at');
  assert.ok(heard.frames >= listenSeconds * heard.sampleRate, `only ${heard.frames / heard.sampleRate} s heard`);

  const mix = await desktop;
  const first = findHead(mix, heard.head);
  assert.ok(heard.head.length === 2 * headFrames && first >= 0, 'the first samples heard are nowhere in the desktop\'s mix');
  t.diagnostic(`the tap began listening ${(first * 1000 / heard.sampleRate).toFixed(1)} ms into the music`);
  const music = describe(mix, heard.sampleRate, first);
  const windows = Math.floor(listenSeconds * 1000 / envelopeMs);
  assert.ok(heard.envelope.length >= windows && music.envelope.length >= windows);
  const unlike = [];
  for (let i = 0; i < windows; ++i)
    if (Math.abs(heard.envelope[i] - music.envelope[i]) > 1e-6 + 1e-4 * music.envelope[i])
      unlike.push(`${i * envelopeMs} ms: heard ${heard.envelope[i].toFixed(4)}, mixed ${music.envelope[i].toFixed(4)}`);
  assert.deepEqual(unlike, [], 'windows where the page plays other than the desktop\'s mix');

  const inListening = (gap) => gap.atMs < listenSeconds * 1000;
  const unexplained = heard.gaps.filter(inListening).filter((gap) => !music.silences.some(
    (silence) => silence.atMs <= gap.atMs + 1 && silence.atMs + silence.ms >= gap.atMs + gap.ms - 1));
  assert.deepEqual(unexplained, [], 'gaps the music does not have');
});
