// The page the program shows in the server's window when the server cannot be shown. The program writes what
// happened into the #failure element as JSON; everything in it is shown as plain text, never as markup.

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

// Only a web address is ever loaded from here, whatever the page was given.
function isWebAddress(address) {
  try {
    const { protocol } = new URL(address);
    return protocol === 'http:' || protocol === 'https:';
  } catch {
    return false;
  }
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

  const retry = doc.getElementById('reintentar');
  const server = text(failure.server);
  retry.disabled = !isWebAddress(server);
  retry.addEventListener('click', () => {
    if (isWebAddress(server)) doc.defaultView.location.replace(server);
  });
}
