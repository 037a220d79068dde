import { fileURLToPath } from 'node:url';

export const uiDir = fileURLToPath(new URL('../..', import.meta.url));
export const repoDir = fileURLToPath(new URL('../../..', import.meta.url));
export const distDir = fileURLToPath(new URL('../../../dist', import.meta.url));
export const outputDir = fileURLToPath(new URL('../../../test-output/page', import.meta.url));
