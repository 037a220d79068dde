import assert from 'node:assert/strict';
import { after, afterEach, before, describe, test } from 'node:test';
import { startPageHarness } from './support/browser.js';
import { bridgeCalls } from './support/fake-bridge.js';
import { pageTexts, waitForStartup } from './support/page-ready.js';

const ONBOARDING_TEXTS = {
  title: 'Conecta tu <em>IVRO.</em>',
  subtitle: 'Abre tu plataforma sin pasar por el navegador. El servidor sigue viviendo en tu dominio.',
  primary: 'Conectar <span aria-hidden="true">↗</span>',
  secondary: 'Abrir en el navegador',
};

const CHANGE_SERVER_TEXTS = {
  title: 'Cambiar <em>servidor.</em>',
  subtitle: 'Actualiza la dirección de tu instalación. La sesión se abrirá en la nueva URL.',
  primary: 'Guardar servidor <span aria-hidden="true">↗</span>',
  secondary: 'Abrir la URL en el navegador',
};

function modeTexts({ title, subtitle, primary, secondary }) {
  return { title, subtitle, primary, secondary };
}

function selection(page) {
  return page.evaluate(() => {
    const input = document.getElementById('url');
    return { focused: document.activeElement === input, start: input.selectionStart, end: input.selectionEnd };
  });
}

describe('page modes and start-up', () => {
  let harness;
  before(async () => {
    harness = await startPageHarness();
  });
  afterEach(() => harness.closePages());
  after(() => harness.stop());

  test('the settings window shows the change-server texts with the stored address selected', async () => {
    const stored = 'https://ivro.example.org/base';
    const page = await harness.openPage({ bridge: { label: 'settings', replies: { get_server: { value: stored } } } });
    await waitForStartup(page);

    const texts = await pageTexts(page);
    assert.deepEqual(modeTexts(texts), CHANGE_SERVER_TEXTS);
    assert.equal(texts.input, stored);
    assert.deepEqual(await selection(page), { focused: true, start: 0, end: stored.length });
    assert.deepEqual(await bridgeCalls(page), [{ command: 'get_server', args: {} }]);

    // Typing replaces the whole pre-filled address.
    await page.keyboard.type('otro.example.org');
    assert.equal(await page.inputValue('#url'), 'otro.example.org');
  });

  for (const label of ['onboarding', 'main', 'Settings', '']) {
    test(`a window labelled "${label}" shows the onboarding texts`, async () => {
      const page = await harness.openPage({ bridge: { label, replies: { get_server: { value: null } } } });
      await waitForStartup(page);
      const texts = await pageTexts(page);
      assert.deepEqual(modeTexts(texts), ONBOARDING_TEXTS);
      assert.equal(texts.input, '');
      assert.equal(texts.errorHidden, true);
    });
  }

  test('a failing get_server leaves the input empty, focused and the failure unreported', async () => {
    const page = await harness.openPage({
      bridge: { label: 'settings', replies: { get_server: { error: 'No se pudo leer la configuración.' } } },
    });
    await waitForStartup(page);
    const texts = await pageTexts(page);
    assert.equal(texts.input, '');
    assert.equal(texts.errorHidden, true);
    assert.equal(texts.error, '');
    assert.deepEqual(page.pageErrors, []);
  });

  test('an empty stored address is not put into the input', async () => {
    const page = await harness.openPage({ bridge: { label: 'settings', replies: { get_server: { value: '' } } } });
    await waitForStartup(page);
    assert.equal((await pageTexts(page)).input, '');
  });

  test('outside the program the page falls back to onboarding mode and still works', async () => {
    const page = await harness.openPage();
    await waitForStartup(page);
    assert.deepEqual(modeTexts(await pageTexts(page)), ONBOARDING_TEXTS);
    assert.deepEqual(page.pageErrors, []);

    // Without a bridge the save fails without a text of its own: the user gets the page's general failure text.
    await page.keyboard.type('server.example');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#error:not([hidden])');
    const texts = await pageTexts(page);
    assert.equal(texts.error, 'No se pudo conectar.');
    assert.equal(texts.primary, ONBOARDING_TEXTS.primary);
    assert.equal(texts.primaryDisabled, false);
  });
});
