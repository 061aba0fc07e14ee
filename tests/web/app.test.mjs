// The page as an app: the version it runs in its header and title, the service worker that
// keeps the site so that it opens, plays, loads levels and opens links with the network off, a
// new build that replaces the kept copy whole, and Chromium's installability check.
import assert from "node:assert/strict";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";
import { deflateRawSync } from "node:zlib";

import {
  bmpPixels, box, browserForFile, canvasPixels, firstDifference, kDesktop, kWait, openBrowser, root,
  runNative, settle, site, startAs,
} from "./support.mjs";

const browser = browserForFile();

const kVersions = [
  { answer: 1, name: "Game" },
  { answer: 2, name: "Level editor" },
];

test("the header and the title say which version is running", async () => {
  for (const { answer, name } of kVersions) {
    const page = await browser.page("?seed=2");
    assert.equal(await page.locator("#PageVersion").textContent(), "");
    await startAs(page, answer);
    assert.equal(await page.locator("#PageVersion").textContent(), name);
    assert.equal(await page.title(), `Tovalen \u2013 ${name}`);
  }
});

// Waits until the service worker keeps the site and controls the page.
async function installed(page) {
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
}

async function load(page, file) {
  await page.locator("[data-name=File1]").click();
  await page.locator("[data-name=Load1]").click();
  const dialog = await box(page);
  await dialog.dialog.locator(`li[data-file="${file}"]`).dblclick();
  return settle(page);
}

test("with the network off, a reload plays, loads a shipped and a saved level, and opens a link", async () => {
  const seed = 8;
  const saved = runNative(`seed ${seed}\nanswer 2\nshow\nchoose kept\nmenu Save1\n`);
  const kept = join(saved.work, "kept.txt");
  const native = runNative(
      [`seed ${seed}`, "answer 1", "show", "key 37", "picture played.bmp",
       "choose Levels/03-pinwheel.txt", "menu Load1", "picture shipped.bmp", `choose ${kept}`,
       "menu Load1", "picture saved.bmp", ""].join("\n"));
  const picture = (name) => bmpPixels(join(native.work, name)).pixels;
  const expected = { played: picture("played.bmp"), shipped: picture("shipped.bmp"),
                     saved: picture("saved.bmp") };
  const link = "#level=" + deflateRawSync(readFileSync(kept)).toString("base64url");
  native.remove();
  saved.remove();

  const page = await browser.page(`?seed=${seed}`);
  await startAs(page, 2);
  await installed(page);
  await page.locator("[data-name=File1]").click();
  await page.locator("[data-name=Save1]").click();
  const name = (await box(page)).dialog.locator("input[data-name=FileName]");
  await name.fill("kept");
  await name.press("Enter");
  assert.deepEqual(await settle(page), []);

  await page.context().setOffline(true);
  try {
    // The network is really off: a file the site does not have cannot be fetched.
    assert.equal(await page.evaluate(() => fetch("not-in-the-site.txt").then(() => "fetched",
                                                                              () => "failed")),
                 "failed");
    const origin = new URL(page.url()).origin + "/";
    await page.reload();
    await startAs(page, 1);
    await page.keyboard.press("ArrowLeft");
    await settle(page);
    assert.equal(firstDifference(await canvasPixels(page), expected.played), null);
    assert.deepEqual(await load(page, "/Levels/03-pinwheel.txt"), []);
    assert.equal(firstDifference(await canvasPixels(page), expected.shipped), null);
    assert.deepEqual(await load(page, "/saved/kept.txt"), []);
    assert.equal(firstDifference(await canvasPixels(page), expected.saved), null);

    // A fresh document: a link to the page already open would only change its hash.
    await page.goto("about:blank");
    await page.goto(origin + `?seed=${seed}${link}`);
    await startAs(page, 1);
    assert.deepEqual(await settle(page), []);
    assert.equal(firstDifference(await canvasPixels(page), expected.saved), null);
  } finally {
    await page.context().setOffline(false);
  }
});

test("a new build is kept whole beside the running one and replaces it once its page is closed", async () => {
  const copy = mkdtempSync(join(tmpdir(), "tovalen-site-"));
  cpSync(site, copy, { recursive: true });
  const own = await openBrowser(kDesktop, copy);
  try {
    let page = await own.page("?seed=1");
    await startAs(page, 1);
    await installed(page);
    const style = () => page.evaluate(() => fetch("style.css").then((response) => response.text()));
    const before = await style();
    const cacheNames = () => page.evaluate(() => caches.keys());
    const [first] = await cacheNames();

    // The next build: one file changed, so the worker names another copy.
    writeFileSync(join(copy, "style.css"), before + "\n/* the next build */\n");
    const worker = readFileSync(join(copy, "sw.js"), "utf8");
    assert.match(worker, /^const kBuild = "[0-9a-f]{16}";$/m);
    writeFileSync(join(copy, "sw.js"), worker.replace(/^const kBuild = ".*";$/m,
                                                      'const kBuild = "next";'));
    const next = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      await registration.update();
      const worker = registration.installing ?? registration.waiting;
      while (worker.state === "installing") {
        await new Promise((done) => worker.addEventListener("statechange", done, { once: true }));
      }
      return worker.state;
    });
    assert.equal(next, "installed");
    // The running page keeps its own build's files while the next one waits.
    assert.equal((await cacheNames()).length, 2);
    assert.equal(await style(), before);

    await page.close();
    page = await own.context.newPage();
    await page.goto(own.address + "?seed=1");
    // The old build's copy is deleted as the next one takes over.
    const deadline = Date.now() + kWait;
    while ((await cacheNames()).length !== 1) {
      assert.ok(Date.now() < deadline, "the old build's copy is still kept");
      await page.waitForTimeout(50);
    }
    const [kept] = await cacheNames();
    assert.notEqual(kept, first);
    assert.match(kept, / next$/);
    await page.reload();
    assert.match(await style(), /the next build/);
  } finally {
    await own.close();
    rmSync(copy, { recursive: true, force: true });
  }
});

// A PNG's width and height, from its header.
function pngSize(bytes) {
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

test("Chromium finds the page installable, with the manifest's icons and the window's colours", async () => {
  const page = await browser.page("?seed=1");
  await startAs(page, 1);
  await installed(page);
  const cdp = await page.context().newCDPSession(page);
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  assert.deepEqual(installabilityErrors, []);
  const { errors, data } = await cdp.send("Page.getAppManifest");
  assert.deepEqual(errors, []);
  const manifest = JSON.parse(data);
  assert.equal(manifest.name, "Tovalen");
  assert.equal(manifest.short_name, "Tovalen");
  assert.equal(manifest.display, "standalone");
  for (const { src, sizes } of manifest.icons) {
    const size = Number(sizes.split("x")[0]);
    assert.deepEqual(pngSize(readFileSync(join(site, src))), [size, size]);
    assert.deepEqual(readFileSync(join(site, src)),
                     readFileSync(join(root, `packaging/icons/tovalen-${size}.png`)));
  }
  assert.deepEqual(manifest.icons.map(({ sizes }) => sizes), ["192x192", "512x512"]);
  // The colours are the window's face, as the page draws it.
  const face = await page.evaluate(() => getComputedStyle(document.getElementById("MainScr"))
      .getPropertyValue("--face").trim());
  assert.equal(manifest.background_color, face);
  assert.equal(manifest.theme_color, face);
});
