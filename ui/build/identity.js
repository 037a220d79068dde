// The page shows the program's version and example address; both come from the manifest the C++ build reads,
// so the two can never disagree.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const manifestPath = fileURLToPath(new URL('../../manifest/app.json', import.meta.url));
const virtualId = 'virtual:ivro-identity';
const resolvedVirtualId = `\0${virtualId}`;

function readIdentity() {
  const manifest = JSON.parse(readFileSync(manifestPath, 'utf8'));
  for (const key of ['version', 'exampleServerUrl']) {
    if (typeof manifest[key] !== 'string' || manifest[key] === '') {
      throw new Error(`${manifestPath}: "${key}" must be a non-empty string`);
    }
  }
  return { version: manifest.version, exampleServerUrl: manifest.exampleServerUrl };
}

function escapeHtml(text) {
  return text.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

// index.html names the values as %IVRO_VERSION% and %IVRO_EXAMPLE_SERVER_URL%; scripts import the example
// address from 'virtual:ivro-identity'.
export function identityPlugin() {
  return {
    name: 'ivro-identity',
    configureServer(server) {
      server.watcher.add(manifestPath);
    },
    resolveId(id) {
      return id === virtualId ? resolvedVirtualId : null;
    },
    load(id) {
      if (id !== resolvedVirtualId) return null;
      this.addWatchFile(manifestPath);
      const { exampleServerUrl } = readIdentity();
      return `export const exampleServerUrl = ${JSON.stringify(exampleServerUrl)};\n`;
    },
    transformIndexHtml(html) {
      const { version, exampleServerUrl } = readIdentity();
      const filled = html
        .replaceAll('%IVRO_VERSION%', escapeHtml(version))
        .replaceAll('%IVRO_EXAMPLE_SERVER_URL%', escapeHtml(exampleServerUrl));
      const leftover = filled.match(/%IVRO_[A-Z_]+%/);
      if (leftover) throw new Error(`index.html names an unknown value ${leftover[0]}`);
      return filled;
    },
  };
}
