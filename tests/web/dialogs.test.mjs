// The About window and the focus around modal windows.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { useSession, windowState, confirm, focused, openBox, accept } from './harness.mjs';

const session = useSession();

async function aboutBox(page) {
  return page.evaluate(() => {
    const dialog = document.getElementById('TFormAcercaDe');
    const box = dialog.getBoundingClientRect();
    return { open: dialog.open, left: box.left, top: box.top, width: box.width, height: box.height };
  });
}

describe('About window', () => {
  it('opens modally on the info icon with its caption and three lines, and takes the focus itself', async () => {
    const page = await session.open();
    await page.click('#Image1');
    const about = await aboutBox(page);
    assert.equal(about.open, true);
    assert.equal(await page.text('#TFormAcercaDe-caption'), 'información');
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#TFormAcercaDe .client p')].map((p) => p.textContent)),
      ['Brunaleth', 'Año 2003', 'IES Valdeloba, Alcañiz (Aragón)']);
    assert.equal(await focused(page), 'TFormAcercaDe');
    // Centred at its first showing, by its outer size.
    const viewport = page.viewport;
    assert.equal(about.left, Math.trunc((viewport.width - about.width) / 2));
    assert.equal(about.top, Math.trunc((viewport.height - about.height) / 2));
    await page.close();
  });

  it('ignores ESC (pressed twice), ENTER and Tab; the main window takes no click or key', async () => {
    const page = await session.open();
    await page.click('#Image1');
    for (const key of ['Escape', 'Escape', 'Enter', 'Tab', 'Escape']) {
      await page.keyboard.press(key);
      assert.equal((await aboutBox(page)).open, true, `after ${key}`);
    }
    await page.mouse.click(250, 420);
    await page.keyboard.type('5');
    await page.keyboard.press('Alt+S');
    const state = await windowState(page);
    assert.equal(state.edit1, '');
    assert.equal((await aboutBox(page)).open, true);
    assert.equal(await page.visible('#TFormSandrel'), true);
    await page.close();
  });

  it('closes on its close box and gives the focus back to the field in the middle of data entry', async () => {
    const page = await session.open();
    await confirm(page, '10');
    await page.keyboard.type('2');
    assert.equal(await focused(page), 'Edit2');
    await page.click('#Image1');
    await page.click('#TFormAcercaDe .close-box');
    assert.equal((await aboutBox(page)).open, false);
    assert.equal(await focused(page), 'Edit2');
    // Its text is unchanged and not selected: the next key adds to it.
    await page.keyboard.type('5');
    await page.keyboard.press('Enter');
    assert.equal((await windowState(page)).edit2, '25 A');
    await page.close();
  });

  it('is shown again where it was dragged, not centred', async () => {
    const page = await session.open();
    await page.click('#Image1');
    const first = await aboutBox(page);
    const bar = await page.box('#TFormAcercaDe-caption-bar');
    await page.mouse.move(bar.x + 20, bar.y + 8);
    await page.mouse.down();
    await page.mouse.move(bar.x + 20 - 37, bar.y + 8 + 29, { steps: 5 });
    await page.mouse.up();
    const moved = await aboutBox(page);
    assert.deepEqual([moved.left, moved.top], [first.left - 37, first.top + 29]);
    await page.click('#TFormAcercaDe .close-box');
    await page.click('#Image1');
    const again = await aboutBox(page);
    assert.deepEqual([again.left, again.top], [moved.left, moved.top]);
    await page.close();
  });
});

describe('error boxes', () => {
  it('give the focus back to the control that had it, and ESC dismisses them like "Aceptar"', async () => {
    const page = await session.open();
    await confirm(page, '2e4932');
    assert.notEqual(await openBox(page), null);
    await page.keyboard.press('Escape');
    assert.equal(await openBox(page), null);
    assert.equal(await focused(page), 'Edit1');
    await page.keyboard.press('Control+A');
    await confirm(page, '2e4932');
    await accept(page);
    assert.equal(await focused(page), 'Edit1');
    await page.close();
  });
});

describe('the "[i]" mark', () => {
  it('lights over the info icon, keeps the colour when the pointer leaves elsewhere, and darkens over the bare strip', async () => {
    const page = await session.open();
    const colour = () => page.evaluate(() => getComputedStyle(document.getElementById('LabelAcercaDe')).color);
    assert.equal(await colour(), 'rgb(0, 0, 0)');
    const icon = await page.box('#Image1');
    await page.mouse.move(icon.x + 10, icon.y + 10);
    assert.equal(await colour(), 'rgb(255, 255, 220)');
    await page.mouse.move(icon.x + 10, icon.y + 200);
    assert.equal(await colour(), 'rgb(255, 255, 220)');
    const strip = await page.box('#Shape2');
    await page.mouse.move(strip.x + 200, strip.y + 40);
    assert.equal(await colour(), 'rgb(0, 0, 0)');
    await page.close();
  });
});

describe('hints', () => {
  it('appear after the pointer rests 500 ms, move straight to the next control, and a key cancels them', async () => {
    const page = await session.open();
    const hint = () => page.evaluate(() => {
      const element = document.getElementById('Hint');
      return element.hidden ? null : element.textContent;
    });
    const salir = await page.box('#BSalir');
    const nuevos = await page.box('#BNuevosDatos');
    const started = Date.now();
    await page.mouse.move(salir.x + 10, salir.y + 10);
    await page.waitFor(() => !document.getElementById('Hint').hidden);
    const waited = Date.now() - started;
    assert.ok(waited >= 450 && waited < 2000, `shown after ${waited} ms`);
    assert.equal(await hint(), 'Salir Programa Sandrel');
    await page.mouse.move(nuevos.x + 10, nuevos.y + 10);
    assert.equal(await hint(), 'Borrar');
    await page.keyboard.press('Shift');
    assert.equal(await hint(), null);
    // Onto a control without a hint: nothing shows however long the pointer rests. The mode buttons
    // have none of their own, though they lie on the group frame, which has one.
    for (const selector of ['#Edit1', '#RadioButton2-box']) {
      const box = await page.box(selector);
      await page.mouse.move(box.x + 10, box.y + 8);
      await page.wait(800);
      assert.equal(await hint(), null, selector);
    }
    const group = await page.box('#RadioGroup1');
    await page.mouse.move(group.x + group.width - 10, group.y + group.height - 6);
    await page.waitFor(() => !document.getElementById('Hint').hidden);
    assert.equal(await hint(), 'Seleccionar los datos de partida');
    await page.close();
  });

  it('disappear 2500 ms after they appear', async () => {
    const page = await session.open();
    const logo = await page.box('#Image3');
    await page.mouse.move(logo.x + 10, logo.y + 10);
    await page.waitFor(() => !document.getElementById('Hint').hidden);
    const shown = Date.now();
    assert.equal(await page.text('#Hint'), 'Brunaleth: Programa Sandrel');
    await page.waitFor(() => document.getElementById('Hint').hidden, 6000);
    const lasted = Date.now() - shown;
    assert.ok(lasted >= 2300 && lasted < 4000, `shown for ${lasted} ms`);
    await page.close();
  });
});
