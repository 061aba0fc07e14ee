// What the browser tests share: the site served on 127.0.0.1, Debian's Chromium with a fresh
// profile, and helpers that answer the page's boxes the way a player would.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { chromium } from "playwright-core";

// The measuring tools outside this folder launch the browser through here, where the test
// packages are installed.
export { chromium };

import { serve } from "../../web/serve.mjs";
import { after, before } from "node:test";

export const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
export const site = process.env.TOVALEN_SITE ?? join(root, "build-web/site");
// The build's files under their own names, which the site is made from (web/SiteFiles.cmake).
export const pageFiles = process.env.TOVALEN_PAGE ?? join(root, "build-web/page");

// The name a site gives a file of the build: main.js is main.0123456789ab.js (SiteFiles.cmake
// writes the names beside the site); a site without them (one built before its files were so
// named) gives the file's own name.
export function siteName(name, folder = site) {
  const names = folder + ".names.json";
  return existsSync(names) ? JSON.parse(readFileSync(names)).files[name] ?? name : name;
}

// The shipped levels' names, in the order the site lists them.
export function shippedLevelNames() {
  return JSON.parse(readFileSync(join(pageFiles, "levels.json"))).map(([name]) => name);
}
export const nativeRunner =
    process.env.TOVALEN_NATIVE_SCRIPT ?? join(root, "build-test/script/tovalen-script");

export const kChromiumFlags = [
  "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
];

// A deadline for every wait, so that a stuck page fails the test instead of hanging it.
export const kWait = 20000;

// The desktop screen the tests use unless they ask for another.
export const kDesktop = { viewport: { width: 1280, height: 960 } };

// One browser for all the tests of a file: opened before the first, closed after the last. Its
// page(query), context and address are openBrowser()'s.
export function browserForFile(screen = kDesktop) {
  let browser;
  before(async () => {
    browser = await openBrowser(screen);
  });
  after(async () => {
    await browser?.close();
  });
  return {
    page: (...args) => browser.page(...args),
    get context() {
      return browser.context;
    },
    get address() {
      return browser.address;
    },
  };
}

// The server of a site (the built one unless told) and a browser with a profile of its own;
// close() removes both. screen is the viewport, and for a phone or tablet isMobile and hasTouch,
// as playwright takes them; options, any other of the browser's options (serviceWorkers:
// "block" for a host where the page has no service worker).
export async function openBrowser(screen = kDesktop, folder = site, options = {}) {
  const server = await serve(folder, 0);
  const address = `http://127.0.0.1:${server.address().port}/`;
  const profile = mkdtempSync(join(tmpdir(), "tovalen-chromium-"));
  const downloads = mkdtempSync(join(tmpdir(), "tovalen-downloads-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: kChromiumFlags,
    ...screen,
    acceptDownloads: true,
    downloadsPath: downloads,
    ...options,
  });
  context.setDefaultTimeout(kWait);
  const watched = new Set();
  const errors = [];
  return {
    // Uncaught errors of the page's script so far.
    errors,
    address,
    context,
    async page(query = "") {
      const page = context.pages()[0] ?? (await context.newPage());
      if (!watched.has(page)) {
        watched.add(page);
        page.on("pageerror", (error) => {
          errors.push(error);
          console.error("page error:", error.message, error.stack ?? "");
        });
      }
      await page.goto(address + query);
      return page;
    },
    async close() {
      await context.close();
      await new Promise((done) => server.close(done));
      rmSync(profile, { recursive: true, force: true });
      rmSync(downloads, { recursive: true, force: true });
    },
  };
}

// The open box: {title, text, kind} once one is shown.
export async function box(page) {
  await page.locator("dialog[open]").waitFor();
  const serial = await page.locator("dialog[open]").getAttribute("data-box");
  const dialog = page.locator(`dialog[data-box="${serial}"]`);
  const text = dialog.locator(".box-body .box-text").first();
  return {
    title: await dialog.locator(".box-title").textContent(),
    text: (await text.count()) > 0 ? await text.textContent() : "",
    kind: await dialog.getAttribute("class"),
    dialog,
  };
}

// Waits for the open box to close (the next may open at once).
async function closed(dialog) {
  await dialog.waitFor({ state: "detached" });
}

// Presses OK on the message or error box that is open; returns its text.
export async function dismiss(page) {
  const shown = await box(page);
  await shown.dialog.locator("button[data-name=OK]").click();
  await closed(shown.dialog);
  return shown;
}

// Types text into the input box that is open and presses Enter.
export async function answer(page, text) {
  const shown = await box(page);
  await shown.dialog.locator("input").fill(text);
  await shown.dialog.locator("input").press("Enter");
  await closed(shown.dialog);
  return shown;
}

// The start-up questions answered: 1 for a game, 2 for the editor.
export async function startAs(page, version) {
  await dismiss(page);
  await answer(page, String(version));
  await page.waitForFunction(() => document.body.dataset.ready === "true");
}

// Plays link letters as a player's keys, pressing OK on each box; the boxes' texts.
export async function play(page, letters) {
  const keys = { U: "ArrowUp", D: "ArrowDown", L: "ArrowLeft", R: "ArrowRight", C: "c", V: "v", G: "g" };
  const shown = [];
  for (const letter of letters) {
    await page.keyboard.press(keys[letter]);
    shown.push(...(await settle(page)));
  }
  return shown;
}

// In the page, for a wait: "box" while a box is open, "done" once a replay has played all its
// keys, and null until then. At "done" it keeps the picture then in the page (the page hands
// the game back a moment later), for canvasPixels(page, true), and the labels' texts in
// window.tovalenReplayEndLabels.
export function replayEndOrBox() {
  if (document.querySelector("dialog[open]")) return "box";
  if (document.body.dataset.watch !== "done") return null;
  window.tovalenReplayEndLabels = {
    Lives: document.getElementById("Lives").textContent,
    ScoreL: document.getElementById("ScoreL").textContent,
  };
  const canvas = document.getElementById("M");
  window.tovalenReplayEnd =
      canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  return "done";
}

// The canvas's pixels as 0xRRGGBB numbers, row by row; with kept, those replayEndOrBox kept.
export async function canvasPixels(page, kept = false) {
  // The bytes cross as one base64 string: a plain array of two million numbers is slow to pass.
  const encoded = await page.evaluate((kept) => {
    const canvas = document.getElementById("M");
    const data = kept ? window.tovalenReplayEnd
                      : canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let i = 0; i < data.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }, kept);
  const bytes = Buffer.from(encoded, "base64");
  const pixels = new Uint32Array(bytes.length / 4);
  for (let i = 0; i < pixels.length; ++i) {
    pixels[i] = (bytes[4 * i] << 16) | (bytes[4 * i + 1] << 8) | bytes[4 * i + 2];
  }
  return pixels;
}

// A 24-bit bottom-up BMP file's pixels as 0xRRGGBB numbers, top row first.
export function bmpPixels(path) {
  const file = readFileSync(path);
  const offset = file.readUInt32LE(10);
  const width = file.readInt32LE(18);
  const height = file.readInt32LE(22);
  const stride = Math.ceil((width * 3) / 4) * 4;
  const pixels = new Uint32Array(width * Math.abs(height));
  for (let y = 0; y < Math.abs(height); ++y) {
    const row = offset + (height > 0 ? Math.abs(height) - 1 - y : y) * stride;
    for (let x = 0; x < width; ++x) {
      const at = row + 3 * x;
      pixels[y * width + x] = (file[at + 2] << 16) | (file[at + 1] << 8) | file[at];
    }
  }
  return { width, height: Math.abs(height), pixels };
}

// Runs a scenario script through the native runner in a fresh folder with the tiles and the
// levels; returns the folder (for the pictures) and the transcript.
export function runNative(script) {
  const work = mkdtempSync(join(tmpdir(), "tovalen-native-"));
  execFileSync("cp", ["-R", join(root, "Images"), join(root, "Levels"), work]);
  const transcript = execFileSync(nativeRunner, [], { cwd: work, input: script }).toString();
  return { work, transcript, remove: () => rmSync(work, { recursive: true, force: true }) };
}

// The first place two pixel arrays differ, for a failure message; null when they are equal.
export function firstDifference(actual, expected) {
  if (actual.length !== expected.length) return `sizes ${actual.length} and ${expected.length}`;
  for (let i = 0; i < actual.length; ++i) {
    if (actual[i] !== expected[i]) {
      return `pixel (${i % 800}, ${Math.floor(i / 800)}): ` +
             `${actual[i].toString(16)} instead of ${expected[i].toString(16)}`;
    }
  }
  return null;
}

// Waits until the game has handled every event given to it, pressing OK on each message box
// on the way; returns the boxes' texts in order ("error TEXT" for an error box).
export async function settle(page) {
  const texts = [];
  for (;;) {
    await page.waitForFunction(
        () => document.querySelector("dialog[open]") !== null || document.body.dataset.busy === "false");
    if (await page.locator("dialog[open]").count() === 0) return texts;
    const shown = await box(page);
    if (!/\b(message|error)\b/.test(shown.kind)) throw new Error(`unexpected box: ${shown.kind}`);
    texts.push((/\berror\b/.test(shown.kind) ? "error " : "") + shown.text);
    await dismiss(page);
  }
}

// The boxes a native transcript shows, in the form settle() gives them.
export function transcriptBoxes(transcript) {
  const boxes = [];
  for (const line of transcript.split("\n")) {
    const match = /^(message|error) "(.*)"$/.exec(line);
    if (match) {
      const text = match[2].replace(/\\(.)/g, "$1");
      boxes.push(match[1] === "error" ? "error " + text : text);
    }
  }
  return boxes;
}

// The last text a native transcript gave a label.
export function transcriptLabel(transcript, name) {
  let text = null;
  for (const line of transcript.split("\n")) {
    const match = new RegExp(`^label ${name} "(.*)"$`).exec(line);
    if (match) text = match[1];
  }
  return text;
}

// A picture point on the page: the centre of picture pixel (x, y) at the canvas's scale.
export async function pagePoint(page, x, y) {
  const box = await page.locator("#M").boundingBox();
  return { x: box.x + ((x + 0.5) * box.width) / 800, y: box.y + ((y + 0.5) * box.height) / 640 };
}

// In the editor: clicks the picture point (x, y), and in the pop-up that opens there chooses
// Place > Gun > Right. Returns the page point clicked; the gun's size box comes next.
export async function choosePlaceGunRight(page, x, y) {
  const point = await pagePoint(page, x, y);
  await page.mouse.click(point.x, point.y);
  const menu = page.locator("#EditMenu");
  await menu.waitFor();
  await menu.locator("[data-name=Place1]").hover();
  await menu.locator("[data-name=Gun1]").hover();
  await menu.locator("[data-name=GunRight1]").click();
  await menu.waitFor({ state: "hidden" });
  return point;
}

// Keeps records under the given names in the page's storage of saved levels, directly, each
// holding a level's bytes, as Save in another tab or an earlier build of the page might have.
export function keepSavedLevels(page, names, bytes) {
  return page.evaluate(([keys, level]) => new Promise((resolve, reject) => {
    const request = indexedDB.open("tovalen", 1);
    request.onupgradeneeded = () => request.result.createObjectStore("levels");
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const transaction = db.transaction("levels", "readwrite");
      for (const key of keys) transaction.objectStore("levels").put(new Uint8Array(level), key);
      transaction.oncomplete = () => {
        db.close();
        resolve();
      };
      transaction.onabort = () => reject(transaction.error);
    };
  }), [names, Array.from(bytes)]);
}

export const keepSavedLevel = (page, name, bytes) => keepSavedLevels(page, [name], bytes);
