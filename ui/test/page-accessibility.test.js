// The server address page as a screen reader gets it, through the browser's own accessibility tree: what it reads,
// what it announces. None of it changes what the page looks like.
import assert from 'node:assert/strict';
import { after, afterEach, before, describe, test } from 'node:test';
import { accessibleNames, accessibleNodes } from './support/accessibility.js';
import { startPageHarness } from './support/browser.js';
import { waitForStartup } from './support/page-ready.js';

const HELP = 'Usa la misma dirección donde abres IVRO en el navegador.';
const EMPTY_ADDRESS = 'Escribe la URL de tu IVRO.';

async function openReady(harness, bridge) {
  const page = await harness.openPage({ bridge });
  await waitForStartup(page);
  return page;
}

// The address entry, and how many alerts the page holds.
async function entryAndAlerts(page) {
  const nodes = await accessibleNodes(page);
  const [entry] = nodes.filter((node) => node.role === 'textbox');
  return {
    name: entry.name,
    description: entry.description,
    invalid: entry.properties.invalid ?? 'false',
    alerts: nodes.filter((node) => node.role === 'alert').length,
  };
}

describe('the page for screen readers', () => {
  let harness;
  before(async () => {
    harness = await startPageHarness();
  });
  afterEach(() => harness.closePages());
  after(() => harness.stop());

  const modes = [
    ['onboarding', ['Conectar', 'Abrir en el navegador']],
    ['settings', ['Guardar servidor', 'Abrir la URL en el navegador']],
  ];
  for (const [label, buttons] of modes) {
    test(`in the ${label} window the buttons are read without the arrow, which is still drawn`, async () => {
      const page = await openReady(harness, { label });
      assert.deepEqual(await accessibleNames(page, 'button'), buttons);
      const arrow = await page.$eval('#conectar span', (span) => {
        const box = span.getBoundingClientRect();
        return { text: span.textContent, drawn: box.width > 0 && box.height > 0 };
      });
      assert.deepEqual(arrow, { text: '↗', drawn: true });
    });
  }

  test('the entry is described by its help; a wrong address marks it invalid and is announced', async () => {
    const page = await openReady(harness, { label: 'onboarding', replies: { save_server: { hold: true } } });
    assert.deepEqual(await entryAndAlerts(page), {
      name: 'URL de tu instalación',
      description: HELP,
      invalid: 'false',
      alerts: 0,
    });

    await page.keyboard.press('Enter');
    await page.waitForSelector('#error:not([hidden])');
    assert.deepEqual(await entryAndAlerts(page), {
      name: 'URL de tu instalación',
      description: `${HELP} ${EMPTY_ADDRESS}`,
      invalid: 'true',
      alerts: 1,
    });

    // Put right, it is valid again and the message is gone.
    await page.keyboard.type('server.example');
    await page.keyboard.press('Enter');
    assert.deepEqual(await entryAndAlerts(page), {
      name: 'URL de tu instalación',
      description: HELP,
      invalid: 'false',
      alerts: 0,
    });
  });

  test('a save the program refuses is announced, without marking the address the page accepted', async () => {
    const message = 'No se pudo guardar la configuración: Permission denied (os error 13)';
    const page = await openReady(harness, { label: 'settings', replies: { save_server: { error: message } } });
    await page.keyboard.type('server.example');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#error:not([hidden])');
    assert.deepEqual(await entryAndAlerts(page), {
      name: 'URL de tu instalación',
      description: `${HELP} ${message}`,
      invalid: 'false',
      alerts: 1,
    });
  });
});
