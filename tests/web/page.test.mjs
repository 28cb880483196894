// The page as a whole: its layout against the window descriptions, accessibility (axe-core, and
// Chromium's accessibility tree), the Content-Security-Policy and origin, zoom, forced colours,
// the regional separators and offline use.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, mkdirSync, mkdtempSync, cpSync, rmSync, appendFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import os from 'node:os';
import { createRequire } from 'node:module';
import path from 'node:path';
import { useSession, startServer, withHeldFiles, windowState, confirm, uiLayout, root, site } from './harness.mjs';

const require = createRequire(import.meta.url);
const axeSource = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const shots = path.join(root, 'build-web/screenshots');
mkdirSync(shots, { recursive: true });

const session = useSession();
const { engine } = session;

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

// The page's text waits for its fonts, the first field does not: until they have loaded, the page is laid
// out in one font and shows no text. Fonts that never arrive hold the text back no longer than the
// browser would wait for them itself.
describe('fonts', () => {
  it('the first field takes keys while the fonts load, and the text appears in its own fonts once they have, or after the wait', {
    skip: session.engine === 'webkit' && "WebKitWebDriver answers nothing before the load event, which waits for the held fonts",
  }, async () => {
    await withHeldFiles(session, /\/fonts\//, async (page, release) => {
      const label1 = () => page.evaluate(() => {
        const style = getComputedStyle(document.getElementById('Label1'));
        return { loading: document.documentElement.classList.contains('fonts-loading'), color: style.color, size: style.fontSize };
      });
      await page.waitFor(() => document.activeElement?.id === 'Edit1');
      await page.keyboard.type('10');
      assert.deepEqual(await label1(), { loading: true, color: 'rgba(0, 0, 0, 0)', size: '11px' });
      // Held for good: the text appears after the browser's own wait, in what it has.
      await page.waitFor(() => !document.documentElement.classList.contains('fonts-loading'), 20000);
      assert.deepEqual(await label1(), { loading: false, color: 'rgb(0, 0, 0)', size: '16px' });
      assert.equal((await windowState(page)).edit1, '10');
      await release();
      await page.waitFor(() => document.fonts.check('bold 16px "Sandrel Comic"') && document.fonts.status === 'loaded', 20000);
    });
  });
});

// The pictures not shown at the start load once the core has started; the page is ready for screenshots
// when they have, so that none is caught loading.
describe('pictures', () => {
  // Once the page loads those pictures, its load event waits for them too, if it has not come yet.
  it('the page is ready only when the other formulas and the boxes\' icon have loaded too', {
    skip: session.engine === 'webkit' && "WebKitWebDriver answers nothing before the load event, which may wait for the held pictures",
  }, async () => {
    await withHeldFiles(session, /\/pictures\/(formula[23]|stop)/, async (page, release) => {
      await page.waitFor(() => performance.getEntriesByName('sandrel-ready').length > 0, 20000);
      assert.deepEqual(await page.evaluate(() => [document.documentElement.dataset.ready ?? null, document.getElementById('Formula2').complete]), [null, false]);
      // The offline worker does not wait for them.
      await page.waitFor(async () => (await navigator.serviceWorker.getRegistration()) !== undefined, 20000);
      await release();
      await page.waitFor(() => document.documentElement.dataset.ready === 'true', 20000);
      const missing = await page.evaluate(() => [...document.images].filter((p) => !(p.complete && p.naturalWidth > 0)).map((p) => p.id || p.className));
      assert.deepEqual(missing, []);
    });
  });
});

describe('layout', () => {
  it('every control of the main window lies on its rectangle of UnidadSandrel.ui, to the pixel', async () => {
    const layout = uiLayout('UnidadSandrel.ui');
    const page = await session.open();
    const client = await page.evaluate(() => [document.getElementById('TFormSandrel').clientWidth, document.getElementById('TFormSandrel').clientHeight]);
    assert.deepEqual(client, [layout.window.geometry.w, layout.window.geometry.h]);
    const names = layout.widgets.map((w) => w.objectName);
    assert.equal(names.length, 29);
    expectBoxes(layout.widgets, await controlBoxes(page, '#TFormSandrel', names));
    // Texts, titles and hints come from the description too.
    for (const widget of layout.widgets) {
      const text = widget.text ?? widget.title;
      if (text !== null && widget.baseClass !== 'QPushButton') {
        const shown = await page.evaluate((selector) => {
          const element = document.querySelector(selector);
          return (element.querySelector('legend') ?? element).textContent;
        }, `#${widget.objectName}${widget.baseClass === 'QRadioButton' ? '-box' : ''}`);
        assert.equal(shown, text, widget.objectName);
      }
      if (widget.toolTip) assert.equal(await page.attribute(`#${widget.objectName}`, 'data-hint'), widget.toolTip);
    }
    assert.equal(await page.evaluate(() => document.fonts.check('bold 16px "Sandrel Comic"') && document.fonts.check('11px "Sandrel Sans"')), true);
    // The text is shown, in the description's font.
    assert.deepEqual(await page.evaluate(() => [document.documentElement.className, getComputedStyle(document.getElementById('Label1')).fontSize]), ['', '16px']);
    await page.screenshot(path.join(shots, `${engine}-main.png`));
    await page.close();
  });

  it('the About window lies on UnidadAcercaDe.ui', async () => {
    const layout = uiLayout('UnidadAcercaDe.ui');
    const page = await session.open();
    await page.click('#Image1');
    const client = await page.evaluate(() => {
      const area = document.querySelector('#TFormAcercaDe .client');
      return [area.clientWidth, area.clientHeight];
    });
    assert.deepEqual(client, [layout.window.geometry.w, layout.window.geometry.h]);
    expectBoxes(layout.widgets, await controlBoxes(page, '#TFormAcercaDe .client', layout.widgets.map((w) => w.objectName), 'FormAcercaDe-'));
    await page.screenshot(path.join(shots, `${engine}-about.png`));
    await page.close();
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
    const page = await session.open();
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
    writeFileSync(path.join(shots, `${engine}-contrast.json`), `${JSON.stringify(ratios, null, 1)}\n`);
    assert.ok(Object.values(ratios).every((ratio) => ratio < 4.5), JSON.stringify(ratios));
    await page.close();
  });

  it("Chromium's accessibility tree names every control in Spanish, with the progress and the result", {
    skip: engine !== 'chromium' && 'only Chromium gives its accessibility tree to its driver (Firefox over WebDriver BiDi and WebKitGTK do not)',
  }, async () => {
    const page = await session.open();
    const { context } = page.native;
    await confirm(page, '10');
    await confirm(page, '2');
    const tree = await page.native.page.accessibility.snapshot({ interestingOnly: true });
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
    const cdp = await context.newCDPSession(page.native.page);
    const { nodes: axNodes } = await cdp.send('Accessibility.getFullAXTree');
    const status = axNodes.filter((node) => node.role?.value === 'status');
    const statusNames = status.map((node) => node.properties?.find((p) => p.name === 'live')?.value?.value);
    assert.ok(status.length >= 2 && statusNames.every((live) => live === 'polite'), JSON.stringify(statusNames));
    assert.ok(status.some((node) => node.name?.value === 'Potencia(P) [W]:'), 'the result is a live region named by its label');
    await page.close();
  });

  // WebKitGTK's driver cannot set the pixel ratio, and its window is never narrower than 334 pixels;
  // nor has WebKitGTK a forced-colours mode.
  for (const [name, options, skip] of [
    ['200% zoom', { viewport: { width: 240, height: 260 }, deviceScaleFactor: 2 },
      engine === 'webkit' && "WebKitGTK's driver sets no pixel ratio, and its window is never narrower than 334 pixels"],
    ['forced colours', { forcedColors: true }, engine === 'webkit' && 'WebKitGTK has no forced-colours mode'],
  ]) {
    it(`at ${name} every control is there and can be reached`, { skip }, async () => {
      const layout = uiLayout('UnidadSandrel.ui');
      const page = await session.open(options);
      if (options.forcedColors) assert.equal(await page.evaluate(() => matchMedia('(forced-colors: active)').matches), true);
      const formulaHidden = new Set(['Formula2', 'Formula3']);
      for (const widget of layout.widgets) {
        if (formulaHidden.has(widget.objectName)) continue;
        const selector = widget.baseClass === 'QRadioButton' ? `#${widget.objectName}-box` : `#${widget.objectName}`;
        await page.evaluate((selector) => document.querySelector(selector).scrollIntoView({ block: 'nearest', inline: 'nearest' }), selector);
        assert.equal(await page.visible(selector), true, widget.objectName);
        // Within the scrollable page: nothing cut off to the left or top, where scrolling cannot go.
        const reach = await page.evaluate((selector) => {
          const box = document.querySelector(selector).getBoundingClientRect();
          const page = document.scrollingElement;
          return { left: box.left + scrollX, top: box.top + scrollY, right: box.right + scrollX, bottom: box.bottom + scrollY,
            width: page.scrollWidth, height: page.scrollHeight };
        }, selector);
        assert.ok(reach.left >= 0 && reach.top >= 0 && reach.right <= reach.width && reach.bottom <= reach.height,
          `${widget.objectName} ${JSON.stringify(reach)}`);
      }
      if (options.forcedColors) {
        // The fields and buttons keep a visible border in the system's colours.
        const borders = await page.evaluate(() => [...document.querySelectorAll('.field, .push, .progress')].map((e) => getComputedStyle(e).borderTopStyle));
        assert.ok(borders.every((style) => style === 'solid'), JSON.stringify(borders));
      }
      await page.click('#Edit1');
      await confirm(page, '10');
      await confirm(page, '2');
      assert.equal((await windowState(page)).result, '20.00 W');
      await page.screenshot(path.join(shots, `${engine}-${name.replace(/\W+/g, '-')}.png`));
      await page.close();
    });
  }
});

describe('security and origin', () => {
  // WebKitGTK's driver runs no script before the page's own: there violations are gathered from the
  // moment the page has loaded, and the requests from the page's own record of what it loaded.
  it('no CSP violation and the page asks no other origin, through a calculation, a fault and the About window', async () => {
    const initScript = () => {
      window.cspViolations = [];
      document.addEventListener('securitypolicyviolation', (event) => {
        window.cspViolations.push(`${event.violatedDirective} ${event.blockedURI}`);
      });
    };
    const page = await session.blank({ initScript });
    await page.goto(session.server.url);
    await page.waitFor(() => document.documentElement.dataset.ready === 'true');
    if (engine === 'webkit') await page.evaluate(initScript);
    await confirm(page, '1e200');
    await confirm(page, '1e200');
    await page.keyboard.press('Enter');
    await page.click('#Image1');
    await page.click('#TFormAcercaDe .close-box');
    assert.deepEqual(await page.evaluate(() => window.cspViolations), []);
    const origin = new URL(session.server.url).origin;
    const asked = await page.evaluate(() => [location.href, ...performance.getEntriesByType('resource').map((entry) => entry.name)]);
    assert.ok(asked.length > 5, JSON.stringify(asked));
    assert.deepEqual(asked.filter((url) => !['data:', 'blob:'].includes(new URL(url).protocol) && new URL(url).origin !== origin), []);
    // The policy comes as a header as well as in the page.
    const policy = await page.evaluate(async () => (await fetch(location.href, { cache: 'no-store' })).headers.get('content-security-policy'));
    assert.match(policy, /script-src 'self' 'wasm-unsafe-eval'/);
    assert.deepEqual(await page.problems(), []);
    await page.close();
  });
});

describe('separators', () => {
  const rows = [
    { locale: 'es-ES', echo: '1234,5 V', result: '123.450,00 W' },
    // The de-CH group mark is the apostrophe U+0027 in Chromium and Firefox, and the right single
    // quotation mark U+2019 in WebKitGTK, as in glibc's de_CH.
    { locale: 'de-CH', echo: '1234.5 V', result: engine === 'webkit' ? '123\u2019450.00 W' : "123'450.00 W" },
    { locale: 'en-US', echo: '1234.5 V', result: '123,450.00 W' },
  ];
  for (const row of rows) {
    it(`${row.locale}: the echo and result use the language's marks; fields are still read with "."`, async () => {
      const page = await session.open({ locale: row.locale });
      await confirm(page, '1234.5');
      await confirm(page, '100');
      const state = await windowState(page);
      assert.deepEqual([state.edit1, state.result], [row.echo, row.result]);
      await page.close();
    });
  }

  // Every engine gives fr-FR's group mark as the narrow no-break space U+202F, which Windows-1252 lacks:
  // a space mark outside the code page becomes its no-break space 0xA0, U+00A0 on the page.
  it('fr-FR: the group mark is a no-break space', async () => {
    const page = await session.open({ locale: 'fr-FR' });
    assert.equal(await page.evaluate(() => new Intl.NumberFormat(navigator.language).formatToParts(12345).find((part) => part.type === 'group')?.value), '\u202f');
    await confirm(page, '1234.5');
    await confirm(page, '10');
    const state = await windowState(page);
    assert.deepEqual([state.edit1, state.result], ['1234,5 V', '12\u00a0345,00 W']);
    await page.close();
  });

  it('a languagechange reloads them: texts written afterwards use the new ones, shown ones keep theirs', async () => {
    const page = await session.open({ locale: 'en-US' });
    await confirm(page, '1234.5');
    // The browser's notice that the user changed the language, which no driver can make happen.
    await page.evaluate(() => {
      Object.defineProperty(navigator, 'language', { configurable: true, get: () => 'es-ES' });
      window.dispatchEvent(new Event('languagechange'));
    });
    await confirm(page, '100');
    const state = await windowState(page);
    assert.deepEqual([state.edit1, state.edit2, state.result], ['1234.5 V', '100 A', '123.450,00 W']);
    await page.close();
  });
});

// Until the service worker controls the page and the page has started under it, reloaded by the driver as a second
// visit would be. The worker claims the page it was installed from once it is active; the reload comes after
// that, from outside, so that no reload of the page's own is still under way when the test goes on.
async function untilWorkerControls(page) {
  await page.waitFor(() => navigator.serviceWorker.controller !== null, 20000);
  await page.reload();
  await page.waitFor(() => navigator.serviceWorker.controller !== null && document.documentElement.dataset.ready === 'true', 20000);
}

// The version the page shows in its version mark, read from a page that has started: during a reload, once the
// next page has.
const pageVersion = (page) =>
  page.valueOf(() => (document.documentElement.dataset.ready === 'true'
    ? document.querySelector('meta[name="sandrel-version"]')?.content ?? null : null), 20000);

describe('offline', () => {
  it('once loaded over localhost, the page starts and computes with the server gone', async () => {
    const server = await startServer();
    const page = await session.open({ url: server.url });
    try {
      await untilWorkerControls(page);
      await server.stop();
      // The page's own address, and the same with a query, as a link from elsewhere may carry.
      for (const address of [server.url, `${server.url}?from=link`]) {
        await page.goto(address);
        await page.waitFor(() => document.documentElement.dataset.ready === 'true', 20000);
        await confirm(page, '10');
        await confirm(page, '2');
        assert.equal((await windowState(page)).result, '20.00 W', address);
      }
    } finally {
      await page.close();
      await server.stop();
    }
  });

  // A school's server gets a rebuilt site in which one script changed. The page installed from the
  // first site shows the second one within one further visit after the first that reaches the server.
  it('a rebuilt site with a changed script replaces the installed one within one further reload', async () => {
    const work = mkdtempSync(path.join(os.tmpdir(), 'sandrel-rebuilt-'));
    // The sources copied and one script changed: it marks the page that runs it. Built by the site's own
    // builder from the same core.
    for (const folder of ['web', 'tools', 'resources']) cpSync(path.join(root, folder), path.join(work, 'source', folder), { recursive: true });
    appendFileSync(path.join(work, 'source/web/page/app.js'), "\ndocument.documentElement.dataset.rebuilt = 'true';\n");
    const core = process.env.SANDREL_CORE ?? path.join(path.dirname(site), 'wasm');
    execFileSync('/usr/bin/python3', [path.join(work, 'source/web/build_site.py'), path.join(work, 'source'), core, path.join(work, 'second')], { stdio: 'ignore' });
    const served = path.join(work, 'served');
    cpSync(site, served, { recursive: true });
    const server = await startServer(served);
    const page = await session.open({ url: server.url });
    const rebuilt = () => page.evaluate(() => document.documentElement.dataset.rebuilt ?? null);
    const cacheNames = () => page.evaluate(async () => (await caches.keys()).sort());
    try {
      await untilWorkerControls(page);
      const firstCaches = await cacheNames();
      const firstVersion = await pageVersion(page);
      assert.ok(firstCaches.includes(`sandrel-${firstVersion}`), `no cache of version ${firstVersion} in ${firstCaches}`);
      assert.equal(await rebuilt(), null);
      rmSync(served, { recursive: true });
      cpSync(path.join(work, 'second'), served, { recursive: true });
      await page.reload();
      await page.waitFor(() => document.documentElement.dataset.ready === 'true', 20000);
      // Whatever the browser found when it asked for the worker again has settled: installed and active.
      await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update();
        const worker = registration.installing ?? registration.waiting;
        if (worker) {
          await new Promise((resolve) => {
            const settled = () => ['activated', 'redundant'].includes(worker.state) && resolve();
            worker.addEventListener('statechange', settled);
            settled();
          });
        }
      });
      await page.reload();
      await page.waitFor(() => document.documentElement.dataset.ready === 'true', 20000);
      const secondCaches = await cacheNames();
      assert.notDeepEqual(secondCaches, firstCaches, `the worker's caches are still ${firstCaches}`);
      assert.equal(await rebuilt(), 'true', 'the page still runs the first site\'s script');
      const secondVersion = await pageVersion(page);
      assert.notEqual(secondVersion, firstVersion, 'the rebuilt site shows the first one\'s version mark');
      assert.ok(secondCaches.includes(`sandrel-${secondVersion}`), `no cache of version ${secondVersion} in ${secondCaches}`);
      await confirm(page, '10');
      await confirm(page, '2');
      assert.equal((await windowState(page)).result, '20.00 W');
    } finally {
      await page.close();
      await server.stop();
      rmSync(work, { recursive: true, force: true });
    }
  });

  // The worker installed from one version meets a later one published in place: its digest changed in
  // the page and the worker, and one module changed. Each visit may find the new worker; the one after
  // it has taken over shows the new version, with its module, within a few visits.
  it('a version published after the worker was installed reaches the student within a few visits', async () => {
    const folder = mkdtempSync(path.join(os.tmpdir(), 'sandrel-site-'));
    cpSync(site, folder, { recursive: true });
    const server = await startServer(folder);
    const page = await session.open({ url: server.url });
    try {
      await untilWorkerControls(page);
      const old = await pageVersion(page);
      const fresh = [...old].reverse().join('');
      for (const name of ['index.html', 'sw.js']) {
        const file = path.join(folder, name);
        writeFileSync(file, readFileSync(file, 'utf8').replaceAll(old, fresh));
      }
      appendFileSync(path.join(folder, 'sandrel.js'), '\n// published later\n');
      let visits = 0;
      while ((await pageVersion(page)) !== fresh) {
        assert.ok(visits < 8, `still version ${await pageVersion(page)} after ${visits} visits`);
        visits += 1;
        await page.reload();
        await page.waitFor(() => document.documentElement.dataset.ready === 'true', 20000);
        // The browser has asked for the worker again, and what it found has settled (installed and
        // active, or none was new): on a busy machine the visit's own check may still be under way. A
        // worker left waiting counts as settled, so that one that never takes over fails at the count.
        await page.evaluate(async () => {
          const registration = await navigator.serviceWorker.getRegistration();
          await registration?.update().catch(() => {});
          const worker = registration?.installing ?? registration?.waiting;
          if (worker) {
            await new Promise((resolve) => {
              const settled = () => ['installed', 'activated', 'redundant'].includes(worker.state) && resolve();
              worker.addEventListener('statechange', settled);
              settled();
            });
          }
        });
      }
      const core = await page.evaluate(() => fetch('sandrel.js').then((response) => response.text()));
      assert.ok(core.includes('// published later'), 'the changed module of the new version');
      assert.ok((await page.evaluate(async () => caches.keys())).includes(`sandrel-${fresh}`), 'the new version\'s cache');
    } finally {
      await page.close();
      await server.stop();
      rmSync(folder, { recursive: true, force: true });
    }
  });
});
