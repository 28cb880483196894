// Debian's Firefox ESR over WebDriver BiDi through puppeteer-core, given the browser's path so that it
// downloads none. Firefox takes its language from its preferences, which are set at launch: one
// browser for each language a file asks for, and a private browsing context for each page.
import { accessSync, constants } from 'node:fs';
import puppeteer from 'puppeteer-core';
import { DRIVER_TIMEOUT, pageDriver } from './pageapi.mjs';

const FIREFOX = '/usr/bin/firefox-esr';

export function installed() {
  try {
    accessSync(FIREFOX, constants.X_OK);
    return true;
  } catch {
    return false;
  }
}

export const launchKey = (options) => `${options.locale ?? 'en-US'} ${options.forcedColors ? 'forced' : ''}`;

export async function launch(options) {
  const locale = options.locale ?? 'en-US';
  const prefs = { 'intl.accept_languages': locale, 'intl.locale.requested': locale };
  // Firefox's own override of the page's colours by the system's, which forced-colors matches.
  if (options.forcedColors) prefs['browser.display.document_color_use'] = 2;
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: FIREFOX,
    headless: true,
    extraPrefsFirefox: prefs,
    timeout: DRIVER_TIMEOUT,
    protocolTimeout: 6 * DRIVER_TIMEOUT,
  });
  return {
    close: () => browser.close(),
    async newPage(pageOptions) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      page.setDefaultTimeout(DRIVER_TIMEOUT);
      const { width, height } = pageOptions.viewport;
      await page.setViewport({ width, height, deviceScaleFactor: pageOptions.deviceScaleFactor ?? 1, hasTouch: Boolean(pageOptions.touch) });
      if (pageOptions.initScript) await page.evaluateOnNewDocument(pageOptions.initScript);
      return pageDriver(page, context, {
        insertText: null,
        elementScreenshot: async (selector) => Buffer.from(await (await page.$(selector)).screenshot()),
      });
    },
  };
}
