import { fileURLToPath } from 'node:url';

// The built page: the folder the program's build passes in IVRO_PAGE_DIR, as the page build itself reads it.
export { pageOutputDir as distDir } from '../../build/output-dir.js';

export const uiDir = fileURLToPath(new URL('../..', import.meta.url));
export const repoDir = fileURLToPath(new URL('../../..', import.meta.url));
export const outputDir = fileURLToPath(new URL('../../../test-output/page', import.meta.url));
