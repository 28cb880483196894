// Debian's Chromium through playwright-core, which downloads no browser of its own. One browser for a
// file; each page is a context of its own, with its own language, view and touch screen.
import { accessSync, constants } from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { DRIVER_TIMEOUT, pageDriver } from './pageapi.mjs';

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

export function installed() {
  try {
    return Boolean(chromiumPath());
  } catch {
    return false;
  }
}

export async function launchChromium(options = {}) {
  return chromium.launch({ executablePath: chromiumPath(), args: CHROMIUM_FLAGS, timeout: DRIVER_TIMEOUT, ...options });
}

// Everything a page's options ask for is set per context: one browser serves every language.
export const launchKey = () => 'one';

export async function launch() {
  const browser = await launchChromium();
  return {
    close: () => browser.close(),
    async newPage(options) {
      const context = await browser.newContext({
        viewport: options.viewport,
        locale: options.locale,
        hasTouch: options.touch,
        isMobile: false,
        deviceScaleFactor: options.deviceScaleFactor,
        forcedColors: options.forcedColors ? 'active' : 'none',
      });
      context.setDefaultTimeout(DRIVER_TIMEOUT);
      if (options.initScript) await context.addInitScript(options.initScript);
      const page = await context.newPage();
      return pageDriver(page, context, {
        // What an on-screen keyboard does with a word it completes: text, with no key events.
        insertText: (text) => page.keyboard.insertText(text),
        elementScreenshot: (selector) => page.locator(selector).screenshot(),
      });
    },
  };
}
