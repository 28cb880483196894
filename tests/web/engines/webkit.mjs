// Debian's WebKitGTK: WebKitWebDriver, a W3C WebDriver server, starting MiniBrowser in its automation
// mode, through selenium-webdriver. MiniBrowser has no headless mode, so it runs on a virtual display
// of its own, and it takes its language from the process's LANG, which must name a generated locale:
// the locales are generated into the build tree (LOCPATH). One driver and browser for each language a
// file asks for; the pages of a file follow one another in its one window, shown full-screen so that
// no tool bar takes part of the window (it can then be as narrow as 334 pixels, no narrower), and
// given the display's keyboard focus (xdotool), as a desktop gives it to the window in use.
import { execFile, spawn } from 'node:child_process';
import { accessSync, constants, readdirSync, readFileSync, writeFileSync, mkdtempSync } from 'node:fs';
import { createServer } from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { Builder, Capabilities, Key } from 'selenium-webdriver';
import { Origin, Pointer } from 'selenium-webdriver/lib/input.js';
import { DRIVER_TIMEOUT, scaled } from './pageapi.mjs';

const DRIVER = '/usr/bin/WebKitWebDriver';
const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

export function installed() {
  try {
    accessSync(DRIVER, constants.X_OK);
    accessSync(MINIBROWSER, constants.X_OK);
    return true;
  } catch {
    return false;
  }
}

export const launchKey = (options) => options.locale ?? 'en-US';

const KEYS = {
  Enter: Key.ENTER,
  Escape: Key.ESCAPE,
  Tab: Key.TAB,
  Shift: Key.SHIFT,
  Alt: Key.ALT,
  Control: Key.CONTROL,
  ArrowDown: Key.ARROW_DOWN,
  ArrowUp: Key.ARROW_UP,
  Backspace: Key.BACK_SPACE,
};

let display = null;

// A display of its own (Xvfb picks a free number), started once and ended with the process.
async function startDisplay() {
  if (display) return display;
  const work = mkdtempSync(path.join(os.tmpdir(), 'sandrel-webkit-'));
  const file = path.join(work, 'display');
  writeFileSync(file, '');
  const { openSync } = await import('node:fs');
  const fd = openSync(file, 'w');
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1400x1400x24', '-nolisten', 'tcp', '-noreset'], {
    stdio: ['ignore', 'ignore', 'ignore', fd],
  });
  // Ended with the process, which it does not keep alive.
  xvfb.unref();
  process.once('exit', () => xvfb.kill());
  const end = Date.now() + scaled(20000);
  let number = '';
  while (!(number = readFileSync(file, 'utf8').trim())) {
    if (Date.now() > end || xvfb.exitCode !== null) throw new Error('Xvfb did not start');
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  display = { name: `:${number}`, process: xvfb };
  return display;
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// The MiniBrowser the driver started (its child), or null while there is none.
function browserProcess(driverPid) {
  for (const name of readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(name)) continue;
    try {
      // pid (comm) state ppid ...: the name may hold spaces, the fields after its ")" do not.
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const [comm, rest] = [stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')), stat.slice(stat.lastIndexOf(')') + 2)];
      if (comm === 'MiniBrowser' && Number(rest.split(' ')[1]) === driverPid) return Number(name);
    } catch {
      // Ended meanwhile.
    }
  }
  return null;
}

// The locale a language names, as glibc spells it: es-ES becomes es_ES.UTF-8.
const glibcLocale = (language) => `${language.replace('-', '_')}.UTF-8`;

export async function launch(options) {
  const { name } = await startDisplay();
  const locale = options.locale ?? 'en-US';
  const port = await freePort();
  const env = { ...process.env, DISPLAY: name, LANG: glibcLocale(locale), LC_ALL: glibcLocale(locale) };
  if (process.env.SANDREL_LOCALES) env.LOCPATH = process.env.SANDREL_LOCALES;
  // The driver in a process group of its own, with the MiniBrowser it starts: ended as a group, so that
  // a MiniBrowser whose web process has crashed, which the driver leaves running, ends too.
  const server = spawn(DRIVER, [`--port=${port}`, '--host=127.0.0.1'], { env, stdio: ['ignore', 'ignore', 'inherit'], detached: true });
  server.unref();
  const endDriver = () => {
    try {
      process.kill(-server.pid, 'SIGTERM');
    } catch {
      // Already ended.
    }
  };
  process.once('exit', endDriver);
  const capabilities = new Capabilities({
    browserName: 'MiniBrowser',
    'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation', '--full-screen'] },
  });
  let driver;
  for (const end = Date.now() + scaled(20000); ;) {
    try {
      driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities(capabilities).build();
      break;
    } catch (error) {
      if (Date.now() > end || server.exitCode !== null) throw error;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  // A navigation or a script that never ends fails its test at its line, in the same time as in the
  // other engines, instead of holding the file's run (the driver's own limit for a page load is 300 s).
  await driver.manage().setTimeouts({ pageLoad: DRIVER_TIMEOUT, script: DRIVER_TIMEOUT });
  let open = false;
  let pointer = { x: 0, y: 0 };
  const perform = (build) => build(driver.actions({ async: true })).perform();

  // The keyboard focus of the display for this browser's window, as a desktop gives it to the window
  // a student works in. The display has no window manager, so the window never has it by itself, and
  // document.hasFocus() is false. WebKitGTK 2.50 still sent such a page its focus and blur events;
  // 2.54 sends none (focusin and focusout still come), so the page's handlers of those events never
  // run. xdotool gives the window the focus, after which the page must report it.
  const xdotool = (args) =>
    new Promise((resolve) => {
      execFile('xdotool', args, { env: { ...process.env, DISPLAY: name } }, (error, stdout) => resolve(error ? '' : stdout));
    });
  async function focusWindow() {
    for (const end = Date.now() + scaled(20000); ; ) {
      if (await driver.executeScript('return document.hasFocus()')) return;
      if (Date.now() > end) throw new Error("WebKitGTK's window did not take the display's keyboard focus");
      const pid = browserProcess(server.pid);
      // Its shown windows, then the focus for each (a search's chained command focuses none).
      const windows = pid === null ? '' : await xdotool(['search', '--onlyvisible', '--pid', String(pid)]);
      for (const id of windows.split('\n').filter(Boolean)) await xdotool(['windowfocus', id]);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  async function setView({ width, height }) {
    // Whatever the window's frame takes, the view gets the size asked for. On a busy machine the window
    // may not have its size yet when first asked (the driver then refuses the size worked out from it):
    // asked again until the view has the size, within a generous time.
    let refused = null;
    for (const end = Date.now() + 20000; ; ) {
      const [innerWidth, innerHeight] = await driver.executeScript('return [innerWidth, innerHeight]');
      if (innerWidth === width && innerHeight === height) return;
      if (Date.now() > end) {
        throw new Error(`WebKitGTK's view is ${innerWidth}x${innerHeight}, not ${width}x${height}${refused ? ` (${refused.message})` : ''}`);
      }
      const rect = await driver.manage().window().getRect();
      const size = { width: rect.width + width - innerWidth, height: rect.height + height - innerHeight };
      if (innerWidth > 0 && innerHeight > 0 && size.width > 0 && size.height > 0) {
        await driver
          .manage()
          .window()
          .setRect({ x: 0, y: 0, ...size })
          .catch((error) => {
            refused = error;
          });
      }
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  }

  return {
    close: async () => {
      await driver.quit().catch(() => {});
      endDriver();
    },
    async newPage(pageOptions) {
      if (open) throw new Error('one page at a time in WebKitGTK');
      await driver.get('about:blank');
      await setView(pageOptions.viewport);
      await focusWindow();
      open = true;
      const finger = new Pointer('finger', Pointer.Type.TOUCH);
      const evaluate = (fn, arg) =>
        typeof fn === 'string' ? driver.executeScript(fn) : driver.executeScript(`return (${fn}).apply(null, arguments)`, arg);
      // No script runs before the page's own through this driver: errors are gathered from the
      // moment the page has loaded.
      const watch = () =>
        evaluate(() => {
          window.sandrelProblems = [];
          window.addEventListener('error', (event) => window.sandrelProblems.push(`page error: ${event.message}`));
          window.addEventListener('unhandledrejection', (event) => window.sandrelProblems.push(`page error: ${event.reason}`));
        });
      return {
        native: { driver },
        problems: () => evaluate(() => window.sandrelProblems ?? []),
        goto: async (url) => {
          await driver.get(url).catch((error) => {
            throw error.name === 'TimeoutError' ? new Error(`WebKitGTK: the load of ${url} did not end in ${DRIVER_TIMEOUT} ms`) : error;
          });
          await watch();
        },
        reload: async () => {
          await driver.navigate().refresh();
          await watch();
        },
        evaluate,
        mouseMove: (x, y) => {
          pointer = { x: Math.round(x), y: Math.round(y) };
          return perform((a) => a.move({ x: pointer.x, y: pointer.y, origin: Origin.VIEWPORT }));
        },
        mouseDown: () => perform((a) => a.press()),
        mouseUp: () => perform((a) => a.release()),
        keyDown: (key) => perform((a) => a.keyDown(KEYS[key] ?? key)),
        keyUp: (key) => perform((a) => a.keyUp(KEYS[key] ?? key)),
        type: (text) => perform((a) => a.sendKeys(text)),
        insertText: null,
        tap: (x, y) =>
          perform((a) => a.insert(finger, finger.move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT }), finger.press(), finger.release())),
        screenshot: async (file, clip) => {
          if (clip) throw new Error('WebKitGTK: screenshots of a part are taken of an element');
          writeFileSync(file, Buffer.from(await driver.takeScreenshot(), 'base64'));
        },
        elementScreenshot: async (selector) => {
          const { By } = await import('selenium-webdriver');
          return Buffer.from(await driver.findElement(By.css(selector)).takeScreenshot(), 'base64');
        },
        close: async () => {
          open = false;
          // The next page starts as a first visit's would: no cache left from this one, so that every
          // file comes from the network. The page's worker is left registered (with its cache gone it
          // answers every request from the network): WebKitGTK 2.54 at times never ends the view's
          // next navigation after a registration of the page was unregistered, even an active one;
          // the page shows, but the driver's Navigate To never answers (2.50 did not do so).
          await evaluate(async () => {
            for (const name of (await globalThis.caches?.keys()) ?? []) await caches.delete(name);
          }).catch(() => {});
          await driver.get('about:blank');
        },
      };
    },
  };
}
