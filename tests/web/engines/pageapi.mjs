// Every limit of a wait in the browser tests, times SANDREL_TIME_FACTOR (4 unless set, as CTest's limits and the
// desktop tests' waits): a limit only ends a test whose awaited moment never comes, and a busy machine takes many
// times longer to start a browser or load a page.
const givenFactor = Number(process.env.SANDREL_TIME_FACTOR);
export const timeFactor = givenFactor > 0 ? givenFactor : 4;
export const scaled = (ms) => Math.ceil(ms * timeFactor);

// The drivers' own limits (30 s for a start, a navigation or an action), scaled the same way.
export const DRIVER_TIMEOUT = scaled(30000);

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
