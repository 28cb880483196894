// The page on a tablet or a phone: taps of the engine's touch screen and no mouse, text as an
// on-screen keyboard gives it, and views smaller than the window, in which the window is scaled as one
// piece and stays whole in the view.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { useSession, windowState, focused, openBox, uiLayout, root, nextFrames, pictureDifferences } from './harness.mjs';

const session = useSession();
const TOUCH = { touch: true };

// A value as an on-screen keyboard sends it: the text, then its Enter key.
async function enter(page, text) {
  await page.insertText(text);
  await page.keyboard.press('Enter');
}

describe('touch', () => {
  it('the road: a tap in the field, the values and Enter from the on-screen keyboard, a tap on "Nuevos Datos"', async () => {
    const page = await session.open(TOUCH);
    await page.tap('#Edit1');
    await enter(page, '10');
    assert.equal(await focused(page), 'Edit2');
    await enter(page, '2');
    let state = await windowState(page);
    assert.deepEqual([state.edit1, state.edit2, state.result, state.focus], ['10 V', '2 A', '20.00 W', 'BNuevosDatos']);
    await page.tap('#BNuevosDatos');
    state = await windowState(page);
    assert.deepEqual([state.edit1, state.result, state.percent, state.focus], ['', '', '0%', 'Edit1']);
    assert.deepEqual(await page.problems(), []);
    await page.close();
  });

  it('a tap on a mode button chooses the mode and puts the focus in Edit1', async () => {
    const page = await session.open(TOUCH);
    await page.tap('#RadioButton3-box');
    const state = await windowState(page);
    assert.deepEqual([state.label1, state.label2, state.formula, state.focus], ['Tensión(U) [V]:', 'Resistencia(R) [Ohms]:', [3], 'Edit1']);
    await enter(page, '10');
    await enter(page, '4');
    assert.equal((await windowState(page)).result, '25.00 W');
    await page.close();
  });

  it('a tap on "Aceptar" closes a box, and the field takes the next text', async () => {
    const page = await session.open(TOUCH);
    await page.tap('#Edit1');
    await enter(page, '2e4932');
    assert.equal((await openBox(page))?.id, 'ErrorDisplay');
    await page.tap('#ErrorDisplay .accept');
    assert.equal(await openBox(page), null);
    assert.equal(await focused(page), 'Edit1');
    await page.insertText('5');
    assert.equal((await windowState(page)).edit1, '2e49325');
    await page.close();
  });

  it('a tap on the info icon opens the About window, and a tap on its close box closes it', async () => {
    const page = await session.open(TOUCH);
    await page.tap('#Image1');
    assert.equal(await page.evaluate(() => document.getElementById('TFormAcercaDe').open), true);
    await page.tap('#TFormAcercaDe .close-box');
    assert.equal(await page.evaluate(() => document.getElementById('TFormAcercaDe').open), false);
    assert.equal(await focused(page), 'Edit1');
    await enter(page, '10');
    assert.equal((await windowState(page)).edit1, '10 V');
    await page.close();
  });
});

// Each control's box relative to the window's client area, and the window's own box, in the view.
function measure(page, names) {
  return page.evaluate((names) => {
    const client = document.getElementById('TFormSandrel');
    const frame = client.closest('.window') ?? client;
    const origin = client.getBoundingClientRect();
    const scale = origin.width / client.offsetWidth;
    const boxes = {};
    for (const name of names) {
      const element = document.getElementById(`${name}-box`) ?? document.getElementById(name);
      if (!element || element.hidden) continue;
      const box = element.getBoundingClientRect();
      boxes[name] = { x: (box.left - origin.left) / scale - client.clientLeft, y: (box.top - origin.top) / scale - client.clientTop,
        w: box.width / scale, h: box.height / scale };
    }
    const outer = frame.getBoundingClientRect();
    return { scale, boxes, window: { left: outer.left, top: outer.top, right: outer.right, bottom: outer.bottom },
      view: { width: document.documentElement.clientWidth, height: document.documentElement.clientHeight },
      scrolled: { x: document.scrollingElement.scrollWidth > document.documentElement.clientWidth,
        y: document.scrollingElement.scrollHeight > document.documentElement.clientHeight } };
  }, names);
}

const inside = (box, view) => box.left >= 0 && box.top >= 0 && box.right <= view.width + 0.5 && box.bottom <= view.height + 0.5;

describe('small views', () => {
  const layout = uiLayout('UnidadSandrel.ui');
  const names = layout.widgets.map((widget) => widget.objectName);
  for (const [name, width, height] of [['phone', 360, 640], ['tablet upright', 768, 1024], ['tablet across', 1024, 768]]) {
    it(`${name}, ${width}x${height}: the whole window in the view, scaled as one piece, its boxes inside the view`, async () => {
      const page = await session.open({ viewport: { width, height }, touch: true });
      const shown = await measure(page, names);
      assert.ok(inside(shown.window, shown.view), `the window ${JSON.stringify(shown.window)} in ${JSON.stringify(shown.view)}`);
      assert.deepEqual(shown.scrolled, { x: false, y: false });
      // Every control where the description puts it, in the window's own pixels.
      const wrong = [];
      for (const widget of layout.widgets) {
        const box = shown.boxes[widget.objectName];
        if (!box) continue;
        for (const key of widget.baseClass === 'QLabel' && widget.text !== null ? ['x', 'y'] : ['x', 'y', 'w', 'h']) {
          if (Math.abs(box[key] - widget.absolute[key]) > 1) wrong.push(`${widget.objectName}.${key}: ${box[key].toFixed(1)} instead of ${widget.absolute[key]}`);
        }
      }
      assert.deepEqual(wrong, [], `at a scale of ${shown.scale}`);
      // The boxes and the About window open inside the view, and work by touch.
      await page.tap('#Edit1');
      await enter(page, '2e4932');
      const error = await page.box('#ErrorDisplay');
      assert.ok(inside({ left: error.x, top: error.y, right: error.x + error.width, bottom: error.y + error.height }, shown.view), JSON.stringify(error));
      await page.tap('#ErrorDisplay .accept');
      await page.tap('#Image1');
      const about = await page.box('#TFormAcercaDe');
      assert.ok(inside({ left: about.x, top: about.y, right: about.x + about.width, bottom: about.y + about.height }, shown.view), JSON.stringify(about));
      await page.tap('#TFormAcercaDe .close-box');
      assert.equal(await page.evaluate(() => document.getElementById('TFormAcercaDe').open), false);
      await page.close();
    });
  }

  // The window's own size is the window with the desktop's margin around it: a view that large shows the
  // page as any larger one does, to the pixel, with the window at the margin; one pixel less either way
  // and the window is scaled to fit.
  it("at the window's own size, its margin included, the window is unchanged to the pixel; a pixel less scales it", async () => {
    const large = await session.open({ viewport: { width: 900, height: 900 } });
    const own = await large.evaluate(() => {
      const frame = document.getElementById('TFormSandrel').closest('.window') ?? document.getElementById('TFormSandrel');
      const style = getComputedStyle(document.getElementById('Desktop'));
      const margin = { left: parseFloat(style.paddingLeft), top: parseFloat(style.paddingTop) };
      return { margin, width: frame.offsetWidth + margin.left + parseFloat(style.paddingRight),
        height: frame.offsetHeight + margin.top + parseFloat(style.paddingBottom) };
    });
    await large.close();
    // The reference: a taller view, where the window stands at the same place, since an engine's drawing
    // of gradients and round edges depends on the place in the view. The field's blinking text cursor is
    // hidden in both pictures, and a level or two of a gradient's dithering is let pass. WebKitWebDriver's picture of an element in a view taller than the one it
    // was asked for first is black at its top by the difference: there the larger view is wider, the
    // window moves, and the controls' boxes are compared, not the pictures.
    const hideCaret = (page) => page.evaluate(() => document.getElementById('Edit1').style.setProperty('caret-color', 'transparent'));
    const larger = await session.open({ viewport: session.engine === 'webkit' ? { width: own.width + 200, height: own.height } : { width: own.width, height: own.height + 200 } });
    await hideCaret(larger);
    await nextFrames(larger);
    const reference = await larger.elementScreenshot('#TFormSandrel');
    const referenceBoxes = (await measure(larger, names)).boxes;
    await larger.close();
    const fitted = await session.open({ viewport: { width: own.width, height: own.height } });
    await hideCaret(fitted);
    await nextFrames(fitted);
    const shown = await measure(fitted, names);
    assert.deepEqual(shown.view, { width: own.width, height: own.height });
    assert.deepEqual(shown.boxes, referenceBoxes);
    assert.equal(shown.scale, 1);
    assert.deepEqual([shown.window.left, shown.window.top], [own.margin.left, own.margin.top]);
    assert.deepEqual(shown.scrolled, { x: false, y: false });
    const picture = Buffer.from(await fitted.elementScreenshot('#TFormSandrel'));
    const differences = session.engine === 'webkit' ? [] : pictureDifferences(reference, picture, 2);
    if (differences.length > 0) {
      const shots = path.join(root, 'build-web/screenshots');
      mkdirSync(shots, { recursive: true });
      writeFileSync(path.join(shots, `own-size-${session.engine}-larger.png`), Buffer.from(reference));
      writeFileSync(path.join(shots, `own-size-${session.engine}-own.png`), picture);
      assert.fail(`the window looks different at ${differences.join(' ')} (both pictures in ${shots})`);
    }
    await fitted.close();
    for (const view of [{ width: own.width - 1, height: own.height }, { width: own.width, height: own.height - 1 }]) {
      const smaller = await session.open({ viewport: view });
      const scaled = await measure(smaller, []);
      assert.ok(scaled.scale < 1, `at ${view.width}x${view.height} a scale of ${scaled.scale}`);
      assert.ok(inside(scaled.window, scaled.view), `the window ${JSON.stringify(scaled.window)} in ${JSON.stringify(scaled.view)}`);
      await smaller.close();
    }
  });
});
