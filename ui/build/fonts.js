// The four web fonts come from npm's self-hosted font packages; the page asks for them under /fonts/ by fixed names,
// so the build copies them there instead of letting the bundler hash them.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);

export const fonts = [
  { name: 'inter-latin-normal.woff2', from: '@fontsource-variable/inter/files/inter-latin-opsz-normal.woff2' },
  { name: 'sora-latin-normal.woff2', from: '@fontsource-variable/sora/files/sora-latin-wght-normal.woff2' },
  { name: 'archivo-latin-normal.woff2', from: '@fontsource-variable/archivo/files/archivo-latin-wdth-normal.woff2' },
  {
    name: 'instrumentserif-latin-italic.woff2',
    from: '@fontsource/instrument-serif/files/instrument-serif-latin-400-italic.woff2',
  },
];

export function fontBytes(font) {
  return readFileSync(require.resolve(font.from));
}

export function fontsPlugin() {
  return {
    name: 'ivro-fonts',
    configureServer(server) {
      server.middlewares.use((request, response, next) => {
        const font = fonts.find((f) => request.url === `/fonts/${f.name}`);
        if (!font) return next();
        response.setHeader('Content-Type', 'font/woff2');
        response.end(fontBytes(font));
      });
    },
    generateBundle() {
      for (const font of fonts) {
        this.emitFile({ type: 'asset', fileName: `fonts/${font.name}`, source: fontBytes(font) });
      }
    },
  };
}
