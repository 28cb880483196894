// What playwright-core's and puppeteer-core's pages have in common: the same page object shape, so
// that the Chromium and Firefox adapters differ only where their drivers do (`differences`).
export function pageDriver(page, context, differences) {
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  return {
    native: { page, context },
    problems: async () => problems,
    goto: (url) => page.goto(url).then(() => undefined),
    reload: () => page.reload().then(() => undefined),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    mouseMove: (x, y) => page.mouse.move(x, y),
    mouseDown: () => page.mouse.down(),
    mouseUp: () => page.mouse.up(),
    keyDown: (key) => page.keyboard.down(key),
    keyUp: (key) => page.keyboard.up(key),
    type: (text) => page.keyboard.type(text),
    tap: (x, y) => page.touchscreen.tap(x, y),
    screenshot: (file, clip) => page.screenshot({ path: file, clip, fullPage: !clip }),
    close: () => context.close(),
    ...differences,
  };
}
