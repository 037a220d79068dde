// The failure page is shown where the program's own origin cannot be reached (the window that shows the user's
// server), so the built document must carry everything it needs: its script, its style sheet, the fonts and the logo
// go inside it, and the separate files the bundler made for it are dropped from the output.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { fontBytes, fonts } from './fonts.js';

const logoPath = fileURLToPath(new URL('../public/ivro-logo.png', import.meta.url));

function dataUrl(type, bytes) {
  return `data:${type};base64,${Buffer.from(bytes).toString('base64')}`;
}

// Inside a <script> or <style> element only its own end tag can end it.
function guarded(text, element) {
  return text.replaceAll(new RegExp(`</(${element})`, 'gi'), '<\\/$1');
}

function take(bundle, fileName, htmlName) {
  const output = bundle[fileName];
  if (!output) throw new Error(`${htmlName} names ${fileName}, which the build did not produce`);
  if (output.type === 'chunk' && (output.imports.length > 0 || output.dynamicImports.length > 0)) {
    throw new Error(`${htmlName}: its script imports other chunks and cannot be inlined`);
  }
  delete bundle[fileName];
  return output.type === 'chunk' ? output.code : String(output.source);
}

function withFontsInlined(css) {
  return css.replace(/url\((['"]?)\/fonts\/([^'")]+)\1\)/g, (whole, _quote, name) => {
    const font = fonts.find((f) => f.name === name);
    if (!font) throw new Error(`the style sheet names an unknown font ${name}`);
    return `url(${dataUrl('font/woff2', fontBytes(font))})`;
  });
}

export function inlinePagePlugin(htmlName) {
  return {
    name: 'ivro-inline-page',
    enforce: 'post',
    apply: 'build',
    generateBundle(_options, bundle) {
      const page = bundle[htmlName];
      if (!page) throw new Error(`the build produced no ${htmlName}`);
      let html = String(page.source)
        .replace(/<script type="module"[^>]*\ssrc="\/([^"]+\.js)"[^>]*><\/script>/g, (_tag, file) =>
          `<script type="module">${guarded(take(bundle, file, htmlName), 'script')}</script>`)
        .replace(/<link rel="stylesheet"[^>]*\shref="\/([^"]+\.css)"[^>]*>/g, (_tag, file) =>
          `<style>${guarded(withFontsInlined(take(bundle, file, htmlName)), 'style')}</style>`)
        .replaceAll('src="/ivro-logo.png"', `src="${dataUrl('image/png', readFileSync(logoPath))}"`);
      const leftover = html.match(/(?:src|href)="\/[^"]*"/);
      if (leftover) throw new Error(`${htmlName} still refers to ${leftover[0]}`);
      page.source = html;
    },
  };
}
