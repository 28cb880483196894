// The About window and the focus around modal windows.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { useSession, windowState, confirm, focused, openBox, accept, uiLayout } from './harness.mjs';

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

// After a box or the About window is closed with the mouse, the field that gets the focus back takes
// the keys typed next: the text appears in it. Each box in each way of closing it.
describe('keys after closing with the mouse', () => {
  // How each box is brought up, and the field that has the focus when it closes.
  const boxes = {
    'error display': { field: 'Edit1', async open(page) {
      await confirm(page, '2e4932');
    } },
    // The report, then the error display of the invalid operation that follows it: both closed alike.
    'math-error report': { field: 'Edit2', async open(page) {
      // Mode 2 by the keyboard: Tab round to the checked mode button, and the arrow down.
      for (let i = 0; i < 4; i += 1) await page.keyboard.press('Tab');
      await page.keyboard.press('ArrowDown');
      await confirm(page, '0');
      await confirm(page, '1e999');
    } },
  };
  const ways = {
    'a click on "Aceptar"': async (page, id) => page.click(`#${id} .accept`),
    'a click on its close box': async (page, id) => page.click(`#${id} .close-box`),
    'a click inside the box, then ESC': async (page, id) => {
      await page.click(`#${id} .message-text`);
      await page.keyboard.press('Escape');
    },
    'a click inside the box, then ENTER on "Aceptar"': async (page, id) => {
      await page.click(`#${id} .message-text`);
      await page.keyboard.press('Tab');
      await page.keyboard.press('Enter');
    },
  };
  for (const [boxName, box] of Object.entries(boxes)) {
    for (const [wayName, close] of Object.entries(ways)) {
      it(`${boxName}, closed by ${wayName}: the keys typed next appear in ${box.field}`, async () => {
        const page = await session.open();
        await box.open(page);
        for (let open; (open = await openBox(page)); ) await close(page, open.id);
        assert.equal(await focused(page), box.field);
        const before = await page.evaluate((id) => document.getElementById(id).value, box.field);
        await page.keyboard.type('75');
        const after = await page.evaluate((id) => document.getElementById(id).value, box.field);
        assert.equal(after.replace('75', ''), before, `"${before}" became "${after}"`);
        assert.equal(after.length, before.length + 2, `"${before}" became "${after}"`);
        await page.close();
      });
    }
  }

  for (const [wayName, inside] of [['its close box', false], ['a click inside it, then its close box', true]]) {
    it(`the About window, closed by ${wayName}: the keys typed next appear in the field`, async () => {
      const page = await session.open();
      await confirm(page, '10');
      await page.keyboard.type('2');
      await page.click('#Image1');
      if (inside) await page.click('#FormAcercaDe-Label2');
      await page.click('#TFormAcercaDe .close-box');
      assert.equal(await focused(page), 'Edit2');
      await page.keyboard.type('5');
      assert.equal(await page.evaluate(() => document.getElementById('Edit2').value), '25');
      await page.close();
    });
  }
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

// The hint's timing in the page's own clock. A probe in the page starts reference timers on the
// pointer's every move and on the hint's showing, beside the page's own: under load every timer of the
// page is late alike, so the verdict is the order in which they fire, not a count of milliseconds.
function installHintProbe(page) {
  return page.evaluate(() => {
    const hint = document.getElementById('Hint');
    const probe = (window.hintProbe = { lastMove: 0, wake: null, shown: null });
    let timers = [];
    document.addEventListener('pointermove', (event) => {
      probe.lastMove = event.timeStamp;
      for (const timer of timers) clearTimeout(timer);
      const wake = (probe.wake = {});
      timers = [450, 650].map((ms) => setTimeout(() => {
        wake[ms] = !hint.hidden;
      }, ms));
    }, true);
    new MutationObserver(() => {
      const now = performance.now();
      if (!hint.hidden && (!probe.shown || probe.shown.text !== hint.textContent || probe.shown.hiddenAt)) {
        const shown = (probe.shown = { text: hint.textContent, afterMove: now - probe.lastMove, at: now });
        for (const ms of [2300, 2700]) setTimeout(() => {
          shown[ms] = !hint.hidden && shown.hiddenAt === undefined;
        }, ms);
      } else if (hint.hidden && probe.shown && probe.shown.hiddenAt === undefined) {
        probe.shown.hiddenAt = now;
        probe.shown.lasted = now - probe.shown.at;
      }
    }).observe(hint, { attributes: true, attributeFilter: ['hidden'], childList: true, characterData: true, subtree: true });
  });
}

describe('hints', () => {
  const hint = (page) => page.evaluate(() => {
    const element = document.getElementById('Hint');
    return element.hidden ? null : element.textContent;
  });

  it('appear when the pointer has rested 500 ms, not sooner and not 200 ms later, in the page\'s clock', async () => {
    const page = await session.open();
    await installHintProbe(page);
    for (const selector of ['#BSalir', '#Image3', '#RadioGroup1']) {
      const edit = await page.box('#Edit1');
      await page.mouse.move(edit.x + 5, edit.y + 5);
      await page.waitFor(() => document.getElementById('Hint').hidden && window.hintProbe.wake[650] !== undefined);
      const box = await page.box(selector);
      await page.mouse.move(box.x + box.width - 8, box.y + box.height - 6);
      await page.waitFor(() => window.hintProbe.wake[650] !== undefined, 20000);
      const { wake, shown } = await page.evaluate(() => window.hintProbe);
      const measured = shown ? `${Math.round(shown.afterMove)} ms after the last move` : 'not shown';
      assert.equal(wake[450], false, `${selector}: shown before 450 ms (${measured})`);
      assert.equal(wake[650], true, `${selector}: not shown by 650 ms (${measured})`);
      assert.ok(shown.afterMove >= 495, `${selector}: ${measured}`);
    }
    await page.close();
  });

  it('move straight to the next control, and a key cancels them; none over a control without a hint', async () => {
    const page = await session.open();
    const salir = await page.box('#BSalir');
    const nuevos = await page.box('#BNuevosDatos');
    await page.mouse.move(salir.x + 10, salir.y + 10);
    await page.waitFor(() => !document.getElementById('Hint').hidden);
    assert.equal(await hint(page), 'Salir Programa Sandrel');
    await page.mouse.move(nuevos.x + 10, nuevos.y + 10);
    assert.equal(await hint(page), 'Borrar');
    await page.keyboard.press('Shift');
    assert.equal(await hint(page), null);
    // Onto a control without a hint: nothing shows however long the pointer rests. The mode buttons
    // have none of their own, though they lie on the group frame, which has one.
    for (const selector of ['#Edit1', '#RadioButton2-box']) {
      const box = await page.box(selector);
      await page.mouse.move(box.x + 10, box.y + 8);
      await page.wait(800);
      assert.equal(await hint(page), null, selector);
    }
    const group = await page.box('#RadioGroup1');
    await page.mouse.move(group.x + group.width - 10, group.y + group.height - 6);
    await page.waitFor(() => !document.getElementById('Hint').hidden);
    assert.equal(await hint(page), 'Seleccionar los datos de partida');
    await page.close();
  });

  // Every control the window description gives a hint: each hint's text, and its 2,500 ms.
  const hinted = uiLayout('UnidadSandrel.ui').widgets.filter((widget) => widget.toolTip);
  it(`disappear 2500 ms after they appear: ${hinted.map((widget) => widget.objectName).join(', ')}`, async () => {
    assert.ok(hinted.some((widget) => widget.objectName === 'BNuevosDatos'));
    const page = await session.open();
    await installHintProbe(page);
    for (const widget of hinted) {
      const box = await page.box(`#${widget.objectName}`);
      await page.mouse.move(box.x + box.width - 8, box.y + box.height - 6);
      await page.waitFor((text) => window.hintProbe.shown?.text === text && window.hintProbe.shown[2700] !== undefined, 20000, widget.toolTip);
      const { shown } = await page.evaluate(() => window.hintProbe);
      const measured = shown.lasted === undefined ? 'still shown' : `shown for ${Math.round(shown.lasted)} ms`;
      assert.equal(shown[2300], true, `${widget.objectName}: gone before 2300 ms (${measured})`);
      assert.equal(shown[2700], false, `${widget.objectName}: still shown at 2700 ms (${measured})`);
      // Away onto a control without a hint, so that the next one wakes afresh.
      const edit = await page.box('#Edit1');
      await page.mouse.move(edit.x + 5, edit.y + 5);
    }
    await page.close();
  });
});
