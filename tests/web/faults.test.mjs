// Arithmetic faults through the page: the error display and the math-error report are modal boxes;
// what the core does after the report waits until "Aceptar", and a fault leaves earlier updates in place.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { useSession, windowState, confirm, chooseMode, openBox, accept } from './harness.mjs';

const session = useSession();

const OVERFLOW = { id: 'ErrorDisplay', caption: 'Proyectosandrel', text: 'Floating point overflow.' };
const INVALID = { id: 'ErrorDisplay', caption: 'Proyectosandrel', text: 'Invalid floating point operation.' };
const REPORT = { id: 'MathErrorReport', caption: 'ProyectoSandrel', text: 'pow: OVERFLOW error' };

describe('faults in the power computation', () => {
  // The boxes in their order, what the second field echoes, and the result of a completed
  // computation ('' when the fault stops it and the earlier result stays).
  const rows = [
    { name: 'overflow stops the computation', mode: 1, first: '1e200', second: '1e200', boxes: [OVERFLOW], echo: '1E200 A', result: '' },
    { name: 'invalid operation stops the computation', mode: 1, first: '0', second: '1e999', boxes: [INVALID], echo: 'INF A', result: '' },
    { name: 'math-error report, then the computation completes', mode: 2, first: '2', second: '1.35e154', boxes: [REPORT], echo: '1.35E154 A', result: 'INF W' },
    { name: 'math-error report, then an invalid operation', mode: 2, first: '0', second: '1e999', boxes: [REPORT, INVALID], echo: 'INF A', result: '' },
  ];
  for (const row of rows) {
    it(row.name, async () => {
      const page = await session.open();
      if (row.mode !== 1) await chooseMode(page, row.mode);
      // An earlier result, which a fault that stops the computation must leave in place.
      await confirm(page, '3');
      await confirm(page, '4');
      const before = await windowState(page);
      await page.fill('#Edit1', row.first);
      await page.keyboard.press('Enter');
      await page.fill('#Edit2', row.second);
      const progressBefore = await windowState(page);
      await page.keyboard.press('Enter');

      for (const [index, expected] of row.boxes.entries()) {
        assert.deepEqual(await openBox(page), expected, `box ${index + 1}`);
        if (expected === REPORT) {
          // Nothing after the report shows before "Aceptar": the power function has not returned.
          const held = await windowState(page);
          assert.equal(held.result, before.result);
          assert.equal(held.percent, progressBefore.percent);
          assert.equal(held.edit2, row.echo);
        }
        await accept(page);
      }
      assert.equal(await openBox(page), null);
      const state = await windowState(page);
      assert.equal(state.edit2, row.echo);
      if (row.result === '') {
        assert.deepEqual([state.result, state.progress, state.percent, state.focus],
          [before.result, progressBefore.progress, progressBefore.percent, 'Edit2']);
      } else {
        assert.deepEqual([state.result, state.progress, state.percent, state.focus], [row.result, 2, '100%', 'BNuevosDatos']);
      }
      assert.deepEqual(await page.problems(), []);
      await page.close();
    });
  }

  for (const field of ['Edit1', 'Edit2']) {
    it(`2e4932 in ${field} is beyond the extended range: overflow, and the typed text stays`, async () => {
      const page = await session.open();
      await confirm(page, '3');
      await confirm(page, '4');
      await page.fill(`#${field}`, '2e4932');
      await page.keyboard.press('Enter');
      assert.deepEqual(await openBox(page), OVERFLOW);
      await accept(page);
      const state = await windowState(page);
      assert.equal(field === 'Edit1' ? state.edit1 : state.edit2, '2e4932');
      assert.deepEqual([state.progress, state.result, state.focus], [2, '12.00 W', field]);
      await page.close();
    });
  }

  it('after a box the page goes on: a corrected value computes normally', async () => {
    const page = await session.open();
    await confirm(page, '1e200');
    await confirm(page, '1e200');
    await accept(page);
    await page.fill('#Edit2', '1e-198');
    await page.keyboard.press('Enter');
    assert.deepEqual(await windowState(page).then((state) => [state.edit2, state.result, state.focus]),
      ['1E-198 A', '100.00 W', 'BNuevosDatos']);
    await page.close();
  });

  it('while a box is open the main window takes no click', async () => {
    const page = await session.open();
    await confirm(page, '1e200');
    await confirm(page, '1e200');
    // Where "Nuevos Datos" lies under the box's backdrop.
    const button = await page.box('#BNuevosDatos');
    await page.mouse.click(button.x + button.width / 2, button.y + button.height / 2);
    await page.mouse.click(250, 420);
    assert.equal((await windowState(page)).edit1, '1E200 V');
    assert.notEqual(await openBox(page), null);
    await page.close();
  });
});
