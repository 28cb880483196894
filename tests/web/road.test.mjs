// The roads of the main window in a real browser: calculations in the three modes, rejected
// entries, the focus road, the tab order, the accelerators and ESC.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { useSession, withHeldFiles, windowState, confirm, chooseMode, focused } from './harness.mjs';

const session = useSession();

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
      const page = await session.open();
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
      assert.deepEqual(await page.problems(), []);
      await page.close();
    });
  }

  it('ENTER on "Nuevos Datos" clears the entry and puts the focus back in Edit1', async () => {
    const page = await session.open();
    await confirm(page, '10');
    await confirm(page, '2');
    await page.keyboard.press('Enter');
    const state = await windowState(page);
    assert.deepEqual([state.edit1, state.edit2, state.result, state.percent, state.progress, state.focus],
      ['', '', '', '0%', 0, 'Edit1']);
    // The focus came by code: typing replaces nothing that was left, and a new entry works.
    await confirm(page, '3');
    assert.equal((await windowState(page)).edit1, '3 V');
    await page.close();
  });
});

describe('start and rejected entries', () => {
  it('starts in mode 1 with the placeholders and the focus in Edit1', async () => {
    const page = await session.open();
    const state = await windowState(page);
    assert.deepEqual(state, {
      edit1: '', edit2: '', label1: 'Tensión(U) [V]:', label2: 'Intensidad(I) [A]:', label3: 'Potencia(P) [W]:',
      result: '[]', percent: '[]', progress: 0, formula: [1], focus: 'Edit1',
    });
    assert.equal(await page.checked('#RadioButton1'), true);
    await page.close();
  });

  for (const text of ['0', '-5', 'abc', '']) {
    it(`"${text}" is rejected silently: the field empties, the focus stays, the rejection is announced`, async () => {
      const page = await session.open();
      await confirm(page, text);
      const state = await windowState(page);
      assert.deepEqual([state.edit1, state.percent, state.progress, state.focus, state.result], ['', '[]', 0, 'Edit1', '[]']);
      assert.equal(await page.count('dialog[open]'), 0);
      assert.match(await page.text('#Announcer'), /^Valor no aceptado: Tensión\(U\) \[V\]:$/);
      await page.close();
    });
  }

  it('a rejected second value keeps the first and the progress at 50%', async () => {
    const page = await session.open();
    await confirm(page, '10');
    await confirm(page, 'x');
    const state = await windowState(page);
    assert.deepEqual([state.edit1, state.edit2, state.percent, state.focus], ['10 V', '', '50%', 'Edit2']);
    await page.close();
  });

  it('clicking the mode button that is already checked changes nothing', async () => {
    const page = await session.open();
    await confirm(page, '10');
    await chooseMode(page, 1);
    const state = await windowState(page);
    assert.deepEqual([state.edit1, state.percent], ['10 V', '50%']);
    await page.close();
  });

  it('a field entered by code selects its text, so typing replaces it', async () => {
    const page = await session.open();
    await confirm(page, '10');
    await confirm(page, 'x');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(page), 'Edit1');
    await confirm(page, '7');
    assert.equal((await windowState(page)).edit1, '7 V');
    await page.close();
  });
});

describe('keys', () => {
  // The first ENTER waits for the core, and every key after it waits behind it: several characters
  // typed at once are played again in order, each after the one before.
  // WebKitWebDriver answers no command until the page's load event, which waits for the core's file the
  // page preloads: with that file held back, the navigation never returns there.
  it('keys typed while the core is still loading are taken in order, and ENTER acts once it has started', {
    skip: session.engine === 'webkit' && "WebKitWebDriver answers nothing before the load event, which waits for the held core's preload",
  }, async () => {
    await withHeldFiles(session, /sandrel\.wasm$/, async (page, release) => {
      await page.waitFor(() => document.activeElement?.id === 'Edit1');
      await confirm(page, '10');
      await confirm(page, '230');
      assert.equal(await page.evaluate(() => document.documentElement.dataset.ready ?? null), null);
      assert.equal((await windowState(page)).edit1, '10');
      release();
      await page.waitFor(() => document.documentElement.dataset.ready === 'true', 20000);
      const state = await windowState(page);
      assert.deepEqual([state.edit1, state.edit2, state.result, state.focus], ['10 V', '230 A', '2,300.00 W', 'BNuevosDatos']);
    });
  });

  it('Tab cycles Edit1, Edit2, BNuevosDatos, BSalir, the checked mode button, and back', async () => {
    const page = await session.open();
    const road = [];
    for (let i = 0; i < 6; i += 1) {
      await page.keyboard.press('Tab');
      road.push(await focused(page));
    }
    assert.deepEqual(road, ['Edit2', 'BNuevosDatos', 'BSalir', 'RadioButton1', 'Edit1', 'Edit2']);
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(page), 'RadioButton1');
    await page.close();
  });

  it('the arrow keys move among the mode buttons and choose the mode; Tab then reaches the new one', async () => {
    const page = await session.open();
    await confirm(page, '10');
    for (let i = 0; i < 3; i += 1) await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'RadioButton1');
    await page.keyboard.press('ArrowDown');
    let state = await windowState(page);
    // The same reset as a click: labels of mode 2, fields empty, progress 0, the focus in Edit1.
    assert.deepEqual([state.label1, state.edit1, state.percent, state.formula, state.focus],
      ['Resistencia(R) [Ohms]:', '', '0%', [2], 'Edit1']);
    assert.equal(await page.checked('#RadioButton2'), true);
    for (let i = 0; i < 4; i += 1) await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'RadioButton2');
    await page.keyboard.press('ArrowDown');
    state = await windowState(page);
    assert.deepEqual([state.formula, state.label2], [[3], 'Resistencia(R) [Ohms]:']);
    await page.close();
  });

  it('Alt+N clears the entry from a field', async () => {
    const page = await session.open();
    await confirm(page, '10');
    await page.keyboard.press('Alt+N');
    const state = await windowState(page);
    assert.deepEqual([state.edit1, state.percent, state.focus], ['', '0%', 'Edit1']);
    await page.close();
  });

  for (const [name, keys] of [['ESC in Edit1', ['Escape']], ['ESC in Edit2', ['Tab', 'Escape']], ['Alt+S', ['Alt+S']], ['"Salir/ESC" by ENTER', ['Tab', 'Tab', 'Tab', 'Enter']]]) {
    it(`${name} ends the program, and the page offers to start it again`, async () => {
      const page = await session.open();
      for (const key of keys) await page.keyboard.press(key);
      assert.equal(await page.count('#TFormSandrel'), 0);
      assert.equal(await page.visible('#Ended'), true);
      assert.equal(await focused(page), 'Restart');
      // The ended page is still the old document, without the window, until the new one commits.
      await page.keyboard.press('Enter');
      await page.waitFor(() => document.getElementById('TFormSandrel') !== null && document.documentElement.dataset.ready === 'true');
      assert.equal(await focused(page), 'Edit1');
      await page.close();
    });
  }

  it('ESC on a button or a mode button does nothing', async () => {
    const page = await session.open();
    await confirm(page, '10');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Escape');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Escape');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Escape');
    assert.equal(await focused(page), 'RadioButton1');
    assert.equal((await windowState(page)).edit1, '10 V');
    await page.close();
  });
});
