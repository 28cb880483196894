// The end of the program. A page cannot close itself: it shows that the program has ended, with a
// button that starts it again.
import { cancelHint } from './hints.js';
import { stop } from './order.js';

let ended = false;

export function isEnded() {
  return ended;
}

export function endProgram() {
  if (ended) return;
  ended = true;
  stop();
  cancelHint();
  for (const dialog of document.querySelectorAll('dialog')) {
    if (dialog.open) dialog.close();
  }
  document.getElementById('Desktop').remove();
  for (const dialog of document.querySelectorAll('dialog')) dialog.remove();
  document.getElementById('Ended').hidden = false;
  const restart = document.getElementById('Restart');
  restart.addEventListener('click', () => location.reload());
  restart.focus();
  document.title = 'Sandrel (terminado)';
}
