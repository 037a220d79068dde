import { currentWindowLabel, invoke } from './shell-client.js';
import { normalizeServerUrl } from './server-address.js';
import { applyMode, modeForLabel } from './modes.js';
import { hideError, showError } from './error-box.js';

const SAVE_FAILED_MESSAGE = 'No se pudo conectar.';
const BROWSER_FAILED_MESSAGE = 'No se pudo abrir el navegador.';

function findElements(doc) {
  return {
    title: doc.getElementById('titulo'),
    subtitle: doc.getElementById('subtitulo'),
    form: doc.getElementById('form'),
    input: doc.getElementById('url'),
    error: doc.getElementById('error'),
    primary: doc.getElementById('conectar'),
    secondary: doc.getElementById('navegador'),
  };
}

function windowLabelOrOnboarding() {
  try {
    return currentWindowLabel();
  } catch {
    return 'onboarding';
  }
}

// The program rejects with its message as a string; anything else still has to give the user words.
function saveFailureText(reason) {
  if (typeof reason === 'string' && reason !== '') return reason;
  if (reason instanceof Error && reason.message !== '') return reason.message;
  return SAVE_FAILED_MESSAGE;
}

// Checks the typed address; on failure tells the user and sends them back to the input, which a screen reader then
// reads as invalid, with the message after its help. Only this check says so: the browser's own idea of a URL
// (the input's type) would take every address typed without a scheme for a wrong one.
function typedAddress(elements) {
  hideError(elements.error);
  elements.input.setAttribute('aria-invalid', 'false');
  const result = normalizeServerUrl(elements.input.value);
  if (!result.ok) {
    showError(elements.error, result.message);
    elements.input.setAttribute('aria-invalid', 'true');
    elements.input.focus();
    return null;
  }
  return result.url;
}

async function prefillStoredAddress(input) {
  try {
    const stored = await invoke('get_server', {});
    if (typeof stored === 'string' && stored !== '') input.value = stored;
  } catch {
    // Nothing stored or nothing readable: the user simply types an address.
  }
  input.focus();
  input.select();
}

async function save(elements, mode, url) {
  const { primary } = elements;
  const previousMarkup = primary.innerHTML;
  // Disabling the form's only submit button also stops Enter from submitting again while the save runs.
  primary.disabled = true;
  primary.textContent = mode.savingText;
  try {
    await invoke('save_server', { url });
    // On success the program closes this window; the button stays in its progress state until then.
  } catch (reason) {
    showError(elements.error, saveFailureText(reason));
    primary.innerHTML = previousMarkup;
    primary.disabled = false;
  }
}

async function openInBrowser(elements, url) {
  try {
    await invoke('open_external', { url });
  } catch {
    showError(elements.error, BROWSER_FAILED_MESSAGE);
  }
}

export function startPage(doc) {
  const elements = findElements(doc);
  const mode = modeForLabel(windowLabelOrOnboarding());
  applyMode(mode, elements);

  elements.form.addEventListener('submit', (event) => {
    event.preventDefault();
    const url = typedAddress(elements);
    if (url !== null) save(elements, mode, url);
  });
  elements.secondary.addEventListener('click', () => {
    const url = typedAddress(elements);
    if (url !== null) openInBrowser(elements, url);
  });

  return prefillStoredAddress(elements.input);
}
