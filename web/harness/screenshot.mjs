// A screenshot of the page in Debian's chromium, headless, some seconds
// after Play (the README's docs/web-page.png):
//   node screenshot.mjs SITE_DIR OUT.png [SECONDS] [WIDTHxHEIGHT]
import { serveFolder } from './lib/server.mjs';
import { launchBrowser } from './lib/chromium.mjs';

const [site, out, secondsText = '25', sizeText = '1024x768'] = process.argv.slice(2);
const [width, height] = sizeText.split('x').map(Number);
if (!site || !out || !(Number(secondsText) >= 0) || !(width > 0 && height > 0)) {
  console.error('usage: node screenshot.mjs SITE_DIR OUT.png [SECONDS] [WIDTHxHEIGHT]');
  process.exit(2);
}
const server = await serveFolder(site);
const browser = await launchBrowser({ width, height });
try {
  const page = await browser.newPage();
  await page.goto(server.url);
  await page.waitForFunction(() => !document.getElementById('play').disabled, { timeout: 60000 });
  await page.click('#play');
  await new Promise((resolve) => setTimeout(resolve, Number(secondsText) * 1000));
  await page.screenshot({ path: out });
  console.log(`${out}: the page ${secondsText} s after Play, ${width}x${height}`);
} finally {
  await browser.close();
  await server.close();
}
