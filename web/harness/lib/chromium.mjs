// Debian's chromium, headless, each run with a fresh profile that is
// removed afterwards: through puppeteer for a page to drive, or as a plain
// process for --dump-dom.
import { execFile } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

// No sandbox (the tests run as root), sound allowed without a click but
// kept silent, and nothing that reaches out to the network by itself.
export const FLAGS = [
  '--headless=new',
  '--no-sandbox',
  '--autoplay-policy=no-user-gesture-required',
  '--mute-audio',
  '--disable-gpu',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

async function freshProfile() {
  return mkdtemp(join(tmpdir(), 'yulemark-chromium-'));
}

// A browser whose close() also removes its profile. options.autoplay false
// leaves chromium's usual policy: sound only after a click.
export async function launchBrowser({ width = 800, height = 600, autoplay = true } = {}) {
  const profile = await freshProfile();
  const flags = FLAGS.filter((f) => autoplay || !f.startsWith('--autoplay-policy'));
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: CHROMIUM,
      headless: true,
      args: [...flags, `--user-data-dir=${profile}`, `--window-size=${width},${height}`],
      defaultViewport: { width, height },
    });
  } catch (error) {
    await rm(profile, { recursive: true, force: true });
    throw error;
  }
  const close = browser.close.bind(browser);
  browser.close = async () => {
    try {
      await close();
    } finally {
      await rm(profile, { recursive: true, force: true });
    }
  };
  return browser;
}

// The page's DOM after budgetMs of virtual time: timers run as fast as the
// machine allows, animation frames never come.
export async function dumpDom(url, { budgetMs = 600000, timeoutMs = 600000 } = {}) {
  const profile = await freshProfile();
  try {
    return await new Promise((resolve, reject) => {
      execFile(CHROMIUM, [...FLAGS, `--user-data-dir=${profile}`, '--dump-dom',
        `--virtual-time-budget=${budgetMs}`, url],
      { timeout: timeoutMs, maxBuffer: 64 << 20 }, (error, stdout, stderr) => {
        if (error) reject(new Error(`chromium --dump-dom failed: ${error.message}\n${stderr}`));
        else resolve(stdout);
      });
    });
  } finally {
    await rm(profile, { recursive: true, force: true });
  }
}

// The text of <pre id="golden"> in a dumped DOM, or null.
export function goldenText(dom) {
  const match = /<pre id="golden"[^>]*>([\s\S]*?)<\/pre>/.exec(dom);
  if (!match) return null;
  return match[1].replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&amp;/g, '&');
}
