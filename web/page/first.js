// The page's first lines: a plain script, not a module, which the generated page puts right after the
// control that has the focus at the start (its id in the script element's data-focus), so that it runs
// as soon as the parser has made that control, before the rest of the page is parsed and long before
// the modules run. It gives that control the focus and holds the keys that only the modules handle,
// which keys.js takes over and plays again once the core has started (takeFirstKeys).
{
  const held = [];
  // ENTER, ESC, Tab and the accelerators are the page's own; any other key does what the browser does
  // with it (a character goes into the field), unless a key before it is held: the keys keep their order.
  const holdKey = (event) => {
    const pageKey = event.altKey || event.key === 'Enter' || event.key === 'Escape' || event.key === 'Tab';
    if (held.length === 0 && !pageKey) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    const { key, code, altKey, ctrlKey, metaKey, shiftKey } = event;
    held.push({ key, code, altKey, ctrlKey, metaKey, shiftKey });
  };
  document.addEventListener('keydown', holdKey, true);
  // The one name the modules read: it stops holding and gives the keys held so far, in order.
  window.takeFirstKeys = () => {
    document.removeEventListener('keydown', holdKey, true);
    delete window.takeFirstKeys;
    return held;
  };
  // The window is fitted to a small view in its first frame (fit.js): a focus that scrolled to the
  // control now would leave the page scrolled.
  document.getElementById(document.currentScript.dataset.focus).focus({ preventScroll: true });
  performance.mark('sandrel-window');
}
