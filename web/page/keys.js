// Keys and focus: the entry fields' keys, the accelerators and the Tab road of the main window, the
// fields' selection of their text when entered by keyboard or by code, and the keys typed before the
// core has started, which wait and are played again in order, as a desktop program's first key
// presses wait in its message queue.
import { isEnded } from './ended.js';

const ENTER_KEY = 13;
const ESCAPE_KEY = 27;

const $ = (id) => document.getElementById(id);
const fields = [$('Edit1'), $('Edit2')];

let heldKeys = null;
let pointerFocus = false;
let restoringFocus = false;

// From now until the core has started, the keys are held: each reaches the control that has the
// focus by then, once the calls that wait for the core have run.
export function holdKeys() {
  heldKeys ??= [];
}

function holdKey(event) {
  if (!heldKeys || event.isTrusted === false) return;
  event.preventDefault();
  event.stopImmediatePropagation();
  const { key, code, altKey, ctrlKey, metaKey, shiftKey } = event;
  heldKeys.push({ key, code, altKey, ctrlKey, metaKey, shiftKey });
}

export function replayHeldKeys() {
  const keys = heldKeys ?? [];
  heldKeys = null;
  for (const init of keys) {
    if (isEnded()) return;
    const target = document.activeElement ?? document.body;
    const event = new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true });
    if (!target.dispatchEvent(event)) continue;
    // What the browser itself would have done with the key: a character replaces the selection and
    // leaves the caret after itself, so that the next one follows it.
    const plain = !init.altKey && !init.ctrlKey && !init.metaKey;
    if (plain && init.key.length === 1 && target instanceof HTMLInputElement && target.type === 'text') {
      target.setRangeText(init.key, target.selectionStart, target.selectionEnd, 'end');
    } else if (plain && (init.key === 'Enter' || init.key === ' ') && target instanceof HTMLButtonElement) {
      target.click();
    }
  }
}

// The control the core last moved the focus to, while asked is watching.
let asked = null;

// The focus moved by the core: a field so entered selects its whole text.
export function focusByCode(control) {
  asked = control;
  control.focus();
  if (control instanceof HTMLInputElement) control.select();
}

// Runs fn and returns the control the core moved the focus to while it ran, or null.
export function focusAskedDuring(fn) {
  asked = null;
  fn();
  const control = asked;
  asked = null;
  return control;
}

// The focused control and its text selection, to be given back after a box.
export function focusToGiveBack() {
  const control = document.activeElement;
  const text = control instanceof HTMLInputElement && control.type === 'text';
  return { control, selection: text ? [control.selectionStart, control.selectionEnd, control.selectionDirection] : null };
}

// A field that gets the focus back keeps its text and its caret, unselected, as after a box on the
// desktop. A click in the box may have left the document's selection there, and Chromium then types
// into that selection, not into the field that has the focus: it is cleared, and the field's own
// selection is set again, which puts the text cursor back in the field.
// close() closes the box: the browser may give the focus back itself as it does.
export function closeAndGiveFocusBack(close, { control, selection } = {}) {
  restoringFocus = true;
  try {
    close();
    document.getSelection()?.removeAllRanges();
    if (control && control !== document.body && document.contains(control)) {
      control.focus();
      if (selection) control.setSelectionRange(...selection);
    }
  } finally {
    restoringFocus = false;
  }
}

// Tab cycles Edit1, Edit2, BNuevosDatos, BSalir and the checked mode button, and round again.
function cycleTab(event) {
  const checked = document.querySelector('input[name="mode"]:checked');
  const road = [fields[0], fields[1], $('BNuevosDatos'), $('BSalir'), checked];
  const at = road.indexOf(document.activeElement);
  const next = at < 0 ? 0 : (at + (event.shiftKey ? road.length - 1 : 1)) % road.length;
  event.preventDefault();
  road[next].focus();
}

// fieldKey(field, key, text) is the field's key press handler: ENTER and ESC, as their codes.
export function setUpKeys(fieldKey) {
  document.addEventListener('keydown', holdKey, true);
  fields.forEach((input, field) => {
    input.addEventListener('keydown', (event) => {
      if (event.isComposing || event.altKey || event.ctrlKey || event.metaKey) return;
      // ENTER is handled on its key down, so that the key press that follows cannot click the button
      // that has the focus once the core moved it. An on-screen keyboard's Enter gives the same key.
      if (event.key === 'Enter') {
        event.preventDefault();
        fieldKey(field, ENTER_KEY, input.value);
      } else if (event.key === 'Escape') {
        event.preventDefault();
        fieldKey(field, ESCAPE_KEY, input.value);
      }
    });
    // A field entered by keyboard or by code selects its whole text; a click places the caret.
    input.addEventListener('pointerdown', () => {
      pointerFocus = true;
    });
    input.addEventListener('focus', () => {
      if (!pointerFocus && !restoringFocus) input.select();
      pointerFocus = false;
    });
  });

  document.addEventListener('keydown', (event) => {
    if (isEnded() || document.querySelector('dialog[open]') !== null) return;
    if (event.altKey && !event.ctrlKey && !event.metaKey) {
      const key = event.code.startsWith('Key') ? event.code.slice(3) : event.key.toUpperCase();
      const button = document.querySelector(`#TFormSandrel button[data-accel="${key}"]`);
      if (button) {
        event.preventDefault();
        button.click();
      }
      return;
    }
    if (event.key === 'Tab' && !event.ctrlKey && !event.metaKey) cycleTab(event);
  });
}
