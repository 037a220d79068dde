import assert from 'node:assert/strict';
import { after, afterEach, before, describe, test } from 'node:test';
import { startPageHarness } from './support/browser.js';
import { bridgeCalls } from './support/fake-bridge.js';
import { pageTexts, waitForStartup } from './support/page-ready.js';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { repoDir } from './support/paths.js';

const manifest = JSON.parse(readFileSync(join(repoDir, 'manifest', 'app.json'), 'utf8'));
const INVALID_ADDRESS = `La URL no es válida. Ejemplo: ${manifest.exampleServerUrl}`;
const EMPTY_ADDRESS = 'Escribe la URL de tu IVRO.';

async function openReady(harness, bridge) {
  const page = await harness.openPage({ bridge });
  await waitForStartup(page);
  return page;
}

function callsOf(calls, command) {
  return calls.filter((call) => call.command === command);
}

describe('submitting and opening in the browser', () => {
  let harness;
  before(async () => {
    harness = await startPageHarness();
  });
  afterEach(() => harness.closePages());
  after(() => harness.stop());

  test('Enter sends the page-normalised address to save_server and shows the progress text', async () => {
    const page = await openReady(harness, { label: 'onboarding', replies: { save_server: { hold: true } } });
    await page.keyboard.type('  HTTP://User:Secret@Example.org:80/x/?q=1#top ');
    await page.keyboard.press('Enter');

    assert.deepEqual(callsOf(await bridgeCalls(page), 'save_server'), [
      { command: 'save_server', args: { url: 'http://example.org/x' } },
    ]);
    const texts = await pageTexts(page);
    assert.equal(texts.primary, 'Conectando…');
    assert.equal(texts.primaryDisabled, true);
    assert.equal(texts.errorHidden, true);

    // Success leaves the button in its progress state: the program closes the window.
    await page.evaluate(() => window.__settleHeld('save_server', { value: 'http://example.org/x' }));
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 50)));
    assert.equal((await pageTexts(page)).primary, 'Conectando…');
    assert.equal((await pageTexts(page)).primaryDisabled, true);
  });

  test('change-server mode shows its own progress text', async () => {
    const page = await openReady(harness, {
      label: 'settings',
      replies: { get_server: { value: 'https://old.example.org' }, save_server: { hold: true } },
    });
    await page.keyboard.type('new.example.org');
    await page.keyboard.press('Enter');
    assert.equal((await pageTexts(page)).primary, 'Guardando…');
    assert.deepEqual(callsOf(await bridgeCalls(page), 'save_server')[0].args, { url: 'https://new.example.org' });
  });

  for (const typed of ['', '   ', '\t\u3000']) {
    test(`an input of ${JSON.stringify(typed)} asks for an address and calls nothing`, async () => {
      const page = await openReady(harness, { label: 'onboarding' });
      await page.fill('#url', typed);
      await page.press('#url', 'Enter');
      await page.click('#navegador');

      const texts = await pageTexts(page);
      assert.equal(texts.error, EMPTY_ADDRESS);
      assert.equal(texts.errorHidden, false);
      assert.equal(texts.primary, 'Conectar <span aria-hidden="true">↗</span>');
      assert.equal(texts.primaryDisabled, false);
      assert.deepEqual(await bridgeCalls(page), [{ command: 'get_server', args: {} }]);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'url');
    });
  }

  test('a rejected save shows exactly the program\'s text and restores the button', async () => {
    const message = 'No se pudo guardar la configuración: Permission denied (os error 13) <b>&amp;</b>';
    const page = await openReady(harness, { label: 'settings', replies: { save_server: { hold: true } } });
    await page.keyboard.type('server.example');
    await page.keyboard.press('Enter');
    assert.equal((await pageTexts(page)).primaryDisabled, true);

    await page.evaluate((error) => window.__settleHeld('save_server', { error }), message);
    await page.waitForSelector('#error:not([hidden])');
    const texts = await pageTexts(page);
    assert.equal(texts.error, message);
    assert.equal(await page.locator('#error b').count(), 0, 'the message is text, never markup');
    assert.equal(texts.primary, 'Guardar servidor <span aria-hidden="true">↗</span>');
    assert.equal(texts.primaryDisabled, false);
    assert.equal(texts.input, 'server.example');

    // Ready to try again: the next submit hides the old message and saves again.
    await page.press('#url', 'Enter');
    assert.equal((await pageTexts(page)).errorHidden, true);
    assert.equal(callsOf(await bridgeCalls(page), 'save_server').length, 2);
  });

  const failuresWithoutText = [
    ['an empty string', ''],
    ['null', null],
    ['an object', { code: 7 }],
  ];
  for (const [what, error] of failuresWithoutText) {
    test(`a save rejected with ${what} shows "No se pudo conectar."`, async () => {
      const page = await openReady(harness, { label: 'onboarding', replies: { save_server: { error } } });
      await page.keyboard.type('server.example');
      await page.keyboard.press('Enter');
      await page.waitForSelector('#error:not([hidden])');
      assert.equal((await pageTexts(page)).error, 'No se pudo conectar.');
    });
  }

  test('a save rejected with an Error shows its message', async () => {
    const page = await harness.openPage({ bridge: { label: 'onboarding' } });
    await page.evaluate(() => {
      // The fake bridge clones replies as JSON; an Error has to be made in the page itself.
      const { label } = window.__ivroBridge;
      Object.defineProperty(window, '__ivroBridge', {
        value: { label, invoke: () => Promise.reject(new Error('Fallo del puente.')) },
      });
    });
    await page.fill('#url', 'server.example');
    await page.press('#url', 'Enter');
    await page.waitForSelector('#error:not([hidden])');
    assert.equal((await pageTexts(page)).error, 'Fallo del puente.');
  });

  test('a second Enter while the save is pending sends nothing', async () => {
    const page = await openReady(harness, { label: 'onboarding', replies: { save_server: { hold: true } } });
    await page.keyboard.type('server.example');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    await page.press('#url', 'Enter');
    await page.click('#conectar', { force: true });
    assert.equal(callsOf(await bridgeCalls(page), 'save_server').length, 1);
  });

  test('the secondary button opens the normalised address and stays usable during a save', async () => {
    const page = await openReady(harness, { label: 'onboarding', replies: { save_server: { hold: true } } });
    await page.keyboard.type('example.org/app/');
    await page.keyboard.press('Enter');
    await page.click('#navegador');

    assert.deepEqual(callsOf(await bridgeCalls(page), 'open_external'), [
      { command: 'open_external', args: { url: 'https://example.org/app' } },
    ]);
    const texts = await pageTexts(page);
    assert.equal(texts.errorHidden, true);
    assert.equal(texts.secondary, 'Abrir en el navegador');
  });

  test('a failing open_external shows the fixed text, whatever the program said', async () => {
    const page = await openReady(harness, {
      label: 'settings',
      replies: { open_external: { error: 'No se pudo abrir la URL: error interno' } },
    });
    await page.keyboard.type('server.example');
    await page.click('#navegador');
    await page.waitForSelector('#error:not([hidden])');
    assert.equal((await pageTexts(page)).error, 'No se pudo abrir el navegador.');
  });

  test('an unparsable address shows the example address and sends nothing', async () => {
    const page = await openReady(harness, { label: 'onboarding' });
    for (const act of [() => page.press('#url', 'Enter'), () => page.click('#navegador')]) {
      await page.fill('#url', 'server one.example');
      await act();
      assert.equal((await pageTexts(page)).error, INVALID_ADDRESS);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'url');
    }
    assert.deepEqual(await bridgeCalls(page), [{ command: 'get_server', args: {} }]);
    assert.equal(await page.getAttribute('#url', 'placeholder'), manifest.exampleServerUrl);
  });
});
