// The failure page as the program shows it: the built document with the failure written into its slot as JSON.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { ensureBuiltPage } from './dist.js';
import { distDir } from './paths.js';

// The program looks for exactly this text (src/shell/load_failure.hpp).
export const FAILURE_SLOT = '<script id="failure" type="application/json"></script>';

export function failureDocument(failure) {
  ensureBuiltPage();
  const html = readFileSync(join(distDir, 'failure.html'), 'utf8');
  const json = JSON.stringify(failure).replaceAll('<', '\\u003c');
  return html.replace(FAILURE_SLOT, () => FAILURE_SLOT.replace('></script>', `>${json}</script>`));
}
