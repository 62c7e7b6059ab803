// The golden mode read as a test reads the show's: chromium's --dump-dom
// under a virtual time budget, which runs timers but no animation frames.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serveFolder } from '../lib/server.mjs';
import { dumpDom, goldenText } from '../lib/chromium.mjs';
import { crc32 } from '../lib/crc32.mjs';
import { SELFTEST_DIR, desktop } from './setup.mjs';

let server;
before(async () => { server = await serveFolder(SELFTEST_DIR); });
after(async () => { await server.close(); });

test('the golden page prints exactly the desktop build\'s frame, tone and module-mix checksums', async () => {
  const seconds = 5;
  const page = goldenText(await dumpDom(`${server.url}?golden=${seconds}`));
  const expected = await desktop('--golden', String(seconds));
  assert.equal(page, expected);
  // 0, 30, ... 270, then audio and done: the whole span was drawn.
  assert.equal(page.split('\n').filter((l) => l.startsWith('frame ')).length, seconds * 2);
  assert.match(page, /\naudio 0x[0-9a-f]{8}\nmusic 0x[0-9a-f]{8}\ndone\n$/);
  // The module was heard: its mix is not the sum of as many silent samples.
  const silence = crc32(new Uint8Array(seconds * 60 * 735 * 4)).toString(16).padStart(8, '0');
  assert.doesNotMatch(page, new RegExp(`^music 0x${silence}$`, 'm'));
});

test('a refused golden length reaches the page as an error line, without "done"', async () => {
  const page = goldenText(await dumpDom(`${server.url}?golden=0`));
  assert.match(page, /^error selftest: --golden wants 1 to 3600 seconds$/m);
  assert.doesNotMatch(page, /^done$/m);
});
