// Our client over the bridge the program injects into each of its pages (window.__ivroBridge).

// Raised outside the program, where there is no bridge. It carries no text: what the user reads about a failed
// call is the page's choice, and the program's own messages are the only ones that come from here.
export class BridgeUnavailable extends Error {
  constructor() {
    super('');
    this.name = 'BridgeUnavailable';
  }
}

function bridge() {
  const found = globalThis.__ivroBridge;
  if (!found || typeof found.invoke !== 'function') throw new BridgeUnavailable();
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
  if (typeof label !== 'string') throw new BridgeUnavailable();
  return label;
}
