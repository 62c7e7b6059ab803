// Writes the self-test's archive: a zip holding one deflated member,
// sprite.bmp, a 24-bit 64x48 picture whose magenta background is the
// sprite's colour key.
//
//   node make-pak.mjs OUT.pak
import { deflateRawSync } from 'node:zlib';
import { writeFileSync, renameSync, mkdtempSync, rmSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { crc32 } from '../harness/lib/crc32.mjs';

const WIDTH = 64;
const HEIGHT = 48;

function spriteBmp() {
  const rowBytes = (WIDTH * 3 + 3) & ~3;
  const pixelBytes = rowBytes * HEIGHT;
  const bmp = Buffer.alloc(54 + pixelBytes);
  bmp.write('BM', 0, 'latin1');
  bmp.writeUInt32LE(bmp.length, 2);
  bmp.writeUInt32LE(54, 10);
  bmp.writeUInt32LE(40, 14);
  bmp.writeInt32LE(WIDTH, 18);
  bmp.writeInt32LE(HEIGHT, 22);
  bmp.writeUInt16LE(1, 26);
  bmp.writeUInt16LE(24, 28);
  bmp.writeUInt32LE(pixelBytes, 34);
  // A ring with a colour ramp; everything outside it is the key colour.
  for (let y = 0; y < HEIGHT; ++y) {
    for (let x = 0; x < WIDTH; ++x) {
      const dx = x - WIDTH / 2, dy = y - HEIGHT / 2;
      const d2 = dx * dx + dy * dy;
      const inside = d2 < 22 * 22 && d2 > 8 * 8;
      const at = 54 + (HEIGHT - 1 - y) * rowBytes + x * 3;
      const [r, g, b] = inside ? [255 - x * 3, 64 + y * 4, 40 + x * 2] : [255, 0, 255];
      bmp[at] = b; bmp[at + 1] = g; bmp[at + 2] = r;
    }
  }
  return bmp;
}

function zipOf(name, content) {
  const packed = deflateRawSync(content, { level: 9 });
  const nameBytes = Buffer.from(name, 'latin1');
  const crc = crc32(content);
  const local = Buffer.alloc(30);
  local.writeUInt32LE(0x04034b50, 0);
  local.writeUInt16LE(20, 4);       // version needed
  local.writeUInt16LE(8, 8);        // deflate
  local.writeUInt16LE(0x21, 12);    // 1980-01-01, a fixed date
  local.writeUInt32LE(crc, 14);
  local.writeUInt32LE(packed.length, 18);
  local.writeUInt32LE(content.length, 22);
  local.writeUInt16LE(nameBytes.length, 26);
  const central = Buffer.alloc(46);
  central.writeUInt32LE(0x02014b50, 0);
  central.writeUInt16LE(20, 4);
  central.writeUInt16LE(20, 6);
  central.writeUInt16LE(8, 10);
  central.writeUInt16LE(0x21, 14);
  central.writeUInt32LE(crc, 16);
  central.writeUInt32LE(packed.length, 20);
  central.writeUInt32LE(content.length, 24);
  central.writeUInt16LE(nameBytes.length, 28);
  central.writeUInt32LE(0, 42);     // local header at offset 0
  const centralStart = local.length + nameBytes.length + packed.length;
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(1, 8);
  end.writeUInt16LE(1, 10);
  end.writeUInt32LE(central.length + nameBytes.length, 12);
  end.writeUInt32LE(centralStart, 16);
  return Buffer.concat([local, nameBytes, packed, central, nameBytes, end]);
}

const out = process.argv[2];
if (!out) {
  console.error('usage: node make-pak.mjs OUT.pak');
  process.exit(2);
}
// Written beside the target under a fresh name, then renamed into place.
const work = mkdtempSync(join(dirname(out), '.pak-'));
try {
  const part = join(work, 'pak');
  writeFileSync(part, zipOf('sprite.bmp', spriteBmp()), { flag: 'wx' });
  renameSync(part, out);
} finally {
  rmSync(work, { recursive: true, force: true });
}
