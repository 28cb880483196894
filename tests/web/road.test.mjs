// The roads of the main window through a real Chromium: calculations in the three modes, rejected
// entries, the focus road, the tab order, the accelerators and ESC.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { withBrowser, openPage, windowState, confirm, chooseMode, focused, waitFor } from './harness.mjs';

let server;
let browser;
withBrowser((started) => ({ server, browser } = started));

async function fresh(options) {
  const opened = await openPage(browser, server.url, options);
  return opened;
}

describe('calculations', () => {
  const rows = [
    { mode: 1, first: '10', second: '2', echo: ['10 V', '2 A'], labels: ['Tensión(U) [V]:', 'Intensidad(I) [A]:'], result: '20.00 W' },
    { mode: 2, first: '10', second: '2', echo: ['10 Ohms', '2 A'], labels: ['Resistencia(R) [Ohms]:', 'Intensidad(I) [A]:'], result: '40.00 W' },
    { mode: 3, first: '10', second: '4', echo: ['10 V', '4 Ohms'], labels: ['Tensión(U) [V]:', 'Resistencia(R) [Ohms]:'], result: '25.00 W' },
    { mode: 1, first: '1234.5', second: '100', echo: ['1234.5 V', '100 A'], labels: ['Tensión(U) [V]:', 'Intensidad(I) [A]:'], result: '123,450.00 W' },
    { mode: 1, first: '0.0001', second: '0.5', echo: ['0.0001 V', '0.5 A'], labels: ['Tensión(U) [V]:', 'Intensidad(I) [A]:'], result: '5.00E-05 W' },
  ];
  for (const row of rows) {
    it(`mode ${row.mode}: ${row.first} and ${row.second} give ${row.result}`, async () => {
      const { context, page, problems } = await fresh();
      if (row.mode !== 1) {
        await chooseMode(page, row.mode);
        assert.equal(await focused(page), 'Edit1');
      }
      await confirm(page, row.first);
      let state = await windowState(page);
      assert.deepEqual([state.edit1, state.percent, state.progress, state.focus], [row.echo[0], '50%', 1, 'Edit2']);
      await confirm(page, row.second);
      state = await windowState(page);
      assert.deepEqual(state, {
        edit1: row.echo[0],
        edit2: row.echo[1],
        label1: row.labels[0],
        label2: row.labels[1],
        label3: 'Potencia(P) [W]:',
        result: row.result,
        percent: '100%',
        progress: 2,
        formula: [row.mode],
        focus: 'BNuevosDatos',
      });
      assert.deepEqual(problems, []);
      await context.close();
    });
  }

  it('ENTER on "Nuevos Datos" clears the entry and puts the focus back in Edit1', async () => {
    const { context, page } = await fresh();
    await confirm(page, '10');
    await confirm(page, '2');
    await page.keyboard.press('Enter');
    const state = await windowState(page);
    assert.deepEqual([state.edit1, state.edit2, state.result, state.percent, state.progress, state.focus],
      ['', '', '', '0%', 0, 'Edit1']);
    // The focus came by code: typing replaces nothing that was left, and a new entry works.
    await confirm(page, '3');
    assert.equal((await windowState(page)).edit1, '3 V');
    await context.close();
  });
});

describe('start and rejected entries', () => {
  it('starts in mode 1 with the placeholders and the focus in Edit1', async () => {
    const { context, page } = await fresh();
    const state = await windowState(page);
    assert.deepEqual(state, {
      edit1: '', edit2: '', label1: 'Tensión(U) [V]:', label2: 'Intensidad(I) [A]:', label3: 'Potencia(P) [W]:',
      result: '[]', percent: '[]', progress: 0, formula: [1], focus: 'Edit1',
    });
    assert.equal(await page.isChecked('#RadioButton1'), true);
    await context.close();
  });

  for (const text of ['0', '-5', 'abc', '']) {
    it(`"${text}" is rejected silently: the field empties, the focus stays, the rejection is announced`, async () => {
      const { context, page } = await fresh();
      await confirm(page, text);
      const state = await windowState(page);
      assert.deepEqual([state.edit1, state.percent, state.progress, state.focus, state.result], ['', '[]', 0, 'Edit1', '[]']);
      assert.equal(await page.locator('dialog[open]').count(), 0);
      assert.match(await page.textContent('#Announcer'), /^Valor no aceptado: Tensión\(U\) \[V\]:$/);
      await context.close();
    });
  }

  it('a rejected second value keeps the first and the progress at 50%', async () => {
    const { context, page } = await fresh();
    await confirm(page, '10');
    await confirm(page, 'x');
    const state = await windowState(page);
    assert.deepEqual([state.edit1, state.edit2, state.percent, state.focus], ['10 V', '', '50%', 'Edit2']);
    await context.close();
  });

  it('clicking the mode button that is already checked changes nothing', async () => {
    const { context, page } = await fresh();
    await confirm(page, '10');
    await chooseMode(page, 1);
    const state = await windowState(page);
    assert.deepEqual([state.edit1, state.percent], ['10 V', '50%']);
    await context.close();
  });

  it('a field entered by code selects its text, so typing replaces it', async () => {
    const { context, page } = await fresh();
    await confirm(page, '10');
    await confirm(page, 'x');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(page), 'Edit1');
    await confirm(page, '7');
    assert.equal((await windowState(page)).edit1, '7 V');
    await context.close();
  });
});

describe('keys', () => {
  it('keys typed while the core is still loading are taken, and ENTER acts once it has started', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    let release;
    const held = new Promise((resolve) => {
      release = resolve;
    });
    await page.route('**/sandrel.wasm', async (route) => {
      await held;
      await route.continue();
    });
    await page.goto(server.url);
    await waitFor(page, () => document.activeElement?.id === 'Edit1');
    await confirm(page, '10');
    await confirm(page, '2');
    assert.equal(await page.evaluate(() => document.documentElement.dataset.ready), undefined);
    // The first ENTER waits for the core, and the keys after it wait behind it.
    assert.equal((await windowState(page)).edit1, '10');
    release();
    await waitFor(page, () => document.documentElement.dataset.ready === 'true');
    const state = await windowState(page);
    assert.deepEqual([state.edit1, state.edit2, state.result, state.focus], ['10 V', '2 A', '20.00 W', 'BNuevosDatos']);
    await context.close();
  });

  it('Tab cycles Edit1, Edit2, BNuevosDatos, BSalir, the checked mode button, and back', async () => {
    const { context, page } = await fresh();
    const road = [];
    for (let i = 0; i < 6; i += 1) {
      await page.keyboard.press('Tab');
      road.push(await focused(page));
    }
    assert.deepEqual(road, ['Edit2', 'BNuevosDatos', 'BSalir', 'RadioButton1', 'Edit1', 'Edit2']);
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(page), 'RadioButton1');
    await context.close();
  });

  it('the arrow keys move among the mode buttons and choose the mode; Tab then reaches the new one', async () => {
    const { context, page } = await fresh();
    await confirm(page, '10');
    for (let i = 0; i < 3; i += 1) await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'RadioButton1');
    await page.keyboard.press('ArrowDown');
    let state = await windowState(page);
    // The same reset as a click: labels of mode 2, fields empty, progress 0, the focus in Edit1.
    assert.deepEqual([state.label1, state.edit1, state.percent, state.formula, state.focus],
      ['Resistencia(R) [Ohms]:', '', '0%', [2], 'Edit1']);
    assert.equal(await page.isChecked('#RadioButton2'), true);
    for (let i = 0; i < 4; i += 1) await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'RadioButton2');
    await page.keyboard.press('ArrowDown');
    state = await windowState(page);
    assert.deepEqual([state.formula, state.label2], [[3], 'Resistencia(R) [Ohms]:']);
    await context.close();
  });

  it('Alt+N clears the entry from a field', async () => {
    const { context, page } = await fresh();
    await confirm(page, '10');
    await page.keyboard.press('Alt+N');
    const state = await windowState(page);
    assert.deepEqual([state.edit1, state.percent, state.focus], ['', '0%', 'Edit1']);
    await context.close();
  });

  for (const [name, keys] of [['ESC in Edit1', ['Escape']], ['ESC in Edit2', ['Tab', 'Escape']], ['Alt+S', ['Alt+S']], ['"Salir/ESC" by ENTER', ['Tab', 'Tab', 'Tab', 'Enter']]]) {
    it(`${name} ends the program, and the page offers to start it again`, async () => {
      const { context, page } = await fresh();
      for (const key of keys) await page.keyboard.press(key);
      assert.equal(await page.locator('#TFormSandrel').count(), 0);
      assert.equal(await page.isVisible('#Ended'), true);
      assert.equal(await focused(page), 'Restart');
      // The ended page is still the old document until the new one commits.
      const navigated = page.waitForEvent('framenavigated');
      await page.keyboard.press('Enter');
      await navigated;
      await waitFor(page, () => document.documentElement.dataset.ready === 'true');
      assert.equal(await focused(page), 'Edit1');
      await context.close();
    });
  }

  it('ESC on a button or a mode button does nothing', async () => {
    const { context, page } = await fresh();
    await confirm(page, '10');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Escape');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Escape');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Escape');
    assert.equal(await focused(page), 'RadioButton1');
    assert.equal((await windowState(page)).edit1, '10 V');
    await context.close();
  });
});
