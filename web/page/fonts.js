// The window's own fonts. A web font that has not loaded yet makes the browser lay its text out in
// fallback fonts, and each fallback font, in each weight, style and size, is a question to the
// system, answered outside the page's thread (a few milliseconds each in a freshly started Chromium).
// Focusing the first field lays the whole window out, so that it would wait for them all. Until every
// face of the page's fonts has loaded, the page's text is therefore set in the one font the page has
// already (the browser's sans-serif, at one size) and not shown ("fonts-loading" on the root element,
// style.css); once the faces have loaded, the window is laid out in its own fonts and its text appears.
// The browser itself shows no text in a font that is still loading for up to three seconds: after as
// long, the text appears in whatever has loaded by then.
const BLOCK_PERIOD_MS = 3000;
const LOADING = 'fonts-loading';

// Starts loading every face and gives a promise that the text is shown.
export function loadFonts() {
  const root = document.documentElement;
  root.classList.add(LOADING);
  const faces = Array.from(document.fonts, (face) => face.load().catch(() => {}));
  return new Promise((resolve) => {
    const show = () => {
      root.classList.remove(LOADING);
      resolve();
    };
    Promise.all(faces).then(show);
    setTimeout(show, BLOCK_PERIOD_MS);
  });
}
