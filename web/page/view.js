// The calculator view: what the core shows, on the controls that show it. The generated page marks
// each control with the number of the core's view target it shows (data-view-target) and each
// formula picture with its mode (data-formula). Every call takes effect in order (order.js).
import { announce } from './announcer.js';
import { showErrorDisplay, showMathErrorReport } from './boxes.js';
import { endProgram } from './ended.js';
import { focusByCode } from './keys.js';
import { perform } from './order.js';

const targets = [];
for (const control of document.querySelectorAll('[data-view-target]')) targets[Number(control.dataset.viewTarget)] = control;
const progress = document.querySelector('progress');
const formulas = new Map([...document.querySelectorAll('[data-formula]')].map((p) => [Number(p.dataset.formula), p]));

// The field whose ENTER the core is handling: an empty echo there is a rejected value.
let watchedField = null;

// Runs the core's handling of a key in `field`, during which an emptied field is a rejection.
export function watchingRejections(field, call) {
  watchedField = field;
  call();
  perform(() => {
    watchedField = null;
  });
}

export const view = {
  showText(target, text) {
    perform(() => {
      const control = targets[target];
      if (control instanceof HTMLInputElement) {
        control.value = text;
        // The desktop program's words for a rejected value, with the field's quantity. The label is
        // looked up, not read from the field's live `labels` list: WebKitGTK 2.50's web process
        // aborts when its collector later frees such a list that outlived its page.
        if (text === '' && watchedField !== null && control === targets[watchedField]) {
          const label = document.querySelector(`label[for="${control.id}"]`);
          announce(`Valor no aceptado: ${label?.textContent ?? ''}`);
        }
      } else {
        control.textContent = text;
        // The percentage text describes the progress bar, and gives its value's words too.
        if (control.id === progress.getAttribute('aria-describedby')) progress.setAttribute('aria-valuetext', text);
      }
    });
  },
  showProgress(position) {
    perform(() => {
      progress.value = position;
    });
  },
  showFormula(picture, shown) {
    perform(() => {
      formulas.get(picture).hidden = !shown;
    });
  },
  moveFocus(target) {
    perform(() => focusByCode(targets[target]));
  },
  requestClose() {
    perform(endProgram);
  },
  mathErrorReport(text) {
    showMathErrorReport(text);
  },
  errorDisplay(text) {
    showErrorDisplay(text);
  },
};
