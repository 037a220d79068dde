#!/usr/bin/env node
// Renders the logo from logo.svg into the page's logo, and the application's icon (icon.svg: the logo on its tile) into
// the packaging icons; the outputs are committed, so only a developer who changes the artwork runs this (needs
// rsvg-convert from librsvg2-bin and pngquant).
//   node icons/src/render.mjs
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { crc32 } from 'node:zlib';

const source = fileURLToPath(new URL('logo.svg', import.meta.url));
const iconsDir = fileURLToPath(new URL('..', import.meta.url));
const tiledIcon = join(iconsDir, 'icon.svg');
const pageLogo = fileURLToPath(new URL('../../ui/public/ivro-logo.png', import.meta.url));
const work = mkdtempSync(join(tmpdir(), 'ivro-icons-'));

const ICO_SIZES = [16, 24, 32, 48, 64, 256];
// Apple's PNG-backed icon types: [type, pixel size].
const ICNS_ENTRIES = [
  ['icp4', 16], ['icp5', 32], ['ic11', 32], ['ic12', 64], ['ic07', 128],
  ['ic13', 256], ['ic08', 256], ['ic14', 512], ['ic09', 512],
];

// The page shows the logo at 30 units on a white tile of 38 with corners of 11; the icon is
// that tile, filling the canvas but for a margin, with a thin edge of the page's card border so it holds on a light
// dock or menu. The logo goes in whole, as an inner picture of its own size.
const CANVAS = 256;
const TILE_MARGIN = 8;
const TILE_UNITS = 38;
const LOGO_UNITS = 30;
const CORNER_UNITS = 11;

function iconSvg(logo) {
  const inner = logo.match(/^<svg\b([^>]*)>([\s\S]*)<\/svg>\s*$/m);
  if (!inner) throw new Error('logo.svg: no root svg element');
  const viewBox = inner[1].match(/viewBox="([^"]+)"/);
  if (!viewBox) throw new Error('logo.svg: the root element has no viewBox');
  const tile = CANVAS - 2 * TILE_MARGIN;
  const unit = tile / TILE_UNITS;
  const logoSize = LOGO_UNITS * unit;
  const logoAt = TILE_MARGIN + ((TILE_UNITS - LOGO_UNITS) / 2) * unit;
  const round = (value) => Number(value.toFixed(3));
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${CANVAS}" height="${CANVAS}" viewBox="0 0 ${CANVAS} ${CANVAS}">
  <!-- Written by render.mjs from logo.svg: the application's icon, the logo on the tile it stands on in the page. -->
  <rect x="${TILE_MARGIN + 1}" y="${TILE_MARGIN + 1}" width="${tile - 2}" height="${tile - 2}" rx="${round(CORNER_UNITS * unit - 1)}" fill="#fffdf9" stroke="#e3d9cc" stroke-width="2"/>
  <svg x="${round(logoAt)}" y="${round(logoAt)}" width="${round(logoSize)}" height="${round(logoSize)}" viewBox="${viewBox[1]}">${inner[2]}</svg>
</svg>
`;
}

// rsvg-convert writes 8-bit RGBA PNGs, which is what the icon formats want.
function render(size, svg = tiledIcon) {
  const out = join(work, `${size}.png`);
  execFileSync('rsvg-convert', ['-w', String(size), '-h', String(size), '-o', out, svg]);
  return readFileSync(out);
}

function chunk(type, data) {
  const typeAndData = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const framed = Buffer.alloc(typeAndData.length + 8);
  framed.writeUInt32BE(data.length, 0);
  typeAndData.copy(framed, 4);
  framed.writeUInt32BE(crc32(typeAndData), typeAndData.length + 4);
  return framed;
}

// 96 dots per inch is 3780 pixels per metre; pngquant keeps no physical size, so we add it right after IHDR.
function withResolution96(png) {
  const ihdrEnd = 8 + 8 + 13 + 4;
  const phys = Buffer.alloc(9);
  phys.writeUInt32BE(3780, 0);
  phys.writeUInt32BE(3780, 4);
  phys.writeUInt8(1, 8);
  return Buffer.concat([png.subarray(0, ihdrEnd), chunk('pHYs', phys), png.subarray(ihdrEnd)]);
}

function paletteLogo() {
  const rgba = join(work, 'logo-rgba.png');
  writeFileSync(rgba, render(270, source));
  const quantised = join(work, 'logo-palette.png');
  execFileSync('pngquant', ['--force', '--strip', '--speed', '1', '--output', quantised, '256', rgba]);
  const png = readFileSync(quantised);
  if (png[25] !== 3) throw new Error('pngquant did not write a palette PNG');
  return withResolution96(png);
}

function ico(images) {
  const header = Buffer.alloc(6 + 16 * images.length);
  header.writeUInt16LE(0, 0);
  header.writeUInt16LE(1, 2);
  header.writeUInt16LE(images.length, 4);
  let offset = header.length;
  images.forEach(({ size, png }, i) => {
    const entry = 6 + 16 * i;
    header.writeUInt8(size >= 256 ? 0 : size, entry);
    header.writeUInt8(size >= 256 ? 0 : size, entry + 1);
    header.writeUInt8(0, entry + 2);
    header.writeUInt8(0, entry + 3);
    header.writeUInt16LE(1, entry + 4);
    header.writeUInt16LE(32, entry + 6);
    header.writeUInt32LE(png.length, entry + 8);
    header.writeUInt32LE(offset, entry + 12);
    offset += png.length;
  });
  return Buffer.concat([header, ...images.map(({ png }) => png)]);
}

function icns(entries) {
  const parts = entries.map(({ type, png }) => {
    const head = Buffer.alloc(8);
    head.write(type, 0, 'ascii');
    head.writeUInt32BE(png.length + 8, 4);
    return Buffer.concat([head, png]);
  });
  const head = Buffer.alloc(8);
  head.write('icns', 0, 'ascii');
  head.writeUInt32BE(8 + parts.reduce((sum, part) => sum + part.length, 0), 4);
  return Buffer.concat([head, ...parts]);
}

try {
  const cache = new Map();
  const png = (size) => {
    if (!cache.has(size)) cache.set(size, render(size));
    return cache.get(size);
  };
  writeFileSync(pageLogo, paletteLogo());
  writeFileSync(tiledIcon, iconSvg(readFileSync(source, 'utf8')));
  writeFileSync(join(iconsDir, '32x32.png'), png(32));
  writeFileSync(join(iconsDir, '128x128.png'), png(128));
  writeFileSync(join(iconsDir, '128x128@2x.png'), png(256));
  writeFileSync(join(iconsDir, 'icon.ico'), ico(ICO_SIZES.map((size) => ({ size, png: png(size) }))));
  writeFileSync(join(iconsDir, 'icon.icns'), icns(ICNS_ENTRIES.map(([type, size]) => ({ type, png: png(size) }))));
} finally {
  rmSync(work, { recursive: true, force: true });
}
