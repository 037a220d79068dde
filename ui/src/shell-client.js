// Our client over the bridge the program injects into each of its pages (window.__ivroBridge).
// Outside the program there is no bridge: every call fails instead of the page breaking.

function bridge() {
  const found = globalThis.__ivroBridge;
  if (!found || typeof found.invoke !== 'function') {
    throw new Error('La página no se está mostrando dentro de IVRO Desktop.');
  }
  return found;
}

// Resolves with the command's value, rejects with its error value unchanged.
export function invoke(command, args = {}) {
  try {
    return Promise.resolve(bridge().invoke(command, args));
  } catch (error) {
    return Promise.reject(error);
  }
}

export function currentWindowLabel() {
  const { label } = bridge();
  if (typeof label !== 'string') throw new Error('La ventana no tiene etiqueta.');
  return label;
}
