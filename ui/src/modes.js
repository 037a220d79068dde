// One document serves two windows; the window's label picks which words it shows.

const ONBOARDING = {
  savingText: 'Conectando…',
};

const CHANGE_SERVER = {
  titleMarkup: 'Cambiar <em>servidor.</em>',
  subtitleText: 'Actualiza la dirección de tu instalación. La sesión se abrirá en la nueva URL.',
  primaryMarkup: 'Guardar servidor <span aria-hidden="true">↗</span>',
  secondaryText: 'Abrir la URL en el navegador',
  savingText: 'Guardando…',
};

export function modeForLabel(label) {
  return label === 'settings' ? CHANGE_SERVER : ONBOARDING;
}

// The document already carries the onboarding words; only change-server mode rewrites them.
export function applyMode(mode, elements) {
  if (mode !== CHANGE_SERVER) return;
  elements.title.innerHTML = mode.titleMarkup;
  elements.subtitle.textContent = mode.subtitleText;
  elements.primary.innerHTML = mode.primaryMarkup;
  elements.secondary.textContent = mode.secondaryText;
}
