import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { PALETTE, RGBA, readPng } from './support/png.js';
import { repoDir } from './support/paths.js';

const read = (path) => readFileSync(join(repoDir, path));

function assertRgbaPng(bytes, size, what) {
  const png = readPng(bytes);
  assert.deepEqual([png.width, png.height, png.bitDepth, png.colourType], [size, size, 8, RGBA], what);
}

test('the page logo is a 270 × 270 palette PNG with transparency at 96 dpi', () => {
  const png = readPng(read('ui/public/ivro-logo.png'));
  assert.deepEqual([png.width, png.height, png.colourType], [270, 270, PALETTE]);
  assert.ok(png.chunks.has('tRNS'), 'the palette carries transparency');
  const phys = png.chunks.get('pHYs');
  assert.deepEqual([phys.readUInt32BE(0), phys.readUInt32BE(4), phys[8]], [3780, 3780, 1]);
});

test('the packaging PNG icons are RGBA at their named sizes', () => {
  assertRgbaPng(read('icons/32x32.png'), 32, '32x32.png');
  assertRgbaPng(read('icons/128x128.png'), 128, '128x128.png');
  assertRgbaPng(read('icons/128x128@2x.png'), 256, '128x128@2x.png');
});

test('icon.ico holds six 32-bit RGBA PNG images of 16, 24, 32, 48, 64 and 256 pixels, in that order', () => {
  const ico = read('icons/icon.ico');
  assert.deepEqual([ico.readUInt16LE(0), ico.readUInt16LE(2), ico.readUInt16LE(4)], [0, 1, 6]);
  const sizes = [16, 24, 32, 48, 64, 256];
  let expectedOffset = 6 + 16 * sizes.length;
  sizes.forEach((size, i) => {
    const entry = 6 + 16 * i;
    const stored = size === 256 ? 0 : size;
    assert.deepEqual(
      [ico[entry], ico[entry + 1], ico[entry + 2], ico[entry + 3], ico.readUInt16LE(entry + 4), ico.readUInt16LE(entry + 6)],
      [stored, stored, 0, 0, 1, 32],
      `entry ${i + 1}`,
    );
    const length = ico.readUInt32LE(entry + 8);
    const offset = ico.readUInt32LE(entry + 12);
    assert.equal(offset, expectedOffset, `entry ${i + 1} follows the previous image`);
    assertRgbaPng(ico.subarray(offset, offset + length), size, `entry ${i + 1}`);
    expectedOffset += length;
  });
  assert.equal(expectedOffset, ico.length, 'nothing after the last image');
});

test('icon.icns is a well-formed icon family of PNG images', () => {
  const icns = read('icons/icon.icns');
  assert.equal(icns.toString('ascii', 0, 4), 'icns');
  assert.equal(icns.readUInt32BE(4), icns.length);
  const sizes = { icp4: 16, icp5: 32, ic11: 32, ic12: 64, ic07: 128, ic13: 256, ic08: 256, ic14: 512, ic09: 512 };
  const seen = [];
  for (let at = 8; at < icns.length;) {
    const type = icns.toString('ascii', at, at + 4);
    const length = icns.readUInt32BE(at + 4);
    assert.ok(type in sizes, `known type ${type}`);
    assertRgbaPng(icns.subarray(at + 8, at + length), sizes[type], type);
    seen.push(type);
    at += length;
  }
  assert.deepEqual(seen.sort(), Object.keys(sizes).sort());
});
