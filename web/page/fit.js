// A view narrower or lower than the window (a phone, a tablet, a small browser window) shows the
// whole window scaled down as one piece: one transform on the window, so that no control moves
// against another. The window's own size counts the desktop's margin around it: in a view that
// holds the window and its margin, or a larger one, nothing is changed.
const desktop = document.getElementById('Desktop');
const windowElement = desktop.querySelector('.window');

function fit() {
  desktop.classList.remove('fitted');
  windowElement.style.removeProperty('transform');
  desktop.style.removeProperty('height');
  // The window's outer box and the desktop's margin around it, at their own size.
  const style = getComputedStyle(desktop);
  const marginX = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
  const marginY = parseFloat(style.paddingTop) + parseFloat(style.paddingBottom);
  const width = windowElement.offsetWidth + marginX;
  const height = windowElement.offsetHeight + marginY;
  const view = document.documentElement;
  const scale = Math.min(1, view.clientWidth / width, window.innerHeight / height);
  if (scale >= 1) return;
  // The layout keeps the window's own size; the desktop is cut to the scaled size, so that the page
  // does not scroll, and the scaled window is centred in it as at its own size.
  const left = Math.max(0, (view.clientWidth - width * scale) / 2) + (marginX / 2) * scale;
  const top = (marginY / 2) * scale;
  desktop.classList.add('fitted');
  desktop.style.height = `${Math.floor(height * scale)}px`;
  windowElement.style.transform = `translate(${left}px, ${top}px) scale(${scale})`;
}

// The first fit runs in the first frame, before it is drawn, and reads the layout that frame makes
// anyway: the field is focused and takes keys without waiting for a layout of its own. At the
// window's own size or larger the fit changes nothing, so nothing drawn before it differs.
let fitted = false;

function firstFit() {
  if (fitted) return;
  fitted = true;
  fit();
}

export function fitToView() {
  requestAnimationFrame(firstFit);
  window.addEventListener('resize', fit);
}

// For the page's ready mark: whatever is measured after it sees the fitted window, even where no
// frame was drawn yet (a page in the background draws none).
export function fittedNow() {
  firstFit();
}
