// Start-up of the page in headless Chromium (a benchmark, not a test): the bytes transferred for a
// first visit with gzip, as the project's server sends them, and the times from navigation until the
// window has the focus, the core has started, the first key lands in Edit1 and the first ENTER is echoed.
//   node tests/web/startup-bench.mjs [RUNS]     (the site built by scripts/web.sh)
import { startServer, launch } from './harness.mjs';

const runs = Number(process.argv[2] ?? 10);
const server = await startServer();
const browser = await launch();
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const ready = [];
const shown = [];
const firstKey = [];
const accepted = [];
let transferred = 0;
let files = [];
for (let run = 0; run <= runs; run += 1) {
  const context = await browser.newContext({ viewport: { width: 480, height: 520 } });
  // Times taken inside the page, from its navigation start: the first key that lands in Edit1, and
  // the moment the core's echo of the first ENTER shows. The keys come from outside, without pause.
  await context.addInitScript(() => {
    document.addEventListener('input', () => {
      window.benchFirstKey ??= performance.now();
    }, true);
    const watch = () => {
      if (document.getElementById('Edit1')?.value.endsWith(' V')) window.benchEcho = performance.now();
      else requestAnimationFrame(watch);
    };
    requestAnimationFrame(watch);
  });
  const page = await context.newPage();
  const sizes = [];
  page.on('requestfinished', async (request) => {
    const size = await request.sizes();
    sizes.push({ url: request.url(), bytes: size.responseBodySize + size.responseHeadersSize });
  });
  await page.goto(server.url, { waitUntil: 'commit' });
  // Keys go in as soon as the document exists: the first that lands in Edit1 is the first accepted
  // key press; then ENTER, until the core has echoed the value.
  let typed = false;
  while (!typed) {
    await page.keyboard.type('7');
    typed = await page.evaluate(() => document.activeElement?.id === 'Edit1' && document.activeElement.value.includes('7'))
      .catch(() => false);
  }

  let echoed = false;
  while (!echoed) {
    await page.keyboard.press('Enter');
    echoed = await page.evaluate(() => document.getElementById('Edit1')?.value.endsWith(' V')).catch(() => false);
  }
  await page.waitForTimeout(50);
  const [mark, window, keyTime, elapsed] = await page.evaluate(() => [
    ...['sandrel-ready', 'sandrel-window'].map((name) => performance.getEntriesByName(name)[0]?.startTime ?? NaN),
    window.benchFirstKey, window.benchEcho]);
  await page.waitForLoadState('networkidle');
  if (run > 0) {
    // The first run warms the disk cache and the browser; it is not counted.
    ready.push(mark);
    shown.push(window);
    firstKey.push(keyTime);
    accepted.push(elapsed);
    transferred = sizes.reduce((sum, entry) => sum + entry.bytes, 0);
    files = sizes;
  }
  await context.close();
}
await browser.close();
server.stop();

for (const entry of files.sort((a, b) => b.bytes - a.bytes)) {
  console.log(`  ${String(entry.bytes).padStart(7)}  ${new URL(entry.url).pathname}`);
}
console.log(`web runs:                          ${runs}`);
console.log(`web transferred (gzip, first visit): ${(transferred / 1024).toFixed(1)} KiB in ${files.length} responses (goal < 400 KB)`);
const line = (name, values) => console.log(`${name.padEnd(46)} median ${median(values).toFixed(1)}  min ${Math.min(...values).toFixed(1)}  max ${Math.max(...values).toFixed(1)}`);
line('web navigation to window with focus (ms, mark)', shown);
line('web navigation to core started (ms, mark)', ready);
line('web navigation to first accepted key (ms)', firstKey);
line('web navigation to first ENTER echoed (ms, frame)', accepted);
