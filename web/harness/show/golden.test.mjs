// The golden mode as a reader of the page meets it: chromium's --dump-dom
// under a virtual time budget, which runs timers but no animation frames.
// The whole show, every 30th frame, against the desktop's golden table, and
// its audio against the desktop build's mix of the same frames.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serveFolder } from '../lib/server.mjs';
import { dumpDom, goldenText } from '../lib/chromium.mjs';
import { SITE_DIR, desktopGoldenLines, readGoldenTable } from './setup.mjs';

let server;
before(async () => { server = await serveFolder(SITE_DIR); });
after(async () => { await server?.close(); });

test('the golden page draws the whole show as the golden table holds it and mixes what the desktop mixes', async (t) => {
  const table = readGoldenTable();
  const seconds = Math.ceil(table.frameCount / 60);
  const started = Date.now();
  const page = goldenText(await dumpDom(`${server.url}?golden=${seconds}`));
  t.diagnostic(`${seconds} s of show in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  assert.ok(page !== null, 'no <pre id="golden"> in the page');
  const lines = page.trim().split('\n');
  const frames = lines.filter((line) => line.startsWith('frame '));
  assert.equal(frames.length, table.frameSums.length);
  const differing = frames.filter((line, i) => line !== `frame ${i * 30} 0x${table.frameSums[i]}`);
  assert.deepEqual(differing, [], `${differing.length} of ${frames.length} frames differ from the golden table`);
  assert.match(lines.at(-2), /^audio 0x[0-9a-f]{8}$/);
  assert.equal(lines.at(-1), 'done');
  assert.equal(lines.length, frames.length + 2, 'lines besides the frames, the audio and done');
  const desktop = (await desktopGoldenLines(seconds)).trim().split('\n');
  assert.equal(lines.at(-2), desktop.at(-2), 'the audio differs from the desktop build\'s');
  assert.deepEqual(lines, desktop);
});

const refused = [
  // the golden parameter, what is wrong with it
  ['0', 'no time at all'],
  ['3601', 'more than an hour'],
  ['ten', 'not a number'],
  ['', 'empty'],
];

test('a refused length reaches the page as an error line, and no "done"', async () => {
  for (const [seconds, why] of refused) {
    const page = goldenText(await dumpDom(`${server.url}?golden=${seconds}`, { budgetMs: 20000 }));
    assert.equal(page, 'error yulemark: --golden wants 1 to 3600 seconds\n', `?golden=${seconds} (${why})`);
  }
});
