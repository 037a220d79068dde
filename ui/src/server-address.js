// The page checks the address itself, with the program's rules and words, so the user gets an answer before any
// command runs; the program checks again when it receives the address.
import { exampleServerUrl } from 'virtual:ivro-identity';

export const EMPTY_ADDRESS_MESSAGE = 'Escribe la URL de tu IVRO.';
export const INVALID_ADDRESS_MESSAGE = `La URL no es válida. Ejemplo: ${exampleServerUrl}`;

// Unicode White_Space, as the program trims; String.prototype.trim differs (it takes U+FEFF, keeps U+0085).
const WHITE_SPACE = '\\t\\n\\v\\f\\r \\u0085\\u00a0\\u1680\\u2000-\\u200a\\u2028\\u2029\\u202f\\u205f\\u3000';
const SURROUNDING_WHITE_SPACE = new RegExp(`^[${WHITE_SPACE}]+|[${WHITE_SPACE}]+$`, 'g');
const WEB_SCHEME = /^https?:\/\//i;

// Returns { ok: true, url } with the normalised address, or { ok: false, message } with the text to show.
export function normalizeServerUrl(typed) {
  const trimmed = typed.replace(SURROUNDING_WHITE_SPACE, '');
  if (trimmed === '') return { ok: false, message: EMPTY_ADDRESS_MESSAGE };
  const withScheme = WEB_SCHEME.test(trimmed) ? trimmed : `https://${trimmed}`;
  let parsed;
  try {
    parsed = new URL(withScheme);
  } catch {
    return { ok: false, message: INVALID_ADDRESS_MESSAGE };
  }
  return { ok: true, url: parsed.origin + parsed.pathname.replace(/\/+$/, '') };
}
