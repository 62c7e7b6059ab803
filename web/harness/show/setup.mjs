// What the show's browser tests share: where the site, the desktop build and
// the golden table are, the desktop's own output to compare with, and a
// place for screenshots.
import { execFile } from 'node:child_process';
import { mkdirSync, readFileSync, symlinkSync } from 'node:fs';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');

export const SITE_DIR = resolve(process.env.YULEMARK_SITE || join(root, 'build-web'));
export const BUILD_DIR = resolve(process.env.YULEMARK_BUILD || join(root, 'build'));
export const GOLDEN_TABLE = join(root, 'tests/capture/GoldenShowTable.h');

export function screenshotPath(name) {
  const folder = resolve(process.env.YULEMARK_SCREENS || 'screens');
  mkdirSync(folder, { recursive: true });
  return join(folder, name);
}

// The golden table's numbers, read from the header the desktop's test keeps.
export function readGoldenTable(path = GOLDEN_TABLE) {
  const text = readFileSync(path, 'utf8');
  const frameCount = Number(/goldenFrameCount = (\d+);/.exec(text)[1]);
  const audioSum = /goldenAudioSum = 0x([0-9a-f]{8})u;/.exec(text)[1];
  const body = text.slice(text.indexOf('goldenFrameSums[]'));
  const frameSums = [...body.matchAll(/0x([0-9a-f]{8})u/g)].map((m) => m[1]);
  return { frameCount, audioSum, frameSums };
}

function run(program, args, cwd) {
  return new Promise((resolvePromise, reject) => {
    execFile(program, args, { cwd, maxBuffer: 64 << 20, env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' } },
      (error, stdout, stderr) => (error ? reject(new Error(`${program} ${args.join(' ')}: ${error.message}\n${stderr}`)) : resolvePromise(stdout)));
  });
}

// Runs fn(folder) in a new scratch folder holding data.pak, removed after.
async function inScratch(fn) {
  const folder = await mkdtemp(join(tmpdir(), 'yulemark-desktop-'));
  try {
    symlinkSync(join(BUILD_DIR, 'data.pak'), join(folder, 'data.pak'));
    return await fn(folder);
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

// The desktop build's golden lines for that many seconds of the show.
export function desktopGoldenLines(seconds) {
  return inScratch((folder) => run(join(BUILD_DIR, 'tests/golden_lines'), [String(seconds)], folder));
}

// The desktop's mix of the first `seconds` of the music, as the capture
// writes it: 16-bit stereo samples, interleaved.
export function desktopMusic(seconds) {
  return inScratch(async (folder) => {
    const wav = join(folder, 'music.wav');
    await run(join(BUILD_DIR, 'yulemark'), ['--capture', wav, '--seconds', String(seconds)], folder);
    const bytes = await readFile(wav);
    let at = 12;
    while (at + 8 <= bytes.length) {
      const id = bytes.toString('ascii', at, at + 4);
      const size = bytes.readUInt32LE(at + 4);
      if (id === 'data') return new Int16Array(bytes.buffer.slice(bytes.byteOffset + at + 8, bytes.byteOffset + at + 8 + size));
      at += 8 + size + (size & 1);
    }
    throw new Error('the capture wrote no data chunk');
  });
}

// Waits until `predicate` (a function run in the page) returns true.
export async function until(page, predicate, timeout = 30000, ...args) {
  await page.waitForFunction(predicate, { timeout, polling: 50 }, ...args);
}
