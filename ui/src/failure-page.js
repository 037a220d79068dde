// The page the program shows in the server's window when the server cannot be shown. The program writes what
// happened into the #failure element as JSON; everything in it is shown as plain text, never as markup.
// It shares no module with the server address page: the build inlines its one script into the document.
import { callProgram } from './failure-channel.js';

const USE_FAILED_MESSAGE = 'No se pudo guardar la dirección.';
const CHANGE_FAILED_MESSAGE = 'No se pudo abrir «Cambiar servidor…».';

const KINDS = {
  'no-connection': {
    kicker: 'SIN CONEXIÓN',
    titleMarkup: 'No se puede conectar con el <em>servidor</em>',
    subtitle:
      'El servidor no responde. Comprueba tu conexión a internet y que el servidor esté en marcha, y vuelve a intentarlo.',
  },
  'not-found': {
    kicker: 'SIN CONEXIÓN',
    titleMarkup: 'No se encuentra el <em>servidor</em>',
    subtitle:
      'Ningún servidor responde a este nombre. Revisa la dirección y tu conexión a internet, y vuelve a intentarlo.',
  },
  certificate: {
    kicker: 'CONEXIÓN NO SEGURA',
    titleMarkup: 'El certificado del servidor no es <em>válido</em>',
    subtitle:
      'IVRO no abre esta dirección porque la conexión no sería segura. Avisa a quien administra el servidor para que lo corrija.',
  },
  stopped: {
    kicker: 'PÁGINA DETENIDA',
    titleMarkup: 'La página se ha <em>detenido</em>',
    subtitle: 'La página de tu IVRO dejó de funcionar de forma inesperada. Vuelve a cargarla para seguir.',
  },
  'plain-http': {
    kicker: 'CONEXIÓN NO SEGURA',
    titleMarkup: 'El servidor no usa una conexión <em>segura</em> (https)',
    subtitle:
      'El servidor responde, pero sin cifrar la conexión. Usa su dirección http solo si confías en la red que te une a él, o pide a quien lo administra que active https.',
  },
};

const PROBLEMS = {
  'unknown-authority': 'no lo firma una autoridad de confianza',
  'wrong-host': 'no es para este nombre de servidor',
  'not-yet-valid': 'todavía no es válido',
  expired: 'ha caducado',
  revoked: 'ha sido revocado',
  insecure: 'usa un cifrado inseguro',
  unverifiable: 'no se ha podido comprobar',
};

function readFailure(doc) {
  try {
    const failure = JSON.parse(doc.getElementById('failure').textContent);
    return failure !== null && typeof failure === 'object' ? failure : {};
  } catch {
    return {};
  }
}

function text(value) {
  return typeof value === 'string' ? value : '';
}

// "a", "a y b", "a, b y c".
function listed(parts) {
  return parts.length < 2 ? parts.join('') : `${parts.slice(0, -1).join(', ')} y ${parts.at(-1)}`;
}

export function certificateDetail(host, problems) {
  const known = (Array.isArray(problems) ? problems : []).map((problem) => PROBLEMS[problem]).filter(Boolean);
  const said = known.length > 0 ? known : [PROBLEMS.unverifiable];
  return host === '' ? `El certificado ${listed(said)}.` : `El certificado de ${host} ${listed(said)}.`;
}

// Only a web address is ever loaded or offered from here, whatever the page was given.
function protocolOf(address) {
  try {
    return new URL(address).protocol;
  } catch {
    return null;
  }
}

function isWebAddress(address) {
  const protocol = protocolOf(address);
  return protocol === 'http:' || protocol === 'https:';
}

// Runs the program's command for a button, which waits disabled meanwhile; on success the program moves the window
// on, on failure the page says why (the program's own words when it gave any, as text) and the button can be pressed
// again.
async function callFromButton(button, errorBox, call, fallback) {
  errorBox.hidden = true;
  button.disabled = true;
  try {
    await call();
  } catch (reason) {
    errorBox.textContent = typeof reason === 'string' && reason !== '' ? reason : fallback;
    errorBox.hidden = false;
  }
  button.disabled = false;
}

export function startFailurePage(doc) {
  const failure = readFailure(doc);
  const kind = KINDS[failure.kind] ?? KINDS['no-connection'];
  doc.getElementById('aviso').textContent = kind.kicker;
  doc.getElementById('titulo').innerHTML = kind.titleMarkup;
  doc.getElementById('subtitulo').textContent = kind.subtitle;
  doc.getElementById('direccion').textContent = text(failure.address);

  const detail = doc.getElementById('detalle');
  if (kind === KINDS.certificate) {
    detail.textContent = certificateDetail(text(failure.host), failure.problems);
    detail.hidden = false;
  }

  const token = text(failure.token);
  const errorBox = doc.getElementById('error');

  const retry = doc.getElementById('reintentar');
  const retryAddress = text(failure.retry);
  retry.disabled = !isWebAddress(retryAddress);
  retry.addEventListener('click', () => {
    if (isWebAddress(retryAddress)) doc.defaultView.location.replace(retryAddress);
  });

  // Offered, never taken: only the user's click stores the http address.
  const useHttp = doc.getElementById('usar-http');
  const httpAddress = text(failure.plainHttp);
  if (kind === KINDS['plain-http'] && protocolOf(httpAddress) === 'http:') {
    useHttp.textContent = `Usar ${httpAddress}`;
    useHttp.hidden = false;
    useHttp.addEventListener('click', () =>
      callFromButton(useHttp, errorBox, () => callProgram(token, 'save_server', { url: httpAddress }), USE_FAILED_MESSAGE),
    );
  }

  const change = doc.getElementById('cambiar');
  change.addEventListener('click', () =>
    callFromButton(change, errorBox, () => callProgram(token, 'open_settings'), CHANGE_FAILED_MESSAGE),
  );
}
