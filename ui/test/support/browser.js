// Debian's Chromium, driven by Playwright's core library; no browser is ever downloaded. Playwright gives each
// launch a fresh temporary profile.
import { chromium } from 'playwright-core';
import { ensureBuiltPage } from './dist.js';
import { distDir } from './paths.js';
import { addFakeBridge } from './fake-bridge.js';
import { serveDirectory } from './static-server.js';

const CHROMIUM_FLAGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

// Starts the browser and a server for the built page. openPage loads the page at 540 × 700 (the program's window size);
// with `bridge` ({ label, replies }, see fake-bridge.js) it runs as inside the program, without it as in a plain browser.
// openDocument shows a document given as text at 1280 × 820 (the main window's size).
export async function startPageHarness() {
  ensureBuiltPage();
  const server = await serveDirectory(distDir);
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: CHROMIUM_FLAGS });
  const contexts = [];

  async function openPage({ bridge, viewport = { width: 540, height: 700 } } = {}) {
    const context = await browser.newContext({ viewport });
    contexts.push(context);
    const page = await context.newPage();
    const pageErrors = [];
    page.on('pageerror', (error) => pageErrors.push(error));
    if (bridge) await addFakeBridge(page, bridge);
    await page.goto(`${server.url}/index.html`);
    page.pageErrors = pageErrors;
    return page;
  }

  // A document given as text, with no address of its own behind it (as the program shows its failure page).
  async function openDocument(html, { viewport = { width: 1280, height: 820 } } = {}) {
    const context = await browser.newContext({ viewport });
    contexts.push(context);
    const page = await context.newPage();
    const pageErrors = [];
    page.on('pageerror', (error) => pageErrors.push(error));
    const requests = [];
    page.on('request', (request) => requests.push(request.url()));
    await page.setContent(html);
    page.pageErrors = pageErrors;
    page.requests = requests;
    return page;
  }

  async function closePages() {
    await Promise.all(contexts.splice(0).map((context) => context.close()));
  }

  async function stop() {
    await closePages();
    await browser.close();
    await server.close();
  }

  return { openPage, openDocument, closePages, stop };
}
