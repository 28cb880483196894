// The pictures that the window does not show at the start (the other modes' formulas, the boxes'
// icon) are marked loading="lazy" in the page, so that their arrival does not queue work on the page's
// thread before it takes keys and its core starts. Once it has started they are loaded and decoded, so
// that a formula or a box is shown whole at once; one shown before then loads as it is shown.
export function loadHiddenPictures() {
  const pictures = [...document.querySelectorAll('img[loading="lazy"]')];
  for (const picture of pictures) picture.loading = 'eager';
  // A picture that cannot be loaded or decoded is shown as the browser shows it; it holds nothing up.
  return Promise.all(pictures.map((picture) => picture.decode().catch(() => {})));
}
