// One way for the browser tests to drive any of the three engines: Debian's Chromium through
// playwright-core, Debian's Firefox ESR through WebDriver BiDi (puppeteer-core), and WebKitGTK's
// MiniBrowser through WebKitWebDriver (selenium-webdriver) on an X screen of its own. A tab
// knows a few verbs: open an address, evaluate a function, press a key by its code, click or tap
// at a point, and the next download; everything else (waits, the canvas, the page's boxes) is
// written once on top of them, in the same way for every engine.
import { execFileSync, spawn } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { chromium } from "playwright-core";
import puppeteer from "puppeteer-core";
import { Builder } from "selenium-webdriver";

import { kChromiumFlags, kDesktop, kWait, site } from "./support.mjs";
import { serve } from "../../web/serve.mjs";

// The engine the tests drive: chromium unless TOVALEN_ENGINE names another.
export const engine = process.env.TOVALEN_ENGINE ?? "chromium";

// How long a browser may take to end before it is killed.
const kEndWait = 10000;
// How long a browser may take to start, with its first profile, on a busy machine.
const kLaunchWait = 60000;

const kMiniBrowser = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

const pause = (ms) => new Promise((done) => setTimeout(done, ms));

// Resolves as promise does, or rejects with what once ms have passed.
function bounded(promise, ms, what) {
  let timer;
  return Promise.race([
    Promise.resolve(promise).finally(() => clearTimeout(timer)),
    new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`${what}: no answer in ${ms} ms`)), ms);
    }),
  ]);
}

// The process groups this run started (browsers, their servers, X screens): ended on the way out
// when a deadline ends the run, so that nothing started here is left behind.
const started = new Set();
for (const signal of ["SIGTERM", "SIGINT", "SIGHUP"]) {
  process.once(signal, () => {
    for (const child of started) {
      try {
        process.kill(-child.pid, "SIGKILL");
      } catch {
        // Gone already.
      }
    }
    console.error(`engine driver: ended by ${signal}, with every browser it started`);
    process.exit(1);
  });
}

// And whatever way the run ends, a crash included.
process.once("exit", () => {
  for (const child of started) {
    try {
      process.kill(-child.pid, "SIGKILL");
    } catch {
      // Gone already.
    }
  }
});

function track(child) {
  started.add(child);
  child.once("exit", () => started.delete(child));
  return child;
}

// Ends the process group a browser or its server was started in (it was started detached, so
// that the group is its own), after asking it with SIGTERM.
async function endGroup(child) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  const exited = new Promise((done) => child.once("exit", done));
  try {
    process.kill(-child.pid, "SIGTERM");
  } catch {
    return;
  }
  await Promise.race([exited, pause(2000)]);
  try {
    process.kill(-child.pid, "SIGKILL");
  } catch {
    // Gone already.
  }
}

// The next file that appears whole in a folder the browser downloads into: {name, bytes}.
function nextFileIn(folder) {
  const before = new Set(readdirSync(folder));
  return (async () => {
    const deadline = Date.now() + kWait;
    for (;;) {
      const added = readdirSync(folder).filter((name) => !before.has(name) && !/^\.|\.part$/.test(name) &&
                                                         statSync(join(folder, name)).isFile());
      const partial = readdirSync(folder).some((name) => /\.part$/.test(name));
      if (added.length > 0 && !partial) {
        const path = join(folder, added[0]);
        const size = statSync(path).size;
        await pause(100);
        if (statSync(path).size === size) return { name: added[0], bytes: readFileSync(path) };
      }
      if (Date.now() > deadline) throw new Error(`no download arrived in ${folder}`);
      await pause(50);
    }
  })();
}

// --- Chromium ------------------------------------------------------------------------------

async function launchChromium(screen, profile, downloads) {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium", headless: true, args: kChromiumFlags, ...screen,
    acceptDownloads: true, downloadsPath: downloads,
  });
  context.setDefaultTimeout(kWait);
  const version = context.browser()?.version() ?? execFileSync("/usr/bin/chromium", ["--version"])
      .toString().trim().split(" ").at(-1);
  let first = true;
  return {
    version: `Chromium ${version}`,
    touch: screen.hasTouch === true,
    async newTab(errors) {
      const page = first && context.pages()[0] ? context.pages()[0] : await context.newPage();
      first = false;
      page.on("pageerror", (error) => errors.push(error.message));
      return {
        goto: (url) => page.goto(url).then(() => undefined),
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        key: (code) => page.keyboard.press(code),
        click: (x, y, button = "left") => page.mouse.click(x, y, { button }),
        tap: (x, y) => page.touchscreen.tap(x, y),
        nextDownload() {
          return page.waitForEvent("download", { timeout: kWait }).then(async (download) => ({
            name: download.suggestedFilename(), bytes: readFileSync(await download.path()),
          }));
        },
        close: () => page.close(),
      };
    },
    close: () => context.close(),
  };
}

// --- Firefox ---------------------------------------------------------------------------------

async function launchFirefox(screen, profile, downloads) {
  const browser = await puppeteer.launch({
    browser: "firefox", executablePath: "/usr/bin/firefox-esr", headless: true,
    // Its first start on a busy machine may take longer than a wait in the page does.
    userDataDir: profile, protocolTimeout: kLaunchWait,
    extraPrefsFirefox: {
      "browser.download.dir": downloads,
      "browser.download.folderList": 2,
      "browser.download.useDownloadDir": true,
      "browser.download.always_ask_before_handling_new_types": false,
      "browser.download.start_downloads_in_tmp_dir": false,
      "browser.download.alwaysOpenPanel": false,
    },
  });
  // Started in a process group of its own, as puppeteer starts every browser.
  const child = track(browser.process());
  const version = await browser.version();
  const viewport = { width: screen.viewport.width, height: screen.viewport.height };
  return {
    version: version.replace(/^firefox\//, "Firefox ESR "),
    touch: false,
    async newTab(errors) {
      const page = await browser.newPage();
      page.setDefaultTimeout(kWait);
      await page.setViewport(viewport);
      page.on("pageerror", (error) => errors.push(error.message));
      return {
        goto: (url) => page.goto(url).then(() => undefined),
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        // BiDi names the space bar by the character it types.
        key: (code) => page.keyboard.press(code === "Space" ? " " : code),
        // BiDi takes whole pixels: the point is rounded down, which stays inside the pixel the
        // caller aimed at the centre of.
        click: (x, y, button = "left") => page.mouse.click(Math.floor(x), Math.floor(y), { button }),
        tap: () => {
          throw new Error("Firefox's WebDriver BiDi gives this page no touch screen");
        },
        nextDownload: () => nextFileIn(downloads),
        close: () => page.close(),
      };
    },
    async close() {
      try {
        await bounded(browser.close(), kEndWait, "closing Firefox");
      } finally {
        await endGroup(child);
      }
    },
  };
}

// --- WebKit ----------------------------------------------------------------------------------

// A port nobody listens on now.
function freePort() {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once("error", fail);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

// Xvfb on a display of its own choosing: {display, child}.
async function startScreen(width, height) {
  const work = mkdtempSync(join(tmpdir(), "tovalen-screen-"));
  const file = join(work, "display");
  const { openSync, closeSync } = await import("node:fs");
  const fd = openSync(file, "w");
  const child = track(spawn("Xvfb", ["-displayfd", "3", "-screen", "0", `${width}x${height}x24`,
                                     "-nolisten", "tcp"],
                            { stdio: ["ignore", "ignore", "ignore", fd], detached: true }));
  closeSync(fd);
  const deadline = Date.now() + kWait;
  while (!/\d+\n/.test(readFileSync(file, "utf8"))) {
    if (Date.now() > deadline || child.exitCode !== null) throw new Error("Xvfb did not start");
    await pause(50);
  }
  const display = ":" + readFileSync(file, "utf8").trim();
  rmSync(work, { recursive: true, force: true });
  return { display, child };
}

// The WebDriver key value of a KeyboardEvent.code, for the keys the tests press.
const kWebDriverKeys = {
  Enter: "\uE007", Escape: "\uE00C", Space: " ", Tab: "\uE004", Backspace: "\uE003",
  ArrowLeft: "\uE012", ArrowUp: "\uE013", ArrowRight: "\uE014", ArrowDown: "\uE015",
};

function webDriverKey(code) {
  const letter = /^Key([A-Z])$/.exec(code);
  if (letter) return letter[1].toLowerCase();
  const digit = /^Digit([0-9])$/.exec(code);
  if (digit) return digit[1];
  if (!(code in kWebDriverKeys)) throw new Error(`no WebDriver key for ${code}`);
  return kWebDriverKeys[code];
}

// Run in MiniBrowser's page: the figures that fix the page's place on the screen, and the pointer
// moves the page has seen since the last call given true (the first call starts watching).
const kPlaceAndMoves = `
  if (!window.tovalenMoves) {
    window.tovalenMoves = [];
    addEventListener("pointermove", (event) => {
      if (event.isTrusted) window.tovalenMoves.push([event.clientX, event.clientY]);
    }, true);
  }
  const moves = window.tovalenMoves;
  if (arguments[0]) window.tovalenMoves = [];
  return { place: [screenX, screenY, outerWidth, outerHeight, innerWidth, innerHeight], moves };`;

// Where the page's point (0, 0) is on the X screen, from those figures: the window holds
// nothing right of or below the page (no window manager frames it), so what it holds besides
// the page lies above and left of it.
function pagePlace([screenX, screenY, outerWidth, outerHeight, innerWidth, innerHeight]) {
  return [screenX + outerWidth - innerWidth, screenY + outerHeight - innerHeight];
}

// The windows a tab is shown in sit side by side on the screen, so that a real pointer event
// at a window's place reaches that window only.
const kWindowsAcross = 2;

// MiniBrowser's window is no narrower than its tool bar: for a narrower screen the window is
// made full-screen, which hides the tool bar, on an X screen of that size.
const kNarrowestWindow = 600;

async function launchWebKit(screen, profile, downloads) {
  const { width, height } = screen.viewport;
  const fullScreen = width < kNarrowestWindow;
  const { display, child: xvfb } = fullScreen
    ? await startScreen(width, height)
    : await startScreen(kWindowsAcross * (width + 200), height + 200);
  // MiniBrowser downloads into its home folder.
  const env = { ...process.env, DISPLAY: display, HOME: downloads };
  const port = await freePort();
  // The server starts MiniBrowser in its own process group, which ends with it.
  const server = track(spawn("WebKitWebDriver", [`--port=${port}`],
                             { env, stdio: "ignore", detached: true }));
  let driver;
  try {
    const deadline = Date.now() + kWait;
    for (;;) {
      try {
        const status = await fetch(`http://127.0.0.1:${port}/status`);
        if (status.ok) break;
      } catch {
        // Not listening yet.
      }
      if (Date.now() > deadline) throw new Error("WebKitWebDriver did not start");
      await pause(50);
    }
    driver = new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
      browserName: "MiniBrowser",
      "webkitgtk:browserOptions": {
        binary: kMiniBrowser, args: ["--automation", ...(fullScreen ? ["--full-screen"] : [])],
      },
    }).build();
    await bounded(driver.getSession(), kWait, "starting MiniBrowser");
  } catch (error) {
    await endGroup(server);
    await endGroup(xvfb);
    throw error;
  }
  await driver.manage().setTimeouts({ script: kWait, pageLoad: kWait });
  const version = (await driver.getCapabilities()).get("browserVersion");
  const xdotool = (...args) => execFileSync("xdotool", args.map(String), { env });
  let current = null;
  let windows = 0;
  // Where this run last put the X pointer, on the screen all its windows share.
  let pointer = null;

  // Makes the tab's window the one the driver's commands go to.
  async function select(handle) {
    if (current !== handle) {
      await driver.switchTo().window(handle);
      current = handle;
    }
  }

  return {
    version: `WebKitGTK ${version}`,
    touch: false,
    async newTab(errors) {
      let handle;
      if (fullScreen && windows > 0) throw new Error("a full-screen MiniBrowser shows one window");
      if (windows === 0) {
        handle = await driver.getWindowHandle();
      } else {
        await driver.switchTo().newWindow("window");
        handle = await driver.getWindowHandle();
      }
      current = handle;
      const place = windows++;
      // The window's outer size is set, then grown by what its frame and tool bar take, so
      // that the page sees the screen's size.
      const left = place * (width + 200);
      await driver.manage().window().setRect({ x: left, y: 0, width, height });
      const inner = await driver.executeScript("return [innerWidth, innerHeight]");
      await driver.manage().window().setRect({
        x: left, y: 0, width: 2 * width - inner[0], height: 2 * height - inner[1],
      });
      // Puts the pointer on page point (x, y) and waits until the page has seen it there.
      //
      // The page's point (0, 0) lies on the screen at the window's place plus what the window
      // holds above and left of the page: the tool bar, and a downloads bar that a save adds
      // above the page (making it shorter). The page knows all of these (screenX, screenY and
      // its outer and inner sizes), so the place is read from it rather than guessed from where
      // a pointer move was seen: on a busy machine a move's event may reach the page more than
      // a second after the move, after the driver's next move. The place changes only with one
      // of those figures, so when they change during the wait, the pointer is put again.
      async function aim(x, y) {
        const deadline = Date.now() + kWait;
        let seen = [];
        for (;;) {
          const before = await driver.executeScript(kPlaceAndMoves, true);
          const [ox, oy] = pagePlace(before.place);
          const [sx, sy] = [Math.round(ox + x), Math.round(oy + y)];
          // A move to where the pointer is already makes no event: it goes aside first.
          if (pointer !== null && pointer[0] === sx && pointer[1] === sy) {
            xdotool("mousemove", sx + 3, sy + 3);
          }
          xdotool("mousemove", sx, sy);
          pointer = [sx, sy];
          for (;;) {
            const now = await driver.executeScript(kPlaceAndMoves, false);
            seen = now.moves.slice(-8);
            if (now.moves.some(([mx, my]) => Math.abs(mx - x) <= 1 && Math.abs(my - y) <= 1)) return;
            if (Date.now() > deadline) {
              throw new Error(`the pointer could not be put on page point (${x}, ${y}): put on ` +
                              `screen point (${sx}, ${sy}) for a page at (${ox}, ${oy}), the page ` +
                              `saw it at ${JSON.stringify(seen)} in ${kWait} ms`);
            }
            if (now.place.join() !== before.place.join()) break;
            await pause(20);
          }
        }
      }
      const errorsOf = async () => {
        const thrown = await driver.executeScript(
            "return (window.tovalenErrors || []).splice(0)");
        errors.push(...thrown);
      };
      return {
        async goto(url) {
          await select(handle);
          await driver.get(url);
          // Errors the page's script throws, kept in the page until the tab next asks.
          await driver.executeScript(
              "window.tovalenErrors = []; addEventListener('error', (event) => " +
              "window.tovalenErrors.push(String(event.message)));" +
              "addEventListener('unhandledrejection', (event) => " +
              "window.tovalenErrors.push(String(event.reason)));");
        },
        async evaluate(fn, arg) {
          await select(handle);
          const outcome = await driver.executeAsyncScript(
              `const done = arguments[arguments.length - 1];
               Promise.resolve().then(() => (${fn.toString()})(arguments[0])).then(
                   (value) => done({ value: value === undefined ? null : value }),
                   (error) => done({ error: String(error && error.stack || error) }));`, arg);
          if (outcome.error !== undefined) throw new Error(outcome.error);
          await errorsOf();
          return outcome.value;
        },
        async key(code) {
          await select(handle);
          const key = webDriverKey(code);
          await driver.actions().keyDown(key).keyUp(key).perform();
        },
        // Real X pointer events: WebKitWebDriver's own pointer actions are not reliable (its
        // right button is released as button 0 and leaves the pointer pressed).
        async click(x, y, button = "left") {
          await select(handle);
          await aim(x, y);
          xdotool("click", { left: 1, middle: 2, right: 3 }[button]);
        },
        tap: () => {
          throw new Error("MiniBrowser on an X screen has no touch screen");
        },
        nextDownload: () => nextFileIn(downloads),
        async close() {
          await select(handle);
          await driver.close();
          current = null;
        },
      };
    },
    async close() {
      try {
        await bounded(driver.quit(), kEndWait, "ending the WebKitWebDriver session");
      } catch (error) {
        console.error(error.message);
      } finally {
        await endGroup(server);
        await endGroup(xvfb);
      }
    },
  };
}

const kLaunchers = { chromium: launchChromium, firefox: launchFirefox, webkit: launchWebKit };

// The server of the site and the engine with a profile of its own. Its tab(query) opens the
// page in the browser's first tab, newTab(query) in another; close() ends them all.
export async function openEngine(screen = kDesktop, folder = site) {
  const launch = kLaunchers[engine];
  if (!launch) throw new Error(`TOVALEN_ENGINE=${engine}: not one of ${Object.keys(kLaunchers)}`);
  const server = await serve(folder, 0);
  const address = `http://127.0.0.1:${server.address().port}/`;
  const profile = mkdtempSync(join(tmpdir(), `tovalen-${engine}-`));
  const downloads = mkdtempSync(join(tmpdir(), "tovalen-downloads-"));
  let browser;
  try {
    browser = await bounded(launch(screen, profile, downloads), kLaunchWait + kWait, `starting ${engine}`);
  } catch (error) {
    await new Promise((done) => server.close(done));
    throw error;
  }
  const errors = [];
  let first = null;
  const open = async (tab, query) => {
    await tab.goto(address + query);
    return tab;
  };
  return {
    address,
    version: browser.version,
    touch: browser.touch,
    // Uncaught errors of the page's script so far.
    errors,
    async tab(query = "") {
      first ??= await browser.newTab(errors);
      return open(first, query);
    },
    async newTab(query = "") {
      return open(await browser.newTab(errors), query);
    },
    // Stops serving the site, as when the network goes away: nothing more can be fetched.
    async stopServing() {
      const closed = new Promise((done) => server.close(done));
      server.closeAllConnections();
      await closed;
    },
    async close() {
      try {
        await browser.close();
      } finally {
        if (server.listening) {
          const closed = new Promise((done) => server.close(done));
          server.closeAllConnections();
          await closed;
        }
        for (const folder of [profile, downloads]) {
          if (existsSync(folder)) rmSync(folder, { recursive: true, force: true });
        }
      }
    },
  };
}

// --- what the tests share, written once on the verbs -----------------------------------------

// Waits until fn(arg) in the page gives a true value, and gives that value; fails with what
// once the deadline has passed.
export async function waitFor(tab, fn, arg, { timeout = kWait, what = fn.toString() } = {}) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await tab.evaluate(fn, arg);
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`waited ${timeout} ms for ${what}`);
    await pause(30);
  }
}

// The centre of the first element the selector finds, in the page's coordinates; waits for it
// to be shown.
export function centre(tab, selector) {
  return waitFor(tab, (selector) => {
    const element = document.querySelector(selector);
    if (!element || element.getClientRects().length === 0) return null;
    const box = element.getBoundingClientRect();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  }, selector, { what: `${selector} shown` });
}

// Clicks (or taps, on a touch screen) the centre of the element the selector finds.
export async function press(tab, selector, touch = false) {
  const { x, y } = await centre(tab, selector);
  if (touch) await tab.tap(x, y);
  else await tab.click(x, y);
}

export function text(tab, selector) {
  return tab.evaluate((selector) => document.querySelector(selector)?.textContent ?? null, selector);
}

// The open box: {title, text, kind, serial} once one is shown.
export function box(tab) {
  return waitFor(tab, () => {
    const dialog = document.querySelector("dialog[open]");
    if (!dialog) return null;
    const words = dialog.querySelector(".box-body .box-text");
    return {
      title: dialog.querySelector(".box-title").textContent,
      text: words ? words.textContent : "",
      kind: dialog.getAttribute("class"),
      serial: dialog.dataset.box,
    };
  }, undefined, { what: "a box" });
}

function closed(tab, serial) {
  return waitFor(tab, (serial) => document.querySelector(`dialog[data-box="${serial}"]`) === null,
                 serial, { what: `box ${serial} closed` });
}

// Presses OK on the message or error box that is open; returns it.
export async function dismiss(tab) {
  const shown = await box(tab);
  await press(tab, `dialog[data-box="${shown.serial}"] button[data-name=OK]`);
  await closed(tab, shown.serial);
  return shown;
}

// Gives the open box's text field the text, as typing it would leave it.
export async function fill(tab, selector, value) {
  await tab.evaluate(([selector, value]) => {
    const field = document.querySelector(selector);
    field.focus();
    field.value = value.slice(0, field.maxLength > 0 ? field.maxLength : undefined);
    field.dispatchEvent(new Event("input", { bubbles: true }));
  }, [selector, value]);
}

// Types the text into the open input box and presses Enter.
export async function answer(tab, value) {
  const shown = await box(tab);
  await fill(tab, `dialog[data-box="${shown.serial}"] input`, value);
  await tab.key("Enter");
  await closed(tab, shown.serial);
  return shown;
}

// The start-up questions answered: 1 for a game, 2 for the editor.
export async function startAs(tab, version) {
  await dismiss(tab);
  await answer(tab, String(version));
  await waitFor(tab, () => document.body.dataset.ready === "true", undefined, { what: "the game ready" });
}

// Waits until the game has handled every event given to it, pressing OK on each message box on
// the way; the boxes' texts in order ("error TEXT" for an error box).
export async function settle(tab, timeout = kWait) {
  const texts = [];
  for (;;) {
    const open = await waitFor(tab, () => (document.querySelector("dialog[open]") ? "box" : null) ??
                                          (document.body.dataset.busy === "false" ? "idle" : null),
                               undefined, { timeout, what: "the game idle or a box" });
    if (open === "idle") return texts;
    const shown = await box(tab);
    if (!/\b(message|error)\b/.test(shown.kind)) throw new Error(`unexpected box: ${shown.kind}`);
    texts.push((/\berror\b/.test(shown.kind) ? "error " : "") + shown.text);
    await dismiss(tab);
  }
}

// The canvas's pixels as 0xRRGGBB numbers, row by row: read as the Chromium tests read them,
// through the tab's evaluate.
export { canvasPixels } from "./support.mjs";

// A page point inside picture pixel (x, y) at the canvas's scale: a whole one where the pixel
// holds one clear of its edges (an engine may round a point to whole pixels), else its centre.
export function picturePoint(tab, x, y) {
  return tab.evaluate(([x, y]) => {
    const canvas = document.getElementById("M");
    const box = canvas.getBoundingClientRect();
    const inside = (start, at, size, count) => {
      const scale = size / count;
      const from = start + at * scale;
      const whole = Math.ceil(from + scale / 4);
      return whole < from + scale - scale / 4 ? whole : from + scale / 2;
    };
    return { x: inside(box.x, x, box.width, canvas.width), y: inside(box.y, y, box.height, canvas.height) };
  }, [x, y]);
}
