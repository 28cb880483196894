// Sandrel's main window as a page: the shell and the window around the calculator core, which runs
// as WebAssembly. The core decides everything the window shows; the page only shows it, turns the
// student's keys, clicks and taps into the core's operations, and stands in for the desktop
// platform: modal boxes, focus, hints, the regional separators and the end of the program.
// This module wires the page's parts to the window's controls and starts the core.
import { setUpBoxes } from './boxes.js';
import { callCore, whenCoreWaits, startCore } from './core.js';
import { endProgram } from './ended.js';
import { fitToView, fittedNow } from './fit.js';
import { loadFonts } from './fonts.js';
import { setUpHints } from './hints.js';
import { setUpKeys, holdKeys, replayHeldKeys, focusAskedDuring, focusByCode } from './keys.js';
import { perform } from './order.js';
import { loadHiddenPictures } from './pictures.js';
import { readSeparators, followLanguage } from './separators.js';
import { view, watchingRejections } from './view.js';

const $ = (id) => document.getElementById(id);
const windowElement = $('TFormSandrel');

// The window's handlers (Edit1KeyPress, RadioButtonNClick, BNuevosDatosClick, BSalirClick,
// Image1Click, Image1MouseMove, Shape2MouseMove).
function connectHandlers() {
  setUpKeys((field, key, text) => {
    callCore((core) => watchingRejections(field, () => core.fieldKey(field, key, text)));
  });
  for (const radio of windowElement.querySelectorAll('input[type="radio"]')) {
    // Fires only when the button becomes checked: a click on the checked one does nothing.
    radio.addEventListener('change', () => {
      if (!radio.checked) return;
      const target = focusAskedDuring(() => callCore((core) => core.selectMode(Number(radio.value))));
      // A click or tap on the button's label ends, in WebKit, with the label focusing its button, after
      // this handler: the focus the core asked for is given again at once, within the same activation.
      // Keys (arrows, Space) focus nothing afterwards, so for them this changes nothing.
      if (target && target !== radio) keepFocusOn(radio, target);
    });
  }
  $('BNuevosDatos').addEventListener('click', () => callCore((core) => core.newData()));
  $('BSalir').addEventListener('click', () => perform(endProgram));
  setUpBoxes($('Image1'));
  // The "[i]" mark lights up over the info icon and goes dark over the bare header strip.
  const mark = $('LabelAcercaDe');
  $('Image1').addEventListener('pointermove', () => mark.classList.add('lit'));
  $('Shape2').addEventListener('pointermove', () => mark.classList.remove('lit'));
}

// Until the activation has ended: the next task, or the next key, whichever comes first. The browser
// may run a key typed meanwhile before that task (input comes first), and a Tab that then reached the
// button must keep the focus there.
function keepFocusOn(radio, target) {
  const giveBack = () => focusByCode(target);
  const stop = () => {
    radio.removeEventListener('focus', giveBack);
    document.removeEventListener('keydown', stop, true);
  };
  radio.addEventListener('focus', giveBack, { once: true });
  document.addEventListener('keydown', stop, true);
  setTimeout(stop, 0);
}

async function start() {
  const fontsShown = loadFonts();
  fitToView();
  connectHandlers();
  setUpHints(windowElement);
  followLanguage();
  whenCoreWaits(holdKeys);
  // The window is fitted in the first frame, after this: the field is in view then, and a focus that
  // scrolled to it now, on a view smaller than the window, would leave the page scrolled.
  $('Edit1').focus({ preventScroll: true });
  performance.mark('sandrel-window');
  await startCore(view, readSeparators);
  replayHeldKeys();
  await fontsShown;
  fittedNow();
  performance.mark('sandrel-ready');
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }
  // Screenshots and tests wait for this, when every picture the window can show is at hand too. The
  // offline worker does not: a picture that never arrives must not keep the page from being kept.
  await loadHiddenPictures();
  document.documentElement.dataset.ready = 'true';
}

start();
