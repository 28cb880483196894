// What every browser test of the page shares: the site served on 127.0.0.1 by the project's own
// server, Debian's Chromium driven by playwright-core, and the window descriptions read through
// tools/ui_layout.py, the same reader the page's generator uses.
import { spawn, execFileSync } from 'node:child_process';
import { accessSync, constants } from 'node:fs';
import { createInterface } from 'node:readline';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { before, after } from 'node:test';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = process.env.SANDREL_ROOT ?? path.resolve(here, '../..');
export const site = process.env.SANDREL_SITE ?? path.join(root, 'build-web/site');

// Chromium from PATH: playwright-core downloads no browser of its own.
export function chromiumPath() {
  for (const folder of (process.env.PATH ?? '').split(':')) {
    const candidate = path.join(folder || '.', 'chromium');
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {
      // not here
    }
  }
  throw new Error('chromium is not on PATH (Debian package chromium)');
}

export const CHROMIUM_FLAGS = [
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
];

export async function startServer(folder = site) {
  const server = spawn('/usr/bin/python3', [path.join(root, 'web/serve.py'), folder, '0'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const line = await new Promise((resolve, reject) => {
    const lines = createInterface({ input: server.stdout });
    lines.once('line', resolve);
    server.once('exit', (code) => reject(new Error(`the server ended with ${code}`)));
  });
  return { url: line.trim(), stop: () => server.kill() };
}

export async function launch(options = {}) {
  return chromium.launch({ executablePath: chromiumPath(), args: CHROMIUM_FLAGS, ...options });
}

// A fresh page of the program, ready for keys: the core has started and Edit1 has the focus.
// Starts the site's server and a browser before a file's tests, hands both to `use`, and closes them after.
export function withBrowser(use) {
  let started;
  before(async () => {
    started = { server: await startServer(), browser: await launch() };
    use(started);
  });
  after(async () => {
    await started?.browser.close();
    started?.server.stop();
  });
}

export async function openPage(browser, url, contextOptions = {}) {
  const context = await browser.newContext({ viewport: { width: 480, height: 520 }, ...contextOptions });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  await page.goto(url);
  await waitFor(page, () => document.documentElement.dataset.ready === 'true');
  return { context, page, problems };
}

export function uiLayout(file) {
  const text = execFileSync('/usr/bin/python3', [path.join(root, 'tools/ui_layout.py'), path.join(root, 'resources', file)], {
    encoding: 'utf8',
  });
  return JSON.parse(text);
}

// The state of the window as a student sees it.
export async function windowState(page) {
  return page.evaluate(() => {
    const $ = (id) => document.getElementById(id);
    return {
      edit1: $('Edit1').value,
      edit2: $('Edit2').value,
      label1: $('Label1').textContent,
      label2: $('Label2').textContent,
      label3: $('Label3').textContent,
      result: $('LabelResultado').textContent,
      percent: $('LabelBar').textContent,
      progress: $('ProgressBar1').value,
      formula: [1, 2, 3].filter((n) => !$(`Formula${n}`).hidden),
      focus: document.activeElement?.id ?? null,
    };
  });
}

export async function focused(page) {
  return page.evaluate(() => document.activeElement?.id ?? null);
}

// Types a value into the focused field and confirms it with ENTER.
export async function confirm(page, text) {
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
}

export async function chooseMode(page, mode) {
  await page.click(`#RadioButton${mode}-box`);
}

// The open modal box's caption and text, or null.
export async function openBox(page) {
  return page.evaluate(() => {
    const box = document.querySelector('dialog.message-box[open]');
    if (!box) return null;
    return {
      id: box.id,
      caption: box.querySelector('.caption-text').textContent,
      text: box.querySelector('.message-text').textContent,
    };
  });
}

// Dismisses the open box with its "Aceptar" button, by keyboard as a student would.
export async function accept(page) {
  const focusedAccept = await page.evaluate(() => document.activeElement?.classList.contains('accept'));
  if (!focusedAccept) throw new Error('the open box does not have its button focused');
  await page.keyboard.press('Enter');
  await nextFrames(page);
}

// Returns once the page has drawn two more frames and run the tasks they queued: what the page does
// a frame after a box has closed (the calls it held back, the next box) has been done by then.
export async function nextFrames(page) {
  await page.evaluate(
    () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve, 0)))),
  );
}

// Waits until fn (run in the page) returns true. Playwright's waitForFunction evaluates a string in
// the page, which the page's Content-Security-Policy rightly forbids; this polls from outside.
export async function waitFor(page, fn, timeout = 5000) {
  const end = Date.now() + timeout;
  for (;;) {
    // A navigation in between destroys the context: the next round asks the new document.
    if (await page.evaluate(fn).catch(() => false)) return;
    if (Date.now() > end) throw new Error(`timed out waiting for ${fn}`);
    await new Promise((resolve) => setTimeout(resolve, 15));
  }
}
