// Sandrel's main window as a page: the shell and the window around the calculator core, which runs
// as WebAssembly. The core decides everything the window shows; this script only shows it, turns the
// student's keys and clicks into the core's operations, and stands in for the desktop platform:
// modal boxes, focus, hints, the regional separators and the end of the program.
import createSandrelCore from './sandrel.js';

const $ = (id) => document.getElementById(id);

// The core's view targets, in the order of its enumeration, bound to the controls.
const VIEW_TARGETS = ['Edit1', 'Edit2', 'Label1', 'Label2', 'Label3', 'LabelResultado', 'LabelBar', 'BNuevosDatos'];
const FIELD_TARGETS = new Set([0, 1]);
const ENTER_KEY = 13;
const ESCAPE_KEY = 27;

// The error display's caption is the application title, derived from the program's file name
// ProyectoSandrel; the math-error report, which the runtime shows, names the file itself.
const APPLICATION_TITLE = 'Proyectosandrel';
const PROGRAM_FILE_NAME = 'ProyectoSandrel';

// Hints follow the desktop's timing: shown after the pointer rests 500 ms, hidden after 2500 ms.
const HINT_WAKE_UP_MS = 500;
const HINT_DEFAULT_DURATION_MS = 2500;

let core = null;
let ended = false;

// The window takes keys as soon as it is shown. What needs the core waits until it has started, and
// so do the keys pressed after it: they are played again in order, each reaching the control that
// has the focus by then, as a desktop program's first key presses wait in its message queue.
const beforeCore = [];
let heldKeys = null;
function callCore(call) {
  if (core) {
    call();
  } else {
    beforeCore.push(call);
    heldKeys ??= [];
  }
}

function holdKey(event) {
  if (!heldKeys || event.isTrusted === false) return;
  event.preventDefault();
  event.stopImmediatePropagation();
  const { key, code, altKey, ctrlKey, metaKey, shiftKey } = event;
  heldKeys.push({ key, code, altKey, ctrlKey, metaKey, shiftKey });
}

function replayHeldKeys() {
  const keys = heldKeys ?? [];
  heldKeys = null;
  for (const init of keys) {
    if (ended) return;
    const target = document.activeElement ?? document.body;
    const event = new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true });
    if (!target.dispatchEvent(event)) continue;
    // What the browser itself would have done with the key.
    const plain = !init.altKey && !init.ctrlKey && !init.metaKey;
    if (plain && init.key.length === 1 && target instanceof HTMLInputElement && target.type === 'text') {
      target.setRangeText(init.key, target.selectionStart, target.selectionEnd, 'end');
    } else if (plain && (init.key === 'Enter' || init.key === ' ') && target instanceof HTMLButtonElement) {
      target.click();
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The view's calls take effect in order. A modal box holds back every later call until it is
// dismissed, as the desktop's box does while the core waits inside the power function.

const pending = [];
let blocked = false;

function perform(step) {
  pending.push(step);
  drain();
}

function drain() {
  while (!blocked && pending.length > 0 && !ended) {
    pending.shift()();
  }
}

// ---------------------------------------------------------------------------------------------
// Modal boxes and windows.

// The control that had the focus before each open box, with the selection of its text.
const focusBeforeModal = [];

// A click in a box or window shown modally leaves the focus where it is, on the box's button or on the
// window itself, and places no text cursor in it: ENTER still clicks "Aceptar" after a click on the
// text, and a key typed after closing reaches the field again.
function keepFocusOnClick(dialog) {
  dialog.addEventListener('mousedown', (event) => event.preventDefault());
}

function openModal(dialog, onOpen) {
  const control = document.activeElement;
  const text = control instanceof HTMLInputElement && control.type === 'text';
  focusBeforeModal.push({
    control,
    selection: text ? [control.selectionStart, control.selectionEnd, control.selectionDirection] : null,
  });
  hints.cancel();
  dialog.showModal();
  if (onOpen) onOpen();
}

function closeModal(dialog) {
  // A field that gets the focus back keeps its text and its caret, unselected, as after a box on the
  // desktop. A click in the box may have left the document's selection there, and Chromium then types
  // into that selection, not into the field that has the focus: it is cleared, and the field's own
  // selection is set again, which puts the text cursor back in the field.
  restoringFocus = true;
  dialog.close();
  document.getSelection()?.removeAllRanges();
  const { control, selection } = focusBeforeModal.pop() ?? {};
  if (control && control !== document.body && document.contains(control)) {
    control.focus();
    if (selection) control.setSelectionRange(...selection);
  }
  restoringFocus = false;
}

function messageBox(id, caption, text) {
  perform(() => {
    const box = $(id);
    box.querySelector('.caption-text').textContent = caption;
    box.querySelector('.message-text').textContent = text;
    blocked = true;
    openModal(box, () => box.querySelector('.accept').focus());
  });
}

function setUpMessageBox(id) {
  const box = $(id);
  keepFocusOnClick(box);
  const dismiss = () => {
    if (!box.open) return;
    closeModal(box);
    blocked = false;
    drain();
  };
  box.querySelector('.accept').addEventListener('click', dismiss);
  box.querySelector('.close-box').addEventListener('click', dismiss);
  // ESC dismisses a box with only an OK button, as on the desktop; the dialog's own closing is
  // replaced so that the focus and the held-back calls follow the same road.
  box.addEventListener('cancel', (event) => {
    event.preventDefault();
    dismiss();
  });
  box.addEventListener('keydown', (event) => {
    if (event.key === 'Tab') {
      event.preventDefault();
      box.querySelector('.accept').focus();
    }
  });
}

// The About window: a caption that can be dragged and a close box; no key closes it.
const about = {
  dialog: null,
  position: null,

  show() {
    const dialog = this.dialog;
    openModal(dialog, () => {
      if (!this.position) {
        // Centred at the first showing, by its outer size, never above or left of the screen.
        const left = Math.max(0, Math.trunc((window.innerWidth - dialog.offsetWidth) / 2));
        const top = Math.max(0, Math.trunc((window.innerHeight - dialog.offsetHeight) / 2));
        this.position = { left, top };
      }
      this.place();
      // The window itself takes the keyboard focus: it has no control that can take it.
      dialog.focus();
    });
  },

  place() {
    this.dialog.style.left = `${this.position.left}px`;
    this.dialog.style.top = `${this.position.top}px`;
  },

  setUp() {
    const dialog = (this.dialog = $('TFormAcercaDe'));
    dialog.tabIndex = -1;
    keepFocusOnClick(dialog);
    dialog.querySelector('.close-box').addEventListener('click', () => closeModal(dialog));
    // A <dialog> closes on ESC by default: ESC is refused on its key press and on the cancel that
    // would follow, so that no second ESC gets through either.
    dialog.addEventListener('cancel', (event) => event.preventDefault());
    dialog.addEventListener('keydown', (event) => {
      if (event.key === 'Escape' || event.key === 'Tab' || event.key === 'Enter') event.preventDefault();
    });
    const caption = $('TFormAcercaDe-caption-bar');
    let drag = null;
    caption.addEventListener('pointerdown', (event) => {
      if (event.button !== 0 || event.target.closest('.close-box')) return;
      drag = { x: event.clientX - this.position.left, y: event.clientY - this.position.top };
      caption.setPointerCapture(event.pointerId);
      event.preventDefault();
    });
    caption.addEventListener('pointermove', (event) => {
      if (!drag) return;
      this.position = { left: event.clientX - drag.x, top: event.clientY - drag.y };
      this.place();
    });
    const stop = () => {
      drag = null;
    };
    caption.addEventListener('pointerup', stop);
    caption.addEventListener('pointercancel', stop);
  },
};

// ---------------------------------------------------------------------------------------------
// Hints: elements of the page, so that their timing is the program's.

const hints = {
  element: null,
  restTimer: 0,
  hideTimer: 0,
  shownFor: null,

  setUp() {
    this.element = $('Hint');
    const windowElement = $('TFormSandrel');
    windowElement.addEventListener('pointermove', (event) => this.move(event));
    windowElement.addEventListener('pointerleave', () => this.cancel());
    document.addEventListener('keydown', () => this.cancel(), true);
    document.addEventListener('pointerdown', () => this.cancel(), true);
  },

  move(event) {
    // The mode buttons lie on the group frame but have no hint of their own.
    const control = event.target.closest('[data-hint], .radio');
    if (!control || !control.dataset.hint) {
      this.cancel();
      return;
    }
    if (this.shownFor === control) return;
    if (this.shownFor) {
      // Straight from one hint to the next: shown at once.
      this.show(control, event);
      return;
    }
    clearTimeout(this.restTimer);
    const x = event.clientX;
    const y = event.clientY;
    this.restTimer = setTimeout(() => this.show(control, { clientX: x, clientY: y }), HINT_WAKE_UP_MS);
  },

  show(control, at) {
    clearTimeout(this.restTimer);
    clearTimeout(this.hideTimer);
    const element = this.element;
    element.textContent = control.dataset.hint;
    element.style.left = `${at.clientX}px`;
    element.style.top = `${at.clientY + 20}px`;
    element.hidden = false;
    this.shownFor = control;
    const duration = Number(control.dataset.hintDuration) || HINT_DEFAULT_DURATION_MS;
    this.hideTimer = setTimeout(() => this.hide(), duration);
  },

  hide() {
    clearTimeout(this.hideTimer);
    this.element.hidden = true;
  },

  cancel() {
    clearTimeout(this.restTimer);
    this.hide();
    this.shownFor = null;
  },
};

// ---------------------------------------------------------------------------------------------
// The calculator view.

let restoringFocus = false;
let pointerFocus = false;
let watchRejection = null;

function announce(text) {
  const announcer = $('Announcer');
  // A new text node each time, so that the same announcement twice is spoken twice.
  announcer.textContent = '';
  announcer.append(document.createTextNode(text));
}

const view = {
  showText(target, text) {
    perform(() => {
      const control = $(VIEW_TARGETS[target]);
      if (FIELD_TARGETS.has(target)) {
        control.value = text;
        // The desktop program's words for a rejected value, with the field's quantity.
        if (text === '' && watchRejection === target) {
          const label = document.querySelector(`label[for="${control.id}"]`);
          announce(`Valor no aceptado: ${label ? label.textContent : ''}`);
        }
      } else {
        control.textContent = text;
        if (control.id === 'LabelBar') $('ProgressBar1').setAttribute('aria-valuetext', text);
      }
    });
  },
  showProgress(position) {
    perform(() => {
      $('ProgressBar1').value = position;
    });
  },
  showFormula(picture, shown) {
    perform(() => {
      $(`Formula${picture}`).hidden = !shown;
    });
  },
  moveFocus(target) {
    perform(() => {
      const control = $(VIEW_TARGETS[target]);
      control.focus();
      if (control instanceof HTMLInputElement) control.select();
    });
  },
  requestClose() {
    perform(endProgram);
  },
  mathErrorReport(text) {
    messageBox('MathErrorReport', PROGRAM_FILE_NAME, text);
  },
  errorDisplay(text) {
    messageBox('ErrorDisplay', APPLICATION_TITLE, text);
  },
};

// ---------------------------------------------------------------------------------------------
// Texts into the core's memory, as UTF-8 that the core turns into Windows-1252.

function withText(text, call) {
  const size = core.lengthBytesUTF8(text) + 1;
  const pointer = core._malloc(size);
  try {
    core.stringToUTF8(text, pointer, size);
    return call(pointer);
  } finally {
    core._free(pointer);
  }
}

// The decimal and group symbols of the browser's language, read from a number with more than four
// integer digits: some languages (es-ES) write a group mark only from five digits on.
export function regionalSymbols(language) {
  try {
    const parts = new Intl.NumberFormat(language).formatToParts(12345678.5);
    const decimal = parts.find((part) => part.type === 'decimal');
    const group = parts.find((part) => part.type === 'group');
    return { readable: true, decimal: decimal ? decimal.value : '', group: group ? group.value : '' };
  } catch {
    return { readable: false, decimal: '', group: '' };
  }
}

function loadSeparators() {
  const symbols = regionalSymbols(navigator.language);
  const readable = symbols.readable ? 1 : 0;
  withText(symbols.decimal, (decimal) =>
    withText(symbols.group, (group) => core._sandrel_load_separators(readable, decimal, readable, group)),
  );
}

// ---------------------------------------------------------------------------------------------
// The window's handlers.

function fieldKey(field, key, input) {
  const value = input.value;
  callCore(() => {
    watchRejection = key === ENTER_KEY ? field : null;
    withText(value, (text) => core._sandrel_field_key(field, key, text));
    perform(() => {
      watchRejection = null;
    });
  });
}

function endProgram() {
  if (ended) return;
  ended = true;
  hints.cancel();
  for (const dialog of document.querySelectorAll('dialog')) {
    if (dialog.open) dialog.close();
  }
  $('Desktop').remove();
  for (const dialog of document.querySelectorAll('dialog')) dialog.remove();
  const page = $('Ended');
  page.hidden = false;
  $('Restart').addEventListener('click', () => location.reload());
  $('Restart').focus();
  document.title = 'Sandrel (terminado)';
}

function anyModalOpen() {
  return document.querySelector('dialog[open]') !== null;
}

function wireWindow() {
  const fields = [$('Edit1'), $('Edit2')];
  fields.forEach((input, field) => {
    input.addEventListener('keydown', (event) => {
      if (event.isComposing || event.altKey || event.ctrlKey || event.metaKey) return;
      if (event.key === 'Enter') {
        // Handled here, so that the key press that follows cannot click the button that has the
        // focus once the core moved it.
        event.preventDefault();
        fieldKey(field, ENTER_KEY, input);
      } else if (event.key === 'Escape') {
        event.preventDefault();
        fieldKey(field, ESCAPE_KEY, input);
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

  for (const radio of document.querySelectorAll('input[name="mode"]')) {
    // Fires only when the button becomes checked: a click on the checked one does nothing.
    radio.addEventListener('change', () => {
      if (radio.checked) callCore(() => core._sandrel_select_mode(Number(radio.value)));
    });
  }

  $('BNuevosDatos').addEventListener('click', () => callCore(() => core._sandrel_new_data()));
  $('BSalir').addEventListener('click', () => perform(endProgram));
  $('Image1').addEventListener('click', () => about.show());
  // A click on the icon leaves the focus where it was, so that the About window can give it back.
  $('Image1').addEventListener('mousedown', (event) => event.preventDefault());

  // The "[i]" mark lights up over the info icon and goes dark over the bare header strip.
  const mark = $('LabelAcercaDe');
  $('Image1').addEventListener('pointermove', () => mark.classList.add('lit'));
  $('Shape2').addEventListener('pointermove', () => mark.classList.remove('lit'));

  document.addEventListener('keydown', (event) => {
    if (ended || anyModalOpen()) return;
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

// Tab cycles Edit1, Edit2, BNuevosDatos, BSalir and the checked mode button, and round again.
function cycleTab(event) {
  const checked = document.querySelector('input[name="mode"]:checked');
  const road = [$('Edit1'), $('Edit2'), $('BNuevosDatos'), $('BSalir'), checked];
  const at = road.indexOf(document.activeElement);
  const next = at < 0 ? 0 : (at + (event.shiftKey ? road.length - 1 : 1)) % road.length;
  event.preventDefault();
  road[next].focus();
}

// ---------------------------------------------------------------------------------------------
// Start.

async function start() {
  for (const id of ['ErrorDisplay', 'MathErrorReport']) setUpMessageBox(id);
  about.setUp();
  hints.setUp();
  document.addEventListener('keydown', holdKey, true);
  wireWindow();
  // The browser's counterpart of the desktop's settings-change notification.
  window.addEventListener('languagechange', () => callCore(loadSeparators));
  $('Edit1').focus();
  performance.mark('sandrel-window');
  const started = await createSandrelCore({ sandrelView: view });
  core = started;
  loadSeparators();
  for (const call of beforeCore.splice(0)) call();
  replayHeldKeys();
  document.documentElement.dataset.ready = 'true';
  performance.mark('sandrel-ready');

  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }
}

start();
