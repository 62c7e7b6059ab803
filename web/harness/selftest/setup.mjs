// What every self-test file shares: where the built self-test lives, its
// desktop twin, and a place for screenshots.
import { execFile } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

// Built by web/selftest/build.sh (make web-selftest).
export const SELFTEST_DIR = resolve(process.env.WEB_SELFTEST_DIR || join(here, '../../../build-web-selftest'));

export function screenshotPath(name) {
  const folder = join(SELFTEST_DIR, 'screens');
  mkdirSync(folder, { recursive: true });
  return join(folder, name);
}

// The desktop build's output for these arguments.
export function desktop(...args) {
  return new Promise((resolvePromise, reject) => {
    execFile(join(SELFTEST_DIR, 'selftest-native'), args, { cwd: SELFTEST_DIR, env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' } },
      (error, stdout, stderr) => (error ? reject(new Error(`${error.message}\n${stderr}`)) : resolvePromise(stdout)));
  });
}

// Waits until `predicate` (a function run in the page) returns true.
export async function until(page, predicate, timeout = 30000, ...args) {
  await page.waitForFunction(predicate, { timeout, polling: 50 }, ...args);
}
