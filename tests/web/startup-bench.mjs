// Start-up of the page in headless Chromium (a benchmark, not a test), beside a bare page: an HTML file
// and one tiny module that focuses a field. Each round, interleaved and in a freshly started browser
// with an empty profile each time:
//   - the bare page, and again after the browser was closed and started again on the same profile;
//   - Sandrel's page, a first visit, which installs the service worker;
//   - Sandrel's page again after the browser was closed and started again on the same profile: a
//     returning visit, served by the installed worker, which has to start first.
// The times are the pages' own, from their navigation start: the mark set right after the field took
// the focus ("focused"), the first task the page's thread runs after it, when a key pressed then would be
// handled ("taking keys"), and Sandrel's mark once its core has started ("core ready"). No key is typed
// during the load. Also the document's and the files' arrival (Navigation and Resource Timing) and the
// machine's load average, before and after.
//   node tests/web/startup-bench.mjs [ROUNDS [SITE...]]
// ROUNDS is 10 unless given. The site is the one scripts/web.sh built; further site folders (a changed copy
// of it) are measured in the same rounds, so that a change is judged against the same bare page.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync, readFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { chromium } from 'playwright-core';
import { root, site, chromiumPath, CHROMIUM_FLAGS } from './harness.mjs';

const rounds = Number(process.argv[2] ?? 10);
const sites = [site, ...process.argv.slice(3)].map((folder) => path.resolve(folder));
const VIEWPORT = { width: 480, height: 520 };
const LIMIT_MS = 60000; // a page that shows nothing within a minute is broken, not slow

// The project's own server for a folder, as the harness starts it for the site.
async function serve(folder) {
  const server = spawn('/usr/bin/python3', [path.join(root, 'web/serve.py'), folder, '0'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const line = await new Promise((resolve, reject) => {
    createInterface({ input: server.stdout }).once('line', resolve);
    server.once('exit', (code) => reject(new Error(`the server ended with ${code}`)));
  });
  return { url: line.trim(), stop: () => server.kill() };
}

// The bare page: the site's Content-Security-Policy, a field and one module that focuses it.
function bareSite() {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'sandrel-bare-'));
  const csp = /<meta http-equiv="Content-Security-Policy"[^>]*>/.exec(readFileSync(path.join(site, 'index.html'), 'utf8'));
  writeFileSync(
    path.join(folder, 'index.html'),
    `<!DOCTYPE html>\n<html lang="es">\n<head>\n<meta charset="utf-8">\n${csp ? csp[0] : ''}\n` +
      '<title>Bare</title>\n<script type="module" src="main.js"></script>\n</head>\n' +
      '<body><input id="Edit1" type="text"></body>\n</html>\n',
  );
  writeFileSync(path.join(folder, 'main.js'), "document.getElementById('Edit1').focus();\nperformance.mark('bare-window');\n");
  return folder;
}

// Injected before any of the page's scripts: when the page sets its "focused" mark, the next task the
// thread runs is timed too, and both, with the core's mark, are reported to the benchmark.
function watchMarks() {
  const mark = performance.mark.bind(performance);
  performance.mark = (name, ...rest) => {
    const entry = mark(name, ...rest);
    if (name === 'sandrel-window' || name === 'bare-window') {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => window.benchReport('keys', performance.now());
      channel.port2.postMessage(0);
      window.benchReport('focused', entry.startTime);
      if (name === 'bare-window') window.benchReport('done', 0);
    }
    if (name === 'sandrel-ready') window.benchReport('ready', entry.startTime);
    return entry;
  };
}

async function visit(profile, url, { until, sizes = null, before = null }) {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    args: CHROMIUM_FLAGS,
    viewport: VIEWPORT,
  });
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    const times = {};
    let finish;
    const finished = new Promise((resolve) => {
      finish = resolve;
    });
    await page.exposeFunction('benchReport', (name, value) => {
      times[name] = value;
      if (until.every((key) => key in times)) finish();
    });
    await page.addInitScript(watchMarks);
    if (sizes) {
      page.on('requestfinished', async (request) => {
        const size = await request.sizes();
        sizes.push({ url: request.url(), bytes: size.responseBodySize + size.responseHeadersSize });
      });
    }
    await page.goto(url, { waitUntil: 'commit' });
    let timer;
    await Promise.race([
      finished,
      new Promise((resolve, reject) => {
        timer = setTimeout(() => reject(new Error(`${url}: no ${until.filter((k) => !(k in times))} in ${LIMIT_MS} ms`)), LIMIT_MS);
      }),
    ]);
    clearTimeout(timer);
    await new Promise((resolve) => setTimeout(resolve, 100)); // the "taking keys" task, if not yet reported
    Object.assign(
      times,
      await page.evaluate(() => {
        const navigation = performance.getEntriesByType('navigation')[0];
        const files = {};
        for (const entry of performance.getEntriesByType('resource')) files[new URL(entry.name).pathname] = entry.responseEnd;
        return {
          workerStart: navigation.workerStart,
          htmlStart: navigation.responseStart,
          htmlEnd: navigation.responseEnd,
          parsed: navigation.domInteractive,
          files,
          controlled: navigator.serviceWorker?.controller != null,
        };
      }),
    );
    if (before) await before(page);
    return times;
  } finally {
    await context.close();
  }
}

// Waits until the page's service worker has installed (its files cached) and is active.
async function workerInstalled(page) {
  await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    return registration.active?.state;
  });
}

const loadBefore = os.loadavg();
const servers = [];
for (const folder of sites) servers.push(await serve(folder));
const bareFolder = bareSite();
const bare = await serve(bareFolder);
const results = { bare: [], bareAgain: [], sites: sites.map(() => ({ first: [], returning: [] })) };
let files = [];
try {
  for (let round = 0; round <= rounds; round += 1) {
    const sizes = round === 0 ? [] : null;
    const runs = [
      async () => {
        const profile = mkdtempSync(path.join(os.tmpdir(), 'sandrel-bench-'));
        try {
          const times = await visit(profile, bare.url, { until: ['focused', 'keys', 'done'] });
          // Again after the browser was closed and started on the same profile: what a returning visit
          // costs the browser itself, with no service worker.
          const again = await visit(profile, bare.url, { until: ['focused', 'keys', 'done'] });
          if (round > 0) {
            results.bare.push(times);
            results.bareAgain.push(again);
          }
        } finally {
          rmSync(profile, { recursive: true, force: true });
        }
      },
      ...servers.map((server, index) => async () => {
        const profile = mkdtempSync(path.join(os.tmpdir(), 'sandrel-bench-'));
        try {
          const first = await visit(profile, server.url, {
            until: ['focused', 'keys', 'ready'],
            sizes: index === 0 ? sizes : null,
            before: workerInstalled,
          });
          const returning = await visit(profile, server.url, { until: ['focused', 'keys', 'ready'] });
          if (!returning.controlled) throw new Error('the returning visit was not served by the service worker');
          if (round > 0) {
            results.sites[index].first.push(first);
            results.sites[index].returning.push(returning);
          }
        } finally {
          rmSync(profile, { recursive: true, force: true });
        }
      }),
    ];
    // Interleaved, each round starting with the next page. The first round warms the disk cache and is not
    // counted; it gives the sizes of a first visit.
    for (let i = 0; i < runs.length; i += 1) await runs[(round + i) % runs.length]();
    if (round === 0) files = sizes;
  }
} finally {
  for (const server of servers) server.stop();
  bare.stop();
  rmSync(bareFolder, { recursive: true, force: true });
}
const loadAfter = os.loadavg();

const median = (values) => {
  const sorted = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  if (!sorted.length) return NaN;
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const fixed = (value) => (Number.isFinite(value) ? value.toFixed(1) : '-');
const line = (name, values) => {
  const finite = values.filter((v) => Number.isFinite(v));
  console.log(`${name.padEnd(52)} median ${fixed(median(values)).padStart(7)}  min ${fixed(Math.min(...finite)).padStart(7)}  max ${fixed(Math.max(...finite)).padStart(7)}`);
};
const column = (visits, key) => visits.map((times) => times[key]);
const fileColumn = (visits, name) => visits.map((times) => times.files[name]);
const between = (visits, from, to) => visits.map((times) => times[to] - times[from]);

const transferred = files.reduce((sum, entry) => sum + entry.bytes, 0);
for (const entry of files.sort((a, b) => b.bytes - a.bytes)) {
  console.log(`  ${String(entry.bytes).padStart(7)}  ${new URL(entry.url).pathname}`);
}
console.log(`transferred (gzip, first visit): ${(transferred / 1024).toFixed(1)} KiB in ${files.length} responses (goal < 400 KB)`);
console.log(`rounds: ${rounds}; load average before ${loadBefore.map((v) => v.toFixed(2)).join(' ')}, after ${loadAfter.map((v) => v.toFixed(2)).join(' ')}; ${os.cpus().length} processors`);
console.log('times in ms from navigation start, each page in its own freshly started browser:');
line('bare page: HTML first byte', column(results.bare, 'htmlStart'));
line('bare page: HTML parsed', column(results.bare, 'parsed'));
line('bare page: main.js arrived', fileColumn(results.bare, '/main.js'));
line('bare page: focused', column(results.bare, 'focused'));
line('bare page: taking keys', column(results.bare, 'keys'));
line('bare page: HTML parsed to focused', between(results.bare, 'parsed', 'focused'));
line('bare page again: HTML first byte', column(results.bareAgain, 'htmlStart'));
line('bare page again: taking keys', column(results.bareAgain, 'keys'));
const ratio = (a, b) => (median(a) / median(b)).toFixed(2);
const bareKeys = column(results.bare, 'keys');
sites.forEach((folder, index) => {
  const { first, returning } = results.sites[index];
  const name = sites.length > 1 ? `${path.basename(folder)} ` : '';
  for (const [visits, title] of [[first, 'first visit'], [returning, 'returning visit']]) {
    line(`${name}${title}: service worker started`, column(visits, 'workerStart').map((v) => (v > 0 ? v : NaN)));
    line(`${name}${title}: HTML first byte`, column(visits, 'htmlStart'));
    line(`${name}${title}: HTML arrived`, column(visits, 'htmlEnd'));
    line(`${name}${title}: HTML parsed`, column(visits, 'parsed'));
    for (const file of ['/style.css', '/layout.css', '/app.js', '/sandrel.js', '/sandrel.wasm']) {
      if (visits.some((times) => file in times.files)) line(`${name}${title}: ${file.slice(1)} arrived`, fileColumn(visits, file));
    }
    line(`${name}${title}: focused`, column(visits, 'focused'));
    line(`${name}${title}: taking keys`, column(visits, 'keys'));
    line(`${name}${title}: core ready`, column(visits, 'ready'));
    // The page's own work, each visit's span apart, without the wait for its files before it.
    line(`${name}${title}: HTML parsed to focused`, between(visits, 'parsed', 'focused'));
    line(`${name}${title}: focused to core ready`, between(visits, 'focused', 'ready'));
  }
  console.log(`${name}first visit taking keys / bare page taking keys: ${ratio(column(first, 'keys'), bareKeys)} (goal 1.2)`);
  console.log(`${name}first visit core ready / bare page taking keys:  ${ratio(column(first, 'ready'), bareKeys)} (goal 1.5)`);
  console.log(`${name}returning visit taking keys / first visit's:     ${ratio(column(returning, 'keys'), column(first, 'keys'))} (goal 1.0 or less)`);
  console.log(`${name}returning visit core ready / first visit's:      ${ratio(column(returning, 'ready'), column(first, 'ready'))}`);
  console.log(`(the bare page again, in a browser started again on its profile / its first visit: ${ratio(column(results.bareAgain, 'keys'), bareKeys)})`);
});
