// What every browser test of the page shares: the site served on 127.0.0.1 by the project's own
// server, one browser engine driven with real input (the driver's mouse, keyboard and touch screen,
// which the browser treats as the user's), and the window descriptions read through
// tools/ui_layout.py, the same reader the page's generator uses.
//
// A test file runs in the one engine SANDREL_WEB_ENGINE names (chromium, firefox or webkit;
// chromium unless given); scripts/web.sh runs every file in each engine. Each engine has a small
// adapter in engines/: the scenarios speak only to the page object below.
import { spawn, execFileSync } from 'node:child_process';
import { createInterface } from 'node:readline';
import { inflateSync } from 'node:zlib';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { before, after } from 'node:test';
import * as chromium from './engines/chromium.mjs';
import * as firefox from './engines/firefox.mjs';
import * as webkit from './engines/webkit.mjs';
import { scaled } from './engines/pageapi.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = process.env.SANDREL_ROOT ?? path.resolve(here, '../..');
export const site = process.env.SANDREL_SITE ?? path.join(root, 'build-web/site');

export const ADAPTERS = { chromium, firefox, webkit };
export const engine = process.env.SANDREL_WEB_ENGINE ?? 'chromium';
if (!(engine in ADAPTERS)) throw new Error(`SANDREL_WEB_ENGINE: no engine ${engine} (chromium, firefox, webkit)`);

// For the start-up benchmark, which measures Chromium alone.
export const launch = (options) => chromium.launchChromium(options);
export const { chromiumPath, CHROMIUM_FLAGS } = chromium;

export async function startServer(folder = site) {
  const server = spawn('/usr/bin/python3', [path.join(root, 'web/serve.py'), folder, '0'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const line = await new Promise((resolve, reject) => {
    const lines = createInterface({ input: server.stdout });
    lines.once('line', resolve);
    server.once('exit', (code) => reject(new Error(`the server ended with ${code}`)));
  });
  return {
    url: line.trim(),
    stop: () =>
      new Promise((resolve) => {
        if (server.exitCode !== null || server.signalCode !== null) return resolve();
        server.once('exit', resolve);
        server.kill();
      }),
  };
}

// A server in front of the site's that holds back the answers to the paths `held` matches until
// release(): the same in every engine, where a driver's own interception is not.
export async function startHoldingServer(upstream, held) {
  let release;
  const released = new Promise((resolve) => {
    release = resolve;
  });
  const target = new URL(upstream);
  const proxy = http.createServer(async (request, response) => {
    if (held.test(request.url)) await released;
    const forward = http.request(
      { host: target.hostname, port: target.port, path: request.url, method: request.method, headers: request.headers },
      (answer) => {
        response.writeHead(answer.statusCode, answer.headers);
        answer.pipe(response);
      },
    );
    forward.on('error', () => response.destroy());
    request.pipe(forward);
  });
  await new Promise((resolve) => proxy.listen(0, '127.0.0.1', resolve));
  // A test that fails before stop() does not keep the file's process waiting.
  proxy.unref();
  return {
    url: `http://127.0.0.1:${proxy.address().port}/`,
    release,
    stop: () => new Promise((resolve) => proxy.close(resolve) && proxy.closeAllConnections?.()),
  };
}

// Opens the site in a new page of the session through a holding server for `held`, and runs
// test(page, release) on it. The page's load event may wait for a held file, so that the navigation
// ends only once release() has let the files through; release() gives that navigation.
export async function withHeldFiles(session, held, test) {
  const holding = await startHoldingServer(session.server.url, held);
  const page = await session.blank();
  const going = page.goto(holding.url);
  going.catch(() => {}); // its outcome is release()'s
  try {
    await test(page, () => {
      holding.release();
      return going;
    });
  } finally {
    holding.release();
    await going.catch(() => {});
    await page.close();
    await holding.stop();
  }
}

const DEFAULT_VIEW = { width: 480, height: 520 };

// Starts the site's server before a file's tests and ends it, with every browser the file started,
// after them. A browser is started when a page first asks for what only a start can set (a language in
// Firefox and WebKitGTK) and shared by the file's later pages.
export function useSession() {
  const session = {
    engine,
    server: null,
    browsers: new Map(),
    // Pages left open by a test that failed half-way, closed before the next one opens.
    pages: new Set(),
    async browser(options) {
      const adapter = ADAPTERS[engine];
      const key = adapter.launchKey(options);
      if (!this.browsers.has(key)) this.browsers.set(key, adapter.launch(options));
      return this.browsers.get(key);
    },
    // A fresh page of the program at url (the file's server unless given), ready for keys: the core
    // has started and Edit1 has the focus.
    async open(options = {}) {
      const page = await this.blank(options);
      await page.goto(options.url ?? this.server.url);
      // Generous: on a machine loaded to several times its cores the core took more than 10 s to start.
      await page.waitFor(() => document.documentElement.dataset.ready === 'true', 60000);
      return page;
    },
    // A page that has loaded nothing yet.
    async blank(options = {}) {
      for (const left of this.pages) await left.close().catch(() => {});
      const browser = await this.browser(options);
      const viewport = options.viewport ?? DEFAULT_VIEW;
      const page = new Page(await browser.newPage({ ...options, viewport }), viewport);
      this.pages.add(page);
      page.closed = () => this.pages.delete(page);
      return page;
    },
  };
  before(async () => {
    session.server = await startServer();
  });
  after(async () => {
    for (const left of session.pages) await left.close().catch(() => {});
    for (const browser of session.browsers.values()) await (await browser).close();
    await session.server?.stop();
  });
  return session;
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A page in whichever engine: the scenarios' whole vocabulary. Every click, key and tap goes through
// the driver's input devices; nothing here calls click() on an element or dispatches an event.
export class Page {
  constructor(driver, viewport) {
    this.driver = driver;
    this.viewport = viewport;
    this.native = driver.native;
    this.pointer = { x: 0, y: 0 };
    const page = this;
    this.keyboard = {
      type: (text) => driver.type(text),
      press: (combo) => page.press(combo),
    };
    this.mouse = {
      async move(x, y, { steps = 1 } = {}) {
        const from = page.pointer;
        for (let step = 1; step <= steps; step += 1) {
          await driver.mouseMove(from.x + ((x - from.x) * step) / steps, from.y + ((y - from.y) * step) / steps);
        }
        page.pointer = { x, y };
      },
      down: () => driver.mouseDown(),
      up: () => driver.mouseUp(),
      async click(x, y) {
        await page.mouse.move(x, y);
        await driver.mouseDown();
        await driver.mouseUp();
      },
    };
  }

  goto(url) {
    return this.driver.goto(url);
  }

  reload() {
    return this.driver.reload();
  }

  evaluate(fn, arg) {
    return this.driver.evaluate(fn, arg);
  }

  problems() {
    return this.driver.problems();
  }

  async close() {
    this.closed?.();
    this.closed = null;
    await this.driver.close();
  }

  // A key with its modifiers, as "Shift+Tab" or "Alt+N": the modifiers held down around the key.
  async press(combo) {
    const parts = combo.split('+');
    let key = parts.pop();
    // A letter with a modifier is its lower-case key, as a keyboard sends it.
    if (parts.length > 0 && /^[A-Z]$/.test(key)) key = key.toLowerCase();
    for (const modifier of parts) await this.driver.keyDown(modifier);
    await this.driver.keyDown(key);
    await this.driver.keyUp(key);
    for (const modifier of parts.reverse()) await this.driver.keyUp(modifier);
  }

  // Text as an on-screen keyboard gives it: where the engine's driver can insert text without key
  // events (Chromium), so; elsewhere typed key by key.
  insertText(text) {
    return this.driver.insertText ? this.driver.insertText(text) : this.driver.type(text);
  }

  // The element's box in the view, or null when it has none.
  box(selector) {
    return this.evaluate((selector) => {
      const element = document.querySelector(selector);
      if (!element) return null;
      const box = element.getBoundingClientRect();
      return { x: box.left, y: box.top, width: box.width, height: box.height };
    }, selector);
  }

  // The point a click or tap on the element aims at: its centre, brought into the view first.
  async centre(selector) {
    await this.evaluate((selector) => document.querySelector(selector).scrollIntoView({ block: 'nearest', inline: 'nearest' }), selector);
    const box = await this.box(selector);
    if (!box || box.width === 0 || box.height === 0) throw new Error(`${selector} is not shown`);
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  }

  async click(selector) {
    const { x, y } = await this.centre(selector);
    await this.mouse.click(x, y);
  }

  async tap(selector) {
    const { x, y } = await this.centre(selector);
    await this.tapAt(x, y);
  }

  // A tap, and the wait until the page has handled the click the engine makes of it: a driver's tap
  // may return before the click is dispatched (Firefox on a busy machine). Then two frames, for what the
  // page does a frame after a box has closed.
  async tapAt(x, y) {
    await this.evaluate(() => {
      window.sandrelTapHandled = false;
      // After the click's whole dispatch, a label's click on its button and the change that follows included.
      window.addEventListener('click', () => setTimeout(() => {
        window.sandrelTapHandled = true;
      }), { capture: true, once: true });
    });
    await this.driver.tap(x, y);
    await this.waitFor(() => window.sandrelTapHandled === true, 10000);
    await nextFrames(this);
  }

  // Replaces a field's text as a student does: a click in it, select all, and typing.
  async fill(selector, text) {
    await this.click(selector);
    await this.press('Control+A');
    await this.keyboard.type(text);
  }

  text(selector) {
    return this.evaluate((selector) => document.querySelector(selector)?.textContent ?? null, selector);
  }

  attribute(selector, name) {
    return this.evaluate(([selector, name]) => document.querySelector(selector)?.getAttribute(name) ?? null, [selector, name]);
  }

  checked(selector) {
    return this.evaluate((selector) => document.querySelector(selector).checked, selector);
  }

  count(selector) {
    return this.evaluate((selector) => document.querySelectorAll(selector).length, selector);
  }

  // Shown: laid out with a size and not hidden by visibility.
  visible(selector) {
    return this.evaluate((selector) => {
      const element = document.querySelector(selector);
      if (!element) return false;
      const box = element.getBoundingClientRect();
      return box.width > 0 && box.height > 0 && getComputedStyle(element).visibility !== 'hidden';
    }, selector);
  }

  screenshot(file, clip) {
    return this.driver.screenshot(file, clip);
  }

  elementScreenshot(selector) {
    return this.driver.elementScreenshot(selector);
  }

  wait(ms) {
    return pause(ms);
  }

  // The first value other than null or undefined that fn (run in the page) returns, asked again until
  // it gives one: a navigation in between (a reload under way) counts as none yet. The limit is times
  // SANDREL_TIME_FACTOR.
  async valueOf(fn, timeout = 10000, arg = undefined) {
    const end = Date.now() + scaled(timeout);
    for (;;) {
      const value = await this.evaluate(fn, arg).catch(() => null);
      if (value !== null && value !== undefined) return value;
      if (Date.now() > end) throw new Error(`timed out waiting for a value of ${fn}`);
      await pause(15);
    }
  }

  // Waits until fn (run in the page) returns true. It polls from outside, since the page's
  // Content-Security-Policy rightly forbids the string evaluation of a driver's own waiting. The limit
  // is times SANDREL_TIME_FACTOR.
  async waitFor(fn, timeout = 10000, arg = undefined) {
    const end = Date.now() + scaled(timeout);
    for (;;) {
      // A navigation in between destroys the context: the next round asks the new document.
      if (await this.evaluate(fn, arg).catch(() => false)) return;
      if (Date.now() > end) throw new Error(`timed out waiting for ${fn}`);
      await pause(15);
    }
  }
}

export function waitFor(page, fn, timeout) {
  return page.waitFor(fn, timeout);
}

export function uiLayout(file) {
  const text = execFileSync('/usr/bin/python3', [path.join(root, 'tools/ui_layout.py'), path.join(root, 'resources', file)], {
    encoding: 'utf8',
  });
  return JSON.parse(text);
}

// The state of the window as a student sees it.
export async function windowState(page) {
  return page.evaluate(() => {
    const $ = (id) => document.getElementById(id);
    return {
      edit1: $('Edit1').value,
      edit2: $('Edit2').value,
      label1: $('Label1').textContent,
      label2: $('Label2').textContent,
      label3: $('Label3').textContent,
      result: $('LabelResultado').textContent,
      percent: $('LabelBar').textContent,
      progress: $('ProgressBar1').value,
      formula: [1, 2, 3].filter((n) => !$(`Formula${n}`).hidden),
      focus: document.activeElement?.id ?? null,
    };
  });
}

export async function focused(page) {
  return page.evaluate(() => document.activeElement?.id ?? null);
}

// Types a value into the focused field and confirms it with ENTER.
export async function confirm(page, text) {
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
}

export async function chooseMode(page, mode) {
  await page.click(`#RadioButton${mode}-box`);
}

// The open modal box's caption and text, or null.
export async function openBox(page) {
  return page.evaluate(() => {
    const box = document.querySelector('dialog.message-box[open]');
    if (!box) return null;
    return {
      id: box.id,
      caption: box.querySelector('.caption-text').textContent,
      text: box.querySelector('.message-text').textContent,
    };
  });
}

// Dismisses the open box with its "Aceptar" button, by keyboard as a student would. The box may
// open a frame after the key that brings it up (the calls held back by a box just closed run a frame
// later): it is waited for, and then its button must have the focus.
export async function accept(page) {
  await page.waitFor(() => document.querySelector('dialog.message-box[open]') !== null);
  const focusedAccept = await page.evaluate(() => document.activeElement?.classList.contains('accept'));
  if (!focusedAccept) throw new Error('the open box does not have its button focused');
  await page.keyboard.press('Enter');
  await nextFrames(page);
}

// Returns once the page has drawn two more frames and run the tasks they queued: what the page does
// a frame after a box has closed (the calls it held back, the next box) has been done by then.
export async function nextFrames(page) {
  await page.evaluate(
    () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve, 0)))),
  );
}

// The pixels of a PNG picture as the engines' drivers write them (8 bits a channel, RGB or RGBA, not
// interlaced): { width, height, channels, pixels }.
export function decodePng(buffer) {
  const data = Buffer.from(buffer);
  let offset = 8;
  let header = null;
  const chunks = [];
  while (offset < data.length) {
    const length = data.readUInt32BE(offset);
    const type = data.toString('latin1', offset + 4, offset + 8);
    const body = data.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') header = { width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8], colour: body[9], interlace: body[12] };
    if (type === 'IDAT') chunks.push(body);
    offset += 12 + length;
  }
  if (!header || header.depth !== 8 || ![2, 6].includes(header.colour) || header.interlace !== 0) throw new Error('a PNG picture of a kind not read here');
  const channels = header.colour === 6 ? 4 : 3;
  const stride = header.width * channels;
  const raw = inflateSync(Buffer.concat(chunks));
  const pixels = Buffer.alloc(stride * header.height);
  for (let y = 0; y < header.height; y += 1) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x += 1) {
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const corner = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - corner;
        const [a, b, c] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - corner)];
        predicted = a <= b && a <= c ? left : b <= c ? up : corner;
      }
      pixels[y * stride + x] = (line[x] + predicted) & 255;
    }
  }
  return { width: header.width, height: header.height, channels, pixels };
}

// Where two pictures differ by more than `levels` in a channel: their sizes, or the first such pixels.
// A level or two is the engines' dithering of gradients, which is not the same in every frame.
export function pictureDifferences(first, second, levels) {
  const [a, b] = [decodePng(first), decodePng(second)];
  if (a.width !== b.width || a.height !== b.height) return [`${a.width}x${a.height} against ${b.width}x${b.height}`];
  const found = [];
  for (let index = 0; index < a.pixels.length && found.length < 10; index += 1) {
    if (index % a.channels < 3 && Math.abs(a.pixels[index] - b.pixels[index]) > levels) {
      const pixel = Math.floor(index / a.channels);
      found.push(`(${pixel % a.width}, ${Math.floor(pixel / a.width)})`);
    }
  }
  return found;
}
