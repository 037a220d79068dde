// Reads the 'name' version string and the 'fvar' axes out of a WOFF2 font, so the tests can tell which fonts the
// page build actually ships. Only untransformed tables are read, which both of these always are.
import { brotliDecompressSync } from 'node:zlib';

const KNOWN_TAGS = [
  'cmap', 'head', 'hhea', 'hmtx', 'maxp', 'name', 'OS/2', 'post', 'cvt ', 'fpgm', 'glyf', 'loca', 'prep', 'CFF ',
  'VORG', 'EBDT', 'EBLC', 'gasp', 'hdmx', 'kern', 'LTSH', 'PCLT', 'VDMX', 'vhea', 'vmtx', 'BASE', 'GDEF', 'GPOS',
  'GSUB', 'EBSC', 'JSTF', 'MATH', 'CBDT', 'CBLC', 'COLR', 'CPAL', 'SVG ', 'sbix', 'acnt', 'avar', 'bdat', 'bloc',
  'bsln', 'cvar', 'fdsc', 'feat', 'fmtx', 'fvar', 'gvar', 'hsty', 'just', 'lcar', 'mort', 'morx', 'opbd', 'prop',
  'trak', 'Zapf', 'Silf', 'Glat', 'Gloc', 'Feat', 'Sill',
];

function readBase128(bytes, at) {
  let value = 0;
  for (let i = 0; i < 5; i += 1) {
    const byte = bytes[at + i];
    value = value * 128 + (byte & 0x7f);
    if ((byte & 0x80) === 0) return [value, at + i + 1];
  }
  throw new Error('bad UIntBase128');
}

function tables(bytes) {
  if (bytes.toString('ascii', 0, 4) !== 'wOF2') throw new Error('not WOFF2');
  const count = bytes.readUInt16BE(12);
  const compressedLength = bytes.readUInt32BE(20);
  const directory = [];
  let at = 48;
  for (let i = 0; i < count; i += 1) {
    const flags = bytes[at];
    at += 1;
    let tag = KNOWN_TAGS[flags & 0x3f];
    if ((flags & 0x3f) === 0x3f) {
      tag = bytes.toString('ascii', at, at + 4);
      at += 4;
    }
    let length;
    [length, at] = readBase128(bytes, at);
    const transform = flags >> 6;
    const transformed = tag === 'glyf' || tag === 'loca' ? transform !== 3 : transform !== 0;
    if (transformed) [length, at] = readBase128(bytes, at);
    directory.push({ tag, length });
  }
  const data = brotliDecompressSync(bytes.subarray(at, at + compressedLength));
  const found = new Map();
  let offset = 0;
  for (const { tag, length } of directory) {
    found.set(tag, data.subarray(offset, offset + length));
    offset += length;
  }
  return found;
}

function versionString(name) {
  const count = name.readUInt16BE(2);
  const strings = name.readUInt16BE(4);
  for (let i = 0; i < count; i += 1) {
    const record = 6 + 12 * i;
    const [platform, , , nameId, length, offset] = [0, 2, 4, 6, 8, 10].map((o) => name.readUInt16BE(record + o));
    if (platform === 3 && nameId === 5) {
      return name.subarray(strings + offset, strings + offset + length).swap16().toString('utf16le');
    }
  }
  return null;
}

function axes(fvar) {
  if (!fvar) return {};
  const first = fvar.readUInt16BE(4);
  const count = fvar.readUInt16BE(8);
  const size = fvar.readUInt16BE(10);
  const result = {};
  for (let i = 0; i < count; i += 1) {
    const axis = first + size * i;
    result[fvar.toString('ascii', axis, axis + 4)] = [fvar.readInt32BE(axis + 4) / 65536, fvar.readInt32BE(axis + 12) / 65536];
  }
  return result;
}

export function describeWoff2(bytes) {
  const found = tables(bytes);
  return { version: versionString(Buffer.from(found.get('name'))), axes: axes(found.get('fvar')) };
}
