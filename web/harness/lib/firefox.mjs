// Debian's firefox-esr, headless, driven through WebDriver BiDi (puppeteer
// makes and removes its profile). Sound is allowed without a click, as
// chromium's flags allow it.
import { existsSync } from 'node:fs';
import puppeteer from 'puppeteer-core';
import { serveFolder } from './server.mjs';

export const FIREFOX = process.env.FIREFOX || '/usr/bin/firefox-esr';

export function haveFirefox() {
  return existsSync(FIREFOX);
}

export async function launchFirefox({ width = 800, height = 600 } = {}) {
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: FIREFOX,
    headless: true,
    defaultViewport: { width, height },
    extraPrefsFirefox: {
      'media.autoplay.default': 0,
      'media.autoplay.blocking_policy': 0,
      'app.update.enabled': false,
      'network.captive-portal-service.enabled': false,
    },
  });
  return browser;
}

// folder served and its index open in Firefox; close() ends both.
export async function openInFirefox(folder) {
  const server = await serveFolder(folder);
  let browser;
  try {
    browser = await launchFirefox();
    const page = await browser.newPage();
    await page.goto(server.url);
    return { page, close: async () => { await browser.close(); await server.close(); } };
  } catch (error) {
    await browser?.close();
    await server.close();
    throw error;
  }
}
