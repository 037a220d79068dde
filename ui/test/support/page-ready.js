// The page is ready once its start-up has asked for the stored address and handed the focus to the input.
export async function waitForStartup(page) {
  await page.waitForFunction(() => document.activeElement?.id === 'url');
}

export function pageTexts(page) {
  return page.evaluate(() => ({
    title: document.getElementById('titulo').innerHTML,
    subtitle: document.getElementById('subtitulo').textContent,
    primary: document.getElementById('conectar').innerHTML,
    primaryDisabled: document.getElementById('conectar').disabled,
    secondary: document.getElementById('navegador').textContent,
    input: document.getElementById('url').value,
    error: document.getElementById('error').textContent,
    errorHidden: document.getElementById('error').hidden,
  }));
}
