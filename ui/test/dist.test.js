// What the program embeds: exactly the page's eight files, under the names its asset table and the page use.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { before, test } from 'node:test';
import { ensureBuiltPage } from './support/dist.js';
import { distDir } from './support/paths.js';
import { describeWoff2 } from './support/woff2.js';
import { FAILURE_SLOT } from './support/failure-document.js';

const FONTS = [
  'fonts/archivo-latin-normal.woff2',
  'fonts/instrumentserif-latin-italic.woff2',
  'fonts/inter-latin-normal.woff2',
  'fonts/sora-latin-normal.woff2',
];

function filesUnder(dir) {
  return readdirSync(dir, { withFileTypes: true, recursive: true })
    .filter((entry) => entry.isFile())
    .map((entry) => relative(distDir, join(entry.parentPath ?? entry.path, entry.name)))
    .sort();
}

let files;
before(() => {
  ensureBuiltPage();
  files = filesUnder(distDir);
});

test('dist holds the document, one hashed script, one hashed style sheet, the logo, the four fonts and the failure page', () => {
  const script = files.filter((file) => /^assets\/index-[\w-]{8}\.js$/.test(file));
  const style = files.filter((file) => /^assets\/index-[\w-]{8}\.css$/.test(file));
  assert.equal(script.length, 1, files.join(', '));
  assert.equal(style.length, 1, files.join(', '));
  assert.deepEqual(files, [...script, ...style, ...FONTS, 'failure.html', 'index.html', 'ivro-logo.png'].sort());
});

test('the document loads the hashed script as a module and links the hashed style sheet', () => {
  const html = readFileSync(join(distDir, 'index.html'), 'utf8');
  const script = files.find((file) => file.endsWith('.js'));
  const style = files.find((file) => file.endsWith('.css'));
  assert.match(html, new RegExp(`<script type="module"[^>]* src="/${script}"`));
  assert.match(html, new RegExp(`<link rel="stylesheet"[^>]* href="/${style}"`));
  assert.match(html, /<img class="brand-logo" src="\/ivro-logo.png" alt="IVRO"/);
});

test('the style sheet names the fonts by their /fonts/ paths, and each font is WOFF2', () => {
  const css = readFileSync(join(distDir, files.find((file) => file.endsWith('.css'))), 'utf8');
  for (const font of FONTS) {
    assert.ok(css.includes(`url(/${font})`), `${font} is referenced`);
    assert.equal(readFileSync(join(distDir, font)).toString('ascii', 0, 4), 'wOF2', font);
  }
});

test('each font is the version the page was designed with, variable on the axes it needs', () => {
  const expected = {
    'fonts/inter-latin-normal.woff2': { version: '4.001', axes: { wght: [100, 900], opsz: [14, 32] } },
    'fonts/archivo-latin-normal.woff2': { version: '2.001', axes: { wght: [100, 900], wdth: [62, 125] } },
    'fonts/sora-latin-normal.woff2': { version: '2.000', axes: { wght: [100, 800] } },
    'fonts/instrumentserif-latin-italic.woff2': { version: '1.000', axes: {} },
  };
  for (const [font, { version, axes }] of Object.entries(expected)) {
    const found = describeWoff2(readFileSync(join(distDir, font)));
    assert.match(found.version, new RegExp(`^Version ${version.replace('.', '\\.')}\\b`), font);
    assert.deepEqual(found.axes, axes, font);
  }
});

test('the failure page carries its script, style sheet, fonts and logo and refers to no other file', () => {
  const html = readFileSync(join(distDir, 'failure.html'), 'utf8');
  assert.doesNotMatch(html, /\s(?:src|href)="(?!data:)/);
  assert.doesNotMatch(html, /url\((?!data:)/);
  assert.equal(html.match(/<script type="module">/g)?.length, 1);
  assert.equal(html.match(/<style>/g)?.length, 1);
  for (const font of FONTS) {
    const bytes = readFileSync(join(distDir, font));
    assert.ok(html.includes(`url(data:font/woff2;base64,${bytes.toString('base64')})`), `${font} is inside`);
  }
  const logo = readFileSync(join(distDir, 'ivro-logo.png')).toString('base64');
  assert.ok(html.includes(`<img class="brand-logo" src="data:image/png;base64,${logo}" alt="IVRO"`));
});

test('the failure page has one empty slot for the failure, where the program writes it', () => {
  const html = readFileSync(join(distDir, 'failure.html'), 'utf8');
  assert.equal(html.split(FAILURE_SLOT).length, 2);
});
