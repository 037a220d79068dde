// The page the program shows in the server's window when the server cannot be shown, as the program shows it: the
// built document with the failure in its slot, at no address of its own.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, afterEach, before, describe, test } from 'node:test';
import { startPageHarness } from './support/browser.js';
import { accessibleNames } from './support/accessibility.js';
import { failureDocument } from './support/failure-document.js';
import { TOKEN, failureMessages, withFakeFailureChannel } from './support/fake-failure-channel.js';
import { outputDir } from './support/paths.js';

const SERVER = 'https://ivro.example.test/base';

const KINDS = [
  {
    kind: 'no-connection',
    kicker: 'SIN CONEXIÓN',
    title: 'No se puede conectar con el <em>servidor</em>',
    subtitle:
      'El servidor no responde. Comprueba tu conexión a internet y que el servidor esté en marcha, y vuelve a intentarlo.',
  },
  {
    kind: 'not-found',
    kicker: 'SIN CONEXIÓN',
    title: 'No se encuentra el <em>servidor</em>',
    subtitle:
      'Ningún servidor responde a este nombre. Revisa la dirección y tu conexión a internet, y vuelve a intentarlo.',
  },
  {
    kind: 'certificate',
    kicker: 'CONEXIÓN NO SEGURA',
    title: 'El certificado del servidor no es <em>válido</em>',
    subtitle:
      'IVRO no abre esta dirección porque la conexión no sería segura. Avisa a quien administra el servidor para que lo corrija.',
    detail: 'El certificado de ivro.example.test ha caducado.',
  },
  {
    kind: 'stopped',
    kicker: 'PÁGINA DETENIDA',
    title: 'La página se ha <em>detenido</em>',
    subtitle: 'La página de tu IVRO dejó de funcionar de forma inesperada. Vuelve a cargarla para seguir.',
  },
  {
    kind: 'plain-http',
    kicker: 'CONEXIÓN NO SEGURA',
    title: 'El servidor no usa una conexión <em>segura</em> (https)',
    subtitle:
      'El servidor responde, pero sin cifrar la conexión. Usa su dirección http solo si confías en la red que te une a él, o pide a quien lo administra que active https.',
    offer: 'Usar http://ivro.example.test:443/base',
  },
];

const PLAIN_HTTP = 'http://ivro.example.test:443/base';

function failure(fields) {
  return {
    kind: 'no-connection',
    address: `${SERVER}/inicio`,
    retry: SERVER,
    plainHttp: '',
    host: '',
    problems: [],
    token: TOKEN,
    ...fields,
  };
}

function shown(page) {
  return page.evaluate(() => {
    const detail = document.getElementById('detalle');
    const error = document.getElementById('error');
    const retry = document.getElementById('reintentar');
    return {
      kicker: document.getElementById('aviso').textContent,
      title: document.getElementById('titulo').innerHTML,
      subtitle: document.getElementById('subtitulo').textContent,
      address: document.getElementById('direccion').textContent,
      detail: detail.hidden ? null : detail.textContent,
      error: error.hidden ? null : error.textContent,
      buttons: [...document.querySelectorAll('button:not([hidden])')].map((button) => button.textContent),
      retryDisabled: retry.disabled,
      focused: document.activeElement?.id ?? null,
    };
  });
}

async function openFailure(harness, fields, replies) {
  return harness.openDocument(withFakeFailureChannel(failureDocument(failure(fields)), replies));
}

describe('failure page', () => {
  let harness;
  before(async () => {
    harness = await startPageHarness();
    mkdirSync(outputDir, { recursive: true });
  });
  afterEach(() => harness.closePages());
  after(() => harness.stop());

  test('each failure shows its words, the address, a focused Reintentar and Cambiar servidor…', async () => {
    for (const expected of KINDS) {
      const page = await harness.openDocument(
        failureDocument(
          failure({ kind: expected.kind, host: 'ivro.example.test', problems: ['expired'], plainHttp: PLAIN_HTTP }),
        ),
      );
      assert.deepEqual(await shown(page), {
        kicker: expected.kicker,
        title: expected.title,
        subtitle: expected.subtitle,
        address: `${SERVER}/inicio`,
        detail: expected.detail ?? null,
        error: null,
        buttons: ['Reintentar ↻', ...(expected.offer ? [expected.offer] : []), 'Cambiar servidor…'],
        retryDisabled: false,
        focused: 'reintentar',
      });
      // A screen reader reads the buttons without their decorative arrow.
      assert.deepEqual(
        await accessibleNames(page, 'button'),
        ['Reintentar', ...(expected.offer ? [expected.offer] : []), 'Cambiar servidor…'],
      );
      assert.deepEqual(page.pageErrors, []);
      await page.evaluate(() => document.fonts.ready);
      await page.screenshot({ path: join(outputDir, `failure-${expected.kind}.png`) });
    }
  });

  test('a certificate names its host and each of its problems', async () => {
    const cases = [
      [['unknown-authority'], 'ivro.example.test', 'El certificado de ivro.example.test no lo firma una autoridad de confianza.'],
      [['unknown-authority', 'wrong-host'], '127.0.0.1', 'El certificado de 127.0.0.1 no lo firma una autoridad de confianza y no es para este nombre de servidor.'],
      [['not-yet-valid', 'revoked', 'insecure'], 'a.test', 'El certificado de a.test todavía no es válido, ha sido revocado y usa un cifrado inseguro.'],
      [['unverifiable'], 'a.test', 'El certificado de a.test no se ha podido comprobar.'],
      [['something-new'], 'a.test', 'El certificado de a.test no se ha podido comprobar.'],
      [[], '', 'El certificado no se ha podido comprobar.'],
    ];
    for (const [problems, host, detail] of cases) {
      const page = await harness.openDocument(failureDocument(failure({ kind: 'certificate', host, problems })));
      assert.equal((await shown(page)).detail, detail, problems.join());
    }
  });

  test('markup in the address is shown as text', async () => {
    const address = 'http://x.test/<img src=x onerror="document.title=`tomado`"></script><b>negrita</b>';
    const page = await harness.openDocument(failureDocument(failure({ address, host: '<i>h</i>', kind: 'certificate' })));
    const texts = await shown(page);
    assert.equal(texts.address, address);
    assert.equal(texts.detail, 'El certificado de <i>h</i> no se ha podido comprobar.');
    assert.equal(await page.evaluate(() => document.querySelectorAll('.card img, .card b, .card i').length), 0);
    assert.notEqual(await page.title(), 'tomado');
  });

  test('Reintentar loads the address the program gave it', async () => {
    const retry = `${SERVER}/pedidos?id=7`;
    const page = await harness.openDocument(failureDocument(failure({ address: retry, retry })));
    await page.route(`${SERVER}**`, (route) => route.fulfill({ contentType: 'text/html', body: '<p>servidor</p>' }));
    await Promise.all([page.waitForURL(retry), page.keyboard.press('Enter')]);
    assert.equal(await page.textContent('p'), 'servidor');
  });

  test('Reintentar never loads what is not a web address', async () => {
    for (const retry of ['javascript:document.title="tomado"', 'file:///etc/passwd', 'ivro://localhost/', '', 7]) {
      const page = await harness.openDocument(failureDocument(failure({ retry })));
      const texts = await shown(page);
      assert.equal(texts.retryDisabled, true, String(retry));
      await page.$eval('#reintentar', (button) => button.click());
      assert.equal(page.url(), 'about:blank', String(retry));
      assert.notEqual(await page.title(), 'tomado');
    }
  });

  test('Usar http://… asks the program, with the page\'s token, to save the offered address', async () => {
    const page = await openFailure(harness, { kind: 'plain-http', plainHttp: PLAIN_HTTP }, { save_server: { hold: true } });
    await page.click('#usar-http');
    assert.deepEqual(await failureMessages(page), [
      { token: TOKEN, call: { command: 'save_server', args: { url: PLAIN_HTTP } } },
    ]);
    // Pressed once: it waits for the program's answer.
    assert.equal(await page.$eval('#usar-http', (button) => button.disabled), true);

    const message = 'No se pudo guardar la configuración: Permission denied (os error 13) <b>x</b>';
    await page.evaluate((error) => window.__settleHeld('save_server', { error }), message);
    await page.waitForSelector('#error:not([hidden])');
    assert.equal((await shown(page)).error, message);
    assert.equal(await page.locator('#error b').count(), 0, 'the message is text, never markup');
    // Announced: the shown message is the page's one alert.
    assert.equal((await accessibleNames(page, 'alert')).length, 1);
    assert.equal(await page.$eval('#usar-http', (button) => button.disabled), false);
  });

  test('Cambiar servidor… asks the program to open the settings window', async () => {
    const page = await openFailure(harness, {});
    await page.click('#cambiar');
    await page.waitForFunction(() => window.__failureMessages.length === 1);
    assert.deepEqual(await failureMessages(page), [{ token: TOKEN, call: { command: 'open_settings', args: {} } }]);
    assert.equal((await shown(page)).error, null);
  });

  test('outside the program, or without a token, the buttons say they could not do it', async () => {
    const pages = [
      [await harness.openDocument(failureDocument(failure({ kind: 'plain-http', plainHttp: PLAIN_HTTP }))), false],
      [await openFailure(harness, { kind: 'plain-http', plainHttp: PLAIN_HTTP, token: '' }), true],
    ];
    for (const [page, channel] of pages) {
      await page.click('#cambiar');
      await page.waitForSelector('#error:not([hidden])');
      assert.equal((await shown(page)).error, 'No se pudo abrir «Cambiar servidor…».');
      await page.click('#usar-http');
      await page.waitForFunction(() => document.getElementById('error').textContent.startsWith('No se pudo guardar'));
      assert.equal((await shown(page)).error, 'No se pudo guardar la dirección.');
      if (channel) assert.deepEqual(await failureMessages(page), []);
    }
  });

  test('only a plain http failure offers an address, and only an http one', async () => {
    const offers = [
      [{ kind: 'plain-http', plainHttp: 'http://127.0.0.1:4873' }, 'Usar http://127.0.0.1:4873'],
      [{ kind: 'plain-http', plainHttp: 'https://127.0.0.1:4873' }, null],
      [{ kind: 'plain-http', plainHttp: 'javascript:alert(1)//http:' }, null],
      [{ kind: 'plain-http', plainHttp: '' }, null],
      [{ kind: 'no-connection', plainHttp: 'http://127.0.0.1:4873' }, null],
      [{ kind: 'certificate', plainHttp: 'http://127.0.0.1:4873' }, null],
    ];
    for (const [fields, offer] of offers) {
      const page = await openFailure(harness, fields);
      const buttons = (await shown(page)).buttons;
      assert.deepEqual(buttons, ['Reintentar ↻', ...(offer ? [offer] : []), 'Cambiar servidor…'], JSON.stringify(fields));
      await page.$eval('#usar-http', (button) => button.click());
      if (!offer) assert.deepEqual(await failureMessages(page), [], JSON.stringify(fields));
    }
  });

  test('a page given no failure, or one it cannot read, still says the server cannot be reached', async () => {
    for (const html of [failureDocument(null), failureDocument('x').replace('"x"', '{"kind":')]) {
      const page = await harness.openDocument(html);
      const texts = await shown(page);
      assert.equal(texts.title, KINDS[0].title);
      assert.equal(texts.address, '');
      assert.equal(texts.retryDisabled, true);
      assert.deepEqual(texts.buttons, ['Reintentar ↻', 'Cambiar servidor…']);
    }
  });

  test('the page loads everything from inside itself, with the look of the server address page', async () => {
    const page = await harness.openDocument(failureDocument(failure({})));
    await page.evaluate(() => document.fonts.ready);
    assert.deepEqual(page.requests.filter((url) => !url.startsWith('data:')), []);
    const fonts = await page.evaluate(() =>
      [...document.fonts].filter((font) => font.status === 'loaded').map((font) => font.family).sort(),
    );
    assert.deepEqual(fonts, ['Archivo', 'Instrument Serif', 'Inter', 'Sora']);
    const look = await page.evaluate(() => {
      const style = (selector, name) => getComputedStyle(document.querySelector(selector)).getPropertyValue(name);
      return {
        background: style('body', 'background-color'),
        title: [style('h1', 'font-family'), style('h1', 'font-size'), style('h1', 'font-weight')],
        emphasis: [style('h1 em', 'font-family'), style('h1 em', 'color')],
        button: style('#reintentar', 'background-color'),
        logo: document.querySelector('.brand-logo').naturalWidth,
      };
    });
    assert.deepEqual(look, {
      background: 'rgb(17, 16, 20)',
      title: ['Archivo, sans-serif', '46px', '800'],
      emphasis: ['"Instrument Serif", Georgia, serif', 'rgb(255, 107, 61)'],
      button: 'rgb(255, 107, 61)',
      logo: 270,
    });
  });
});
