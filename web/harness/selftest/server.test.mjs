// The test server serves its folder and nothing outside it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, mkdir, writeFile, symlink, rm } from 'node:fs/promises';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serveFolder } from '../lib/server.mjs';

let outside, root, server;

before(async () => {
  outside = await mkdtemp(join(tmpdir(), 'yulemark-serve-'));
  root = join(outside, 'site');
  await mkdir(join(root, 'sub'), { recursive: true });
  await writeFile(join(root, 'index.html'), 'index');
  await writeFile(join(root, 'sub', 'a.wasm'), Buffer.from([0, 97, 115, 109]));
  await writeFile(join(outside, 'secret.txt'), 'secret');
  await symlink(join(outside, 'secret.txt'), join(root, 'leak.txt'));
  server = await serveFolder(root);
});

after(async () => {
  await server?.close();
  await rm(outside, { recursive: true, force: true });
});

// A raw request, so that the path reaches the server exactly as written.
function get(path, method = 'GET') {
  return new Promise((resolve, reject) => {
    const url = new URL(server.url);
    const req = request({ host: url.hostname, port: url.port, path, method }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts).toString() }));
    });
    req.on('error', reject);
    req.end();
  });
}

test('files inside are served with their length and type', async () => {
  const index = await get('/');
  assert.equal(index.status, 200);
  assert.equal(index.body, 'index');
  const wasm = await get('/sub/a.wasm');
  assert.equal(wasm.headers['content-type'], 'application/wasm');
  assert.equal(wasm.headers['content-length'], '4');
  const head = await get('/index.html', 'HEAD');
  assert.equal(head.status, 200);
  assert.equal(head.body, '');
});

const refused = [
  // path, what it tries
  ['/../secret.txt', 'a parent folder'],
  ['/%2e%2e/secret.txt', 'an encoded parent folder'],
  ['/sub/..%2f..%2fsecret.txt', 'an encoded separator'],
  ['/sub%5c..%5c..%5csecret.txt', 'a backslash separator'],
  ['/leak.txt', 'a link leading out of the folder'],
  ['/sub', 'a folder'],
  ['/missing.js', 'a file that is not there'],
  ['/%zz', 'a malformed escape'],
  ['/index.html%00.js', 'a NUL byte'],
];

test('requests for anything outside the folder, or not a file, get 404', async () => {
  for (const [path, what] of refused) {
    const answer = await get(path);
    assert.equal(answer.status, 404, `${path} (${what})`);
    assert.doesNotMatch(answer.body, /secret/);
  }
  assert.equal((await get('/index.html', 'POST')).status, 405);
});
