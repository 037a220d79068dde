// The page must answer every shared address case exactly as the program's normalize_server_url does.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { startPageHarness } from './support/browser.js';
import { bridgeCalls } from './support/fake-bridge.js';
import { waitForStartup } from './support/page-ready.js';
import { repoDir } from './support/paths.js';

const { cases } = JSON.parse(readFileSync(join(repoDir, 'tests', 'data', 'server_address_cases.json'), 'utf8'));
const { exampleServerUrl } = JSON.parse(readFileSync(join(repoDir, 'manifest', 'app.json'), 'utf8'));
const MESSAGES = {
  empty: 'Escribe la URL de tu IVRO.',
  invalid: `La URL no es válida. Ejemplo: ${exampleServerUrl}`,
};
// Every save is refused with this, so the button comes back for the next case.
const REFUSAL = 'refused by the test bridge';

let harness;
let page;
before(async () => {
  harness = await startPageHarness();
  page = await harness.openPage({ bridge: { label: 'onboarding', replies: { save_server: { error: REFUSAL } } } });
  await waitForStartup(page);
});
after(() => harness.stop());

async function submitTyped(input) {
  const callsBefore = (await bridgeCalls(page)).length;
  await page.fill('#url', input);
  await page.press('#url', 'Enter');
  await page.waitForSelector('#error:not([hidden])');
  const calls = (await bridgeCalls(page)).slice(callsBefore);
  return { calls, shown: await page.textContent('#error') };
}

assert.ok(cases.length > 0, 'the shared table holds cases');
for (const { input, address, error, note } of cases) {
  test(`${JSON.stringify(input)} → ${address ?? error}${note ? ` (${note})` : ''}`, async () => {
    const { calls, shown } = await submitTyped(input);
    if (address !== undefined) {
      assert.deepEqual(calls, [{ command: 'save_server', args: { url: address } }]);
      assert.equal(shown, REFUSAL);
    } else {
      assert.deepEqual(calls, []);
      assert.equal(shown, MESSAGES[error]);
    }
  });
}
