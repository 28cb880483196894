// Hints: elements of the page, so that their timing is the program's. Shown after the pointer rests
// 500 ms on a control with a hint, hidden after the control's duration (2500 ms unless it gives one).
const HINT_WAKE_UP_MS = 500;
const HINT_DEFAULT_DURATION_MS = 2500;

const element = document.getElementById('Hint');
let restTimer = 0;
let hideTimer = 0;
let shownFor = null;

function show(control, at) {
  clearTimeout(restTimer);
  clearTimeout(hideTimer);
  element.textContent = control.dataset.hint;
  element.style.left = `${at.clientX}px`;
  element.style.top = `${at.clientY + 20}px`;
  element.hidden = false;
  shownFor = control;
  const duration = Number(control.dataset.hintDuration) || HINT_DEFAULT_DURATION_MS;
  hideTimer = setTimeout(hide, duration);
}

function hide() {
  clearTimeout(hideTimer);
  element.hidden = true;
}

export function cancelHint() {
  clearTimeout(restTimer);
  hide();
  shownFor = null;
}

function move(event) {
  // The mode buttons lie on the group frame but have no hint of their own.
  const control = event.target.closest('[data-hint], .radio');
  if (!control || !control.dataset.hint) {
    cancelHint();
    return;
  }
  if (shownFor === control) return;
  if (shownFor) {
    // Straight from one hint to the next: shown at once.
    show(control, event);
    return;
  }
  clearTimeout(restTimer);
  const at = { clientX: event.clientX, clientY: event.clientY };
  restTimer = setTimeout(() => show(control, at), HINT_WAKE_UP_MS);
}

// Hints of the controls inside `windowElement`; a key press or a mouse button cancels them.
export function setUpHints(windowElement) {
  windowElement.addEventListener('pointermove', move);
  windowElement.addEventListener('pointerleave', cancelHint);
  document.addEventListener('keydown', cancelHint, true);
  document.addEventListener('pointerdown', cancelHint, true);
}
