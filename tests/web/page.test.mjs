// The page as a whole: its layout against the window descriptions, accessibility (axe-core and
// Chromium's accessibility tree), the Content-Security-Policy and origin, zoom, forced colours,
// the regional separators and offline use.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, mkdirSync, mkdtempSync, cpSync, rmSync } from 'node:fs';
import os from 'node:os';
import { createRequire } from 'node:module';
import path from 'node:path';
import { withBrowser, openPage, windowState, confirm, uiLayout, waitFor, root, site, startServer } from './harness.mjs';

const require = createRequire(import.meta.url);
const axeSource = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const shots = path.join(root, 'build-web/screenshots');
mkdirSync(shots, { recursive: true });

let server;
let browser;
withBrowser((started) => ({ server, browser } = started));

// The box of each control of the description, within the window's client area. A mode button's box is
// the label that holds it; a formula picture is measured shown.
async function controlBoxes(page, windowSelector, names, prefix = '') {
  return page.evaluate(({ windowSelector, names, prefix }) => {
    const client = document.querySelector(windowSelector);
    const origin = client.getBoundingClientRect();
    const result = {};
    for (const name of names) {
      const element = document.getElementById(`${prefix}${name}-box`) ?? document.getElementById(`${prefix}${name}`);
      if (!element) continue;
      const wasHidden = element.hidden;
      element.hidden = false;
      const box = element.getBoundingClientRect();
      element.hidden = wasHidden;
      result[name] = {
        x: box.left - origin.left - client.clientLeft,
        y: box.top - origin.top - client.clientTop,
        w: box.width,
        h: box.height,
      };
    }
    return result;
  }, { windowSelector, names, prefix });
}

function expectBoxes(widgets, boxes) {
  const wrong = [];
  for (const widget of widgets) {
    const box = boxes[widget.objectName];
    if (!box) {
      wrong.push(`${widget.objectName}: no element`);
      continue;
    }
    const want = widget.absolute;
    // Labels size themselves to their text (the page's font is not the design's): their width is free.
    const keys = widget.baseClass === 'QLabel' && widget.text !== null ? ['x', 'y', 'h'] : ['x', 'y', 'w', 'h'];
    for (const key of keys) {
      if (box[key] !== want[key]) wrong.push(`${widget.objectName}.${key}: ${box[key]} instead of ${want[key]}`);
    }
  }
  assert.deepEqual(wrong, []);
}

describe('layout', () => {
  it('every control of the main window lies on its rectangle of UnidadSandrel.ui, to the pixel', async () => {
    const layout = uiLayout('UnidadSandrel.ui');
    const { context, page } = await openPage(browser, server.url);
    const client = await page.$eval('#TFormSandrel', (w) => [w.clientWidth, w.clientHeight]);
    assert.deepEqual(client, [layout.window.geometry.w, layout.window.geometry.h]);
    const names = layout.widgets.map((w) => w.objectName);
    assert.equal(names.length, 29);
    expectBoxes(layout.widgets, await controlBoxes(page, '#TFormSandrel', names));
    // Texts, titles and hints come from the description too.
    for (const widget of layout.widgets) {
      const text = widget.text ?? widget.title;
      if (text !== null && widget.baseClass !== 'QPushButton') {
        const shown = await page.$eval(`#${widget.objectName}${widget.baseClass === 'QRadioButton' ? '-box' : ''}`,
          (e) => (e.querySelector('legend') ?? e).textContent);
        assert.equal(shown, text, widget.objectName);
      }
      if (widget.toolTip) assert.equal(await page.getAttribute(`#${widget.objectName}`, 'data-hint'), widget.toolTip);
    }
    assert.equal(await page.evaluate(() => document.fonts.check('bold 16px "Sandrel Comic"') && document.fonts.check('11px "Sandrel Sans"')), true);
    await page.screenshot({ path: path.join(shots, 'main.png') });
    await context.close();
  });

  it('the About window lies on UnidadAcercaDe.ui', async () => {
    const layout = uiLayout('UnidadAcercaDe.ui');
    const { context, page } = await openPage(browser, server.url);
    await page.click('#Image1');
    const client = await page.$eval('#TFormAcercaDe .client', (c) => [c.clientWidth, c.clientHeight]);
    assert.deepEqual(client, [layout.window.geometry.w, layout.window.geometry.h]);
    expectBoxes(layout.widgets, await controlBoxes(page, '#TFormAcercaDe .client', layout.widgets.map((w) => w.objectName), 'FormAcercaDe-'));
    await page.screenshot({ path: path.join(shots, 'about.png') });
    await context.close();
  });
});

// Relative luminance and contrast ratio (WCAG 2).
function contrast(foreground, background) {
  const luminance = (rgb) => {
    const [r, g, b] = rgb.match(/\d+/g).slice(0, 3).map((v) => {
      const c = Number(v) / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [a, b] = [luminance(foreground), luminance(background)].sort((x, y) => y - x);
  return (a + 0.05) / (b + 0.05);
}

// The labels whose colours the window description fixes, and whose contrast is below what axe asks.
const FIXED_COLOUR_LABELS = { Label14: 'Shape2', LabelAcercaDe: 'Shape2', Label3: 'TFormSandrel', LabelResultado: 'TFormSandrel' };

describe('accessibility', () => {
  it('axe-core finds no violation, except the contrast of the labels whose colours the description fixes', async () => {
    const { context, page } = await openPage(browser, server.url);
    await confirm(page, '10');
    await confirm(page, '2');
    const ratios = {};
    for (const [id, under] of Object.entries(FIXED_COLOUR_LABELS)) {
      const [fg, bg] = await page.evaluate(([id, under]) => [getComputedStyle(document.getElementById(id)).color,
        getComputedStyle(document.getElementById(under)).backgroundColor], [id, under]);
      ratios[id] = Number(contrast(fg, bg).toFixed(2));
    }
    for (const state of ['main', 'about']) {
      if (state === 'about') await page.click('#Image1');
      await page.evaluate(axeSource);
      const results = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
      const violations = [];
      for (const violation of results.violations) {
        for (const node of violation.nodes) {
          const id = node.target[0].replace(/^#/, '');
          if (violation.id === 'color-contrast' && id in FIXED_COLOUR_LABELS) continue;
          violations.push(`${violation.id}: ${node.target.join(' ')}: ${node.failureSummary}`);
        }
      }
      assert.deepEqual(violations, [], state);
    }
    writeFileSync(path.join(shots, 'contrast.json'), `${JSON.stringify(ratios, null, 1)}\n`);
    assert.ok(Object.values(ratios).every((ratio) => ratio < 4.5), JSON.stringify(ratios));
    await context.close();
  });

  it("Chromium's accessibility tree names every control in Spanish, with the progress and the result", async () => {
    const { context, page } = await openPage(browser, server.url);
    await confirm(page, '10');
    await confirm(page, '2');
    const tree = await page.accessibility.snapshot({ interestingOnly: true });
    writeFileSync(path.join(shots, 'accessibility-tree.json'), `${JSON.stringify(tree, null, 1)}\n`);
    const nodes = [];
    const walk = (node) => {
      nodes.push(node);
      for (const child of node.children ?? []) walk(child);
    };
    walk(tree);
    const find = (role, name) => nodes.find((node) => node.role === role && node.name === name);
    assert.equal(find('textbox', 'Tensión(U) [V]:')?.value, '10 V');
    assert.equal(find('textbox', 'Intensidad(I) [A]:')?.value, '2 A');
    const progress = find('progressbar', 'Estado de la introducción de datos');
    assert.deepEqual([progress?.value, progress?.valuemax, progress?.description], [2, 2, '100%']);
    assert.ok(find('button', 'Nuevos Datos')?.focused);
    assert.ok(find('button', 'Salir/ESC'));
    assert.ok(find('radio', 'Tensión e Intensidad')?.checked);
    assert.ok(find('radio', 'Resistencia e Intensidad'));
    assert.ok(find('radio', 'Tensión y Resistencia'));
    assert.ok(find('button', 'Información'));
    assert.ok(find('image', 'P = U · I'));
    // The result is a live region: screen readers announce it when it appears.
    const live = await page.evaluate(async () => {
      const output = document.getElementById('LabelResultado');
      return { tag: output.tagName, text: output.textContent };
    });
    assert.deepEqual(live, { tag: 'OUTPUT', text: '20.00 W' });
    const cdp = await context.newCDPSession(page);
    const { nodes: axNodes } = await cdp.send('Accessibility.getFullAXTree');
    const status = axNodes.filter((node) => node.role?.value === 'status');
    const statusNames = status.map((node) => node.properties?.find((p) => p.name === 'live')?.value?.value);
    assert.ok(status.length >= 2 && statusNames.every((live) => live === 'polite'), JSON.stringify(statusNames));
    assert.ok(status.some((node) => node.name?.value === 'Potencia(P) [W]:'), 'the result is a live region named by its label');
    await context.close();
  });

  for (const [name, options] of [['200% zoom', { viewport: { width: 240, height: 260 }, deviceScaleFactor: 2 }],
    ['forced colours', { forcedColors: 'active' }]]) {
    it(`at ${name} every control is there and can be reached`, async () => {
      const layout = uiLayout('UnidadSandrel.ui');
      const { context, page } = await openPage(browser, server.url, options);
      const formulaHidden = new Set(['Formula2', 'Formula3']);
      for (const widget of layout.widgets) {
        if (formulaHidden.has(widget.objectName)) continue;
        const selector = widget.baseClass === 'QRadioButton' ? `#${widget.objectName}-box` : `#${widget.objectName}`;
        const locator = page.locator(selector);
        await locator.scrollIntoViewIfNeeded();
        assert.equal(await locator.isVisible(), true, widget.objectName);
        // Within the scrollable page: nothing cut off to the left or top, where scrolling cannot go.
        const reach = await locator.evaluate((e) => {
          const box = e.getBoundingClientRect();
          const page = document.scrollingElement;
          return { left: box.left + scrollX, top: box.top + scrollY, right: box.right + scrollX, bottom: box.bottom + scrollY,
            width: page.scrollWidth, height: page.scrollHeight };
        });
        assert.ok(reach.left >= 0 && reach.top >= 0 && reach.right <= reach.width && reach.bottom <= reach.height,
          `${widget.objectName} ${JSON.stringify(reach)}`);
      }
      if (options.forcedColors) {
        // The fields and buttons keep a visible border in the system's colours.
        const borders = await page.$$eval('.field, .push, .progress', (es) => es.map((e) => getComputedStyle(e).borderTopStyle));
        assert.ok(borders.every((style) => style === 'solid'));
      }
      await confirm(page, '10');
      await confirm(page, '2');
      assert.equal((await windowState(page)).result, '20.00 W');
      await page.screenshot({ path: path.join(shots, `${name.replace(/\W+/g, '-')}.png`), fullPage: true });
      await context.close();
    });
  }
});

describe('security and origin', () => {
  it('Chromium reports no CSP violation and the page asks no other origin, through a calculation, a fault and the About window', async () => {
    const context = await browser.newContext();
    await context.addInitScript(() => {
      window.cspViolations = [];
      document.addEventListener('securitypolicyviolation', (event) => {
        window.cspViolations.push(`${event.violatedDirective} ${event.blockedURI}`);
      });
    });
    const page = await context.newPage();
    const origin = new URL(server.url).origin;
    const foreign = [];
    const messages = [];
    page.on('request', (request) => {
      const url = new URL(request.url());
      if (!['data:', 'blob:'].includes(url.protocol) && url.origin !== origin) foreign.push(request.url());
    });
    page.on('console', (message) => messages.push(message.text()));
    const response = await page.goto(server.url);
    assert.match(response.headers()['content-security-policy'], /script-src 'self' 'wasm-unsafe-eval'/);
    await waitFor(page, () => document.documentElement.dataset.ready === 'true');
    await confirm(page, '1e200');
    await confirm(page, '1e200');
    await page.keyboard.press('Enter');
    await page.click('#Image1');
    await page.click('#TFormAcercaDe .close-box');
    assert.deepEqual(await page.evaluate(() => window.cspViolations), []);
    assert.deepEqual(messages.filter((text) => /Content.Security.Policy|Refused/i.test(text)), []);
    assert.deepEqual(foreign, []);
    await context.close();
  });
});

describe('separators', () => {
  const rows = [
    { locale: 'es-ES', echo: '1234,5 V', result: '123.450,00 W' },
    // Chromium's de-CH group mark is the apostrophe U+0027 (glibc's is U+2019).
    { locale: 'de-CH', echo: '1234.5 V', result: "123'450.00 W" },
    { locale: 'en-US', echo: '1234.5 V', result: '123,450.00 W' },
    // French groups with U+202F, which Windows-1252 lacks: the core's mapping gives "?".
  ];
  for (const row of rows) {
    it(`${row.locale}: the echo and result use the language's marks; fields are still read with "."`, async () => {
      const { context, page } = await openPage(browser, server.url, { locale: row.locale });
      await confirm(page, '1234.5');
      await confirm(page, '100');
      const state = await windowState(page);
      assert.deepEqual([state.edit1, state.result], [row.echo, row.result]);
      await context.close();
    });
  }

  it('a languagechange reloads them: texts written afterwards use the new ones, shown ones keep theirs', async () => {
    const { context, page } = await openPage(browser, server.url, { locale: 'en-US' });
    await confirm(page, '1234.5');
    await page.evaluate(() => {
      Object.defineProperty(navigator, 'language', { configurable: true, get: () => 'es-ES' });
      window.dispatchEvent(new Event('languagechange'));
    });
    await confirm(page, '100');
    const state = await windowState(page);
    assert.deepEqual([state.edit1, state.edit2, state.result], ['1234.5 V', '100 A', '123.450,00 W']);
    await context.close();
  });
});

describe('offline', () => {
  it('once loaded over localhost, the page starts and computes with the network gone', async () => {
    const { context, page } = await openPage(browser, server.url);
    await waitFor(page, () => navigator.serviceWorker.controller !== null
      || (navigator.serviceWorker.ready.then(() => location.reload()), false), 10000);
    await waitFor(page, () => navigator.serviceWorker.controller !== null && document.documentElement.dataset.ready === 'true', 10000);
    await context.setOffline(true);
    // The page's own address, and the same with a query, as a link from elsewhere may carry.
    for (const address of [server.url, `${server.url}?from=link`]) {
      await page.goto(address);
      await waitFor(page, () => document.documentElement.dataset.ready === 'true', 10000);
      await confirm(page, '10');
      await confirm(page, '2');
      assert.equal((await windowState(page)).result, '20.00 W', address);
    }
    await context.close();
  });

  it('a version published after the worker was installed reaches the student within a few visits', async () => {
    const folder = mkdtempSync(path.join(os.tmpdir(), 'sandrel-site-'));
    cpSync(site, folder, { recursive: true });
    const own = await startServer(folder);
    try {
      const { context, page } = await openPage(browser, own.url);
      await waitFor(page, () => navigator.serviceWorker.controller !== null
        || (navigator.serviceWorker.ready.then(() => location.reload()), false), 10000);
      await waitFor(page, () => navigator.serviceWorker.controller !== null && document.documentElement.dataset.ready === 'true', 10000);
      const shown = () => page.evaluate(() => document.querySelector('meta[name="sandrel-version"]').content);
      const old = await shown();
      // The new version: another digest in the page and the worker, and a changed module.
      const fresh = [...old].reverse().join('');
      for (const name of ['index.html', 'sw.js']) {
        const file = path.join(folder, name);
        writeFileSync(file, readFileSync(file, 'utf8').replaceAll(old, fresh));
      }
      writeFileSync(path.join(folder, 'hints.js'), `${readFileSync(path.join(folder, 'hints.js'), 'utf8')}\n// published later\n`);
      // Each visit may find the new worker; the one after it has taken over shows the new version.
      let visits = 0;
      while ((await shown()) !== fresh) {
        assert.ok(visits < 8, `still version ${await shown()} after ${visits} visits`);
        visits += 1;
        await page.reload();
        await waitFor(page, () => document.documentElement.dataset.ready === 'true', 10000);
        await page.waitForTimeout(2000);
      }
      const hints = await page.evaluate(() => fetch('hints.js').then((response) => response.text()));
      assert.ok(hints.includes('// published later'), 'the changed module of the new version');
      await context.close();
    } finally {
      own.stop();
      rmSync(folder, { recursive: true, force: true });
    }
  });
});
