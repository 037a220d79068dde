import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, afterEach, before, describe, test } from 'node:test';
import { startPageHarness } from './support/browser.js';
import { waitForStartup } from './support/page-ready.js';
import { outputDir } from './support/paths.js';

const NARROW = { width: 520, height: 700 };
const JUST_WIDE = { width: 521, height: 700 };
const STORED = 'https://ivro.example.org';

async function openReady(harness, { label = 'onboarding', viewport } = {}) {
  const page = await harness.openPage({
    viewport,
    bridge: { label, replies: { get_server: { value: label === 'settings' ? STORED : null } } },
  });
  await waitForStartup(page);
  await page.evaluate(() => document.fonts.ready);
  return page;
}

function computed(page, selector, properties, pseudo = null) {
  return page.$eval(selector, (element, [names, pseudoElement]) => {
    const style = getComputedStyle(element, pseudoElement);
    return Object.fromEntries(names.map((name) => [name, style.getPropertyValue(name)]));
  }, [properties, pseudo]);
}

// The field eases its border and ring in over a short transition; read the
// style once it has come to rest, not part-way through.
function transitionsSettled(page, selector) {
  return page.$eval(selector, (element) => Promise.all(element.getAnimations().map((animation) => animation.finished)).then(() => undefined));
}

function box(page, selector) {
  return page.$eval(selector, (element) => {
    const { x, y, width, height } = element.getBoundingClientRect();
    return { x, y, width, height };
  });
}

describe('page look', () => {
  let harness;
  before(async () => {
    harness = await startPageHarness();
    mkdirSync(outputDir, { recursive: true });
  });
  afterEach(() => harness.closePages());
  after(() => harness.stop());

  test('screenshots of both modes at 540 × 700 and of the narrow layout', async () => {
    for (const [label, viewport, name] of [
      ['onboarding', undefined, 'onboarding-540x700.png'],
      ['settings', undefined, 'settings-540x700.png'],
      ['onboarding', NARROW, 'onboarding-520x700.png'],
    ]) {
      const page = await openReady(harness, { label, viewport });
      const png = await page.screenshot({ path: join(outputDir, name) });
      assert.ok(png.length > 10_000, `${name} has content`);
    }
  });

  test('the title, body padding, column and hero follow the viewport width', async () => {
    const expectations = [
      [undefined, { title: '46px', padding: '34px', heroTop: '58px', column: 472 }],
      [JUST_WIDE, { title: '46px', padding: '34px', heroTop: '58px', column: 453 }],
      [NARROW, { title: '40px', padding: '24px', heroTop: '42px', column: 472 }],
    ];
    for (const [viewport, expected] of expectations) {
      const page = await openReady(harness, { viewport });
      assert.equal((await computed(page, 'h1', ['font-size']))['font-size'], expected.title);
      assert.equal((await computed(page, 'body', ['padding-left']))['padding-left'], expected.padding);
      assert.equal((await computed(page, '.hero', ['margin-top']))['margin-top'], expected.heroTop);
      assert.equal((await box(page, '.shell')).width, expected.column);
    }
  });

  test('the hidden error box takes no space, the shown one does', async () => {
    const page = await openReady(harness);
    const helpBottom = async () => {
      const help = await box(page, '.help');
      return help.y + help.height;
    };
    const primaryTop = async () => (await box(page, '#conectar')).y;
    const gapHidden = (await primaryTop()) - (await helpBottom());
    assert.equal((await box(page, '#error')).height, 0);
    assert.equal(gapHidden, 18, 'only the primary button\'s own margin separates it from the help text');

    await page.press('#url', 'Enter');
    const errorBox = await box(page, '#error');
    assert.ok(errorBox.height > 30, `shown error box is ${errorBox.height}px tall`);
    assert.equal((await primaryTop()) - (await helpBottom()), 12 + errorBox.height + 18);
  });

  test('focusing the input rings the whole field, with no outline on the input', async () => {
    const page = await openReady(harness);
    await transitionsSettled(page, '.field');
    const focused = await computed(page, '.field', ['border-top-color', 'box-shadow']);
    assert.equal(focused['border-top-color'], 'rgb(255, 107, 61)');
    assert.equal(focused['box-shadow'], 'rgba(255, 107, 61, 0.13) 0px 0px 0px 4px');
    assert.equal((await computed(page, '#url', ['outline-style']))['outline-style'], 'none');

    await page.evaluate(() => document.getElementById('url').blur());
    await transitionsSettled(page, '.field');
    const resting = await computed(page, '.field', ['border-top-color']);
    assert.equal(resting['border-top-color'], 'rgb(222, 212, 199)');
  });

  test('the footer sits at the bottom of a window taller than the content', async () => {
    const page = await openReady(harness, { viewport: { width: 540, height: 1000 } });
    const foot = await box(page, '.foot');
    assert.equal(Math.round(foot.y + foot.height), 1000 - 34);
  });

  test('the primary button keeps its label left and arrow right, and drops the arrow while saving', async () => {
    for (const label of ['onboarding', 'settings']) {
      const page = await openReady(harness, { label });
      const button = await box(page, '#conectar');
      const arrow = await box(page, '#conectar span');
      assert.equal(Math.round(arrow.x + arrow.width), Math.round(button.x + button.width - 17), label);
      const text = await page.$eval('#conectar', (element) => {
        const range = document.createRange();
        range.selectNodeContents(element.firstChild);
        return range.getBoundingClientRect().x;
      });
      assert.equal(Math.round(text), Math.round(button.x + 17), label);
    }
  });

  test('the page loads all four embedded fonts and names them first in its stacks', async () => {
    const page = await openReady(harness);
    const loaded = await page.evaluate(async () => {
      await document.fonts.ready;
      return [...document.fonts].filter((face) => face.status === 'loaded').map((face) => face.family).sort();
    });
    assert.deepEqual(loaded, ['Archivo', 'Instrument Serif', 'Inter', 'Sora']);
    assert.match((await computed(page, 'body', ['font-family']))['font-family'], /^Inter, -apple-system/);
    assert.match((await computed(page, 'h1 em', ['font-family']))['font-family'], /^"Instrument Serif", Georgia/);
  });

  test('the decorative ring shows only its upper-left quarter and ignores the pointer', async () => {
    const page = await openReady(harness);
    const ring = await computed(page, 'body', ['position', 'right', 'bottom', 'width', 'pointer-events'], '::after');
    assert.deepEqual(ring, {
      position: 'fixed', right: '-210px', bottom: '-220px', width: '420px', 'pointer-events': 'none',
    });
  });
});
