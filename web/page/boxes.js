// Windows shown modally: the error display, the math-error report and the About window. While one
// is open the main window takes no input; when it closes, the control that had the focus gets it back.
import { cancelHint } from './hints.js';
import { focusToGiveBack, closeAndGiveFocusBack } from './keys.js';
import { perform, hold, release } from './order.js';

// The error display's caption is the application title, derived from the program's file name
// ProyectoSandrel; the math-error report, which the runtime shows, names the file itself.
const APPLICATION_TITLE = 'Proyectosandrel';
const PROGRAM_FILE_NAME = 'ProyectoSandrel';

const focusBeforeModal = [];

// A click in a box or window shown modally leaves the focus where it is, on the box's button or on the
// window itself, and places no text cursor in it: ENTER still clicks "Aceptar" after a click on the
// text, and a key typed after closing reaches the field again.
function keepFocusOnClick(dialog) {
  dialog.addEventListener('mousedown', (event) => event.preventDefault());
}

function openModal(dialog, onOpen) {
  focusBeforeModal.push(focusToGiveBack());
  cancelHint();
  dialog.showModal();
  onOpen();
}

function closeModal(dialog) {
  closeAndGiveFocusBack(() => dialog.close(), focusBeforeModal.pop());
}

// ---------------------------------------------------------------------------------------------
// The two message boxes, each with one "Aceptar" button. An open box holds back the view's later
// calls until it is dismissed.

const messageBoxes = {
  ErrorDisplay: document.getElementById('ErrorDisplay'),
  MathErrorReport: document.getElementById('MathErrorReport'),
};

function showMessageBox(box, caption, text) {
  perform(() => {
    box.querySelector('.caption-text').textContent = caption;
    box.querySelector('.message-text').textContent = text;
    hold();
    openModal(box, () => box.querySelector('.accept').focus());
  });
}

export function showErrorDisplay(text) {
  showMessageBox(messageBoxes.ErrorDisplay, APPLICATION_TITLE, text);
}

export function showMathErrorReport(text) {
  showMessageBox(messageBoxes.MathErrorReport, PROGRAM_FILE_NAME, text);
}

function setUpMessageBox(box) {
  keepFocusOnClick(box);
  const dismiss = () => {
    if (!box.open) return;
    closeModal(box);
    // The window comes back into the screen reader's tree as the box closes: a change made in the same
    // moment is not announced. The held-back calls run a frame later, in order; the view's calls made
    // meanwhile wait behind them.
    requestAnimationFrame(() => setTimeout(release, 0));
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

// ---------------------------------------------------------------------------------------------
// The About window: a caption that can be dragged and a close box; no key closes it. Centred at its
// first showing, it keeps the place it was left in.

const about = document.getElementById('TFormAcercaDe');
const aboutCaption = document.getElementById('TFormAcercaDe-caption-bar');
let aboutPosition = null;

function placeAbout() {
  about.style.left = `${aboutPosition.left}px`;
  about.style.top = `${aboutPosition.top}px`;
}

// Shown again where it was left, but within the view, which may have become smaller meanwhile.
function keepAboutInView() {
  const left = Math.min(aboutPosition.left, window.innerWidth - about.offsetWidth);
  const top = Math.min(aboutPosition.top, window.innerHeight - about.offsetHeight);
  aboutPosition = { left: Math.max(0, left), top: Math.max(0, top) };
}

export function showAbout() {
  openModal(about, () => {
    if (!aboutPosition) {
      // Centred by its outer size, never above or left of the screen.
      const left = Math.max(0, Math.trunc((window.innerWidth - about.offsetWidth) / 2));
      const top = Math.max(0, Math.trunc((window.innerHeight - about.offsetHeight) / 2));
      aboutPosition = { left, top };
    }
    keepAboutInView();
    placeAbout();
    // The window itself takes the keyboard focus: it has no control that can take it.
    about.focus();
  });
}

function setUpAbout() {
  about.tabIndex = -1;
  keepFocusOnClick(about);
  about.querySelector('.close-box').addEventListener('click', () => closeModal(about));
  // A <dialog> closes on ESC by default: ESC is refused on its key press and on the cancel that
  // would follow, so that no second ESC gets through either.
  about.addEventListener('cancel', (event) => event.preventDefault());
  about.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' || event.key === 'Tab' || event.key === 'Enter') event.preventDefault();
  });
  let drag = null;
  aboutCaption.addEventListener('pointerdown', (event) => {
    if (event.button !== 0 || event.target.closest('.close-box')) return;
    drag = { x: event.clientX - aboutPosition.left, y: event.clientY - aboutPosition.top };
    aboutCaption.setPointerCapture(event.pointerId);
    event.preventDefault();
  });
  aboutCaption.addEventListener('pointermove', (event) => {
    if (!drag) return;
    aboutPosition = { left: event.clientX - drag.x, top: event.clientY - drag.y };
    placeAbout();
  });
  const stop = () => {
    drag = null;
  };
  window.addEventListener('resize', () => {
    if (!about.open) return;
    keepAboutInView();
    placeAbout();
  });
  aboutCaption.addEventListener('pointerup', stop);
  aboutCaption.addEventListener('pointercancel', stop);
}

// `opener` shows the About window when clicked, and tells assistive technology that it does.
export function setUpBoxes(opener) {
  for (const box of Object.values(messageBoxes)) setUpMessageBox(box);
  setUpAbout();
  opener.setAttribute('aria-haspopup', 'dialog');
  opener.addEventListener('click', showAbout);
  // A click on the opener leaves the focus where it was, so that the About window can give it back.
  opener.addEventListener('mousedown', (event) => event.preventDefault());
}
