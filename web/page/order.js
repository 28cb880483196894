// The view's calls take effect in order. A modal box holds back every later call until it is
// dismissed, as the desktop's box does while the core waits inside the power function; once the
// program has ended, nothing more takes effect.
const pending = [];
let held = false;
let stopped = false;

function drain() {
  while (!held && !stopped && pending.length > 0) {
    pending.shift()();
  }
}

export function perform(step) {
  pending.push(step);
  drain();
}

export function hold() {
  held = true;
}

export function release() {
  held = false;
  drain();
}

export function stop() {
  stopped = true;
  pending.length = 0;
}
