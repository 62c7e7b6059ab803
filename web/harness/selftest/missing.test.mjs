// Browsers without what the show needs get a clear message.
import { test, before, after } from 'node:test';
import { serveFolder } from '../lib/server.mjs';
import { launchBrowser } from '../lib/chromium.mjs';
import { MISSING_FEATURES, checkMissingFeature } from '../lib/missing.mjs';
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

for (const feature of MISSING_FEATURES) {
  test(`without ${feature.removed[0]} the page says so`, () =>
    checkMissingFeature(browser, server.url, feature, (page) => until(page, () => Module._selftest_frame() >= 5)));
}
