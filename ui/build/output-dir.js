// The one folder the page build writes and the page's tests read: the program's build names its own in IVRO_PAGE_DIR
// (one per preset, inside that preset's build folder); a build by hand without it writes ui/dist.
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const pageOutputDir = process.env.IVRO_PAGE_DIR
  ? resolve(process.env.IVRO_PAGE_DIR)
  : fileURLToPath(new URL('../dist', import.meta.url));
