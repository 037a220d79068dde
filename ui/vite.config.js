import { createLogger, defineConfig } from 'vite';
import { fileURLToPath } from 'node:url';
import { identityPlugin } from './build/identity.js';
import { fonts, fontsPlugin } from './build/fonts.js';
import { inlinePagePlugin } from './build/inline-page.js';
import { pageOutputDir } from './build/output-dir.js';

// The style sheet names the fonts by the paths the fonts plugin writes; the bundler cannot see those files and would
// warn that it leaves the references as they are, which is exactly what we want.
const logger = createLogger();
const fontPaths = fonts.map((font) => `/fonts/${font.name}`);
const warnOnce = logger.warnOnce;
logger.warnOnce = (message, options) => {
  if (fontPaths.some((path) => message.startsWith(`${path} referenced in`))) return;
  warnOnce(message, options);
};

export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  base: '/',
  customLogger: logger,
  plugins: [identityPlugin(), fontsPlugin(), inlinePagePlugin('failure.html')],
  server: { port: 1420, strictPort: true },
  build: {
    outDir: pageOutputDir,
    emptyOutDir: true,
    assetsDir: 'assets',
    // The page is one module script with no dynamic imports; the preload polyfill would be dead weight.
    modulePreload: { polyfill: false },
    rollupOptions: {
      // The server address page, and the page the program shows when the server cannot be shown.
      input: {
        index: fileURLToPath(new URL('index.html', import.meta.url)),
        failure: fileURLToPath(new URL('failure.html', import.meta.url)),
      },
    },
  },
});
