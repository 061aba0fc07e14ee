// The page as an app: the version it runs in its header and title, the service worker that
// keeps the site so that it opens, plays, loads levels and opens links with the network off,
// new builds that never mix with the running one and arrive whole with "Update now", the
// start-up's problems, and Chromium's installability check.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import {
  appendFileSync, copyFileSync, cpSync, mkdtempSync, readFileSync, rmSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";
import { deflateRawSync } from "node:zlib";

import {
  bmpPixels, box, browserForFile, canvasPixels, firstDifference, kDesktop, openBrowser, root,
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

// --- builds that change under an open page -------------------------------------------------

// The files each test build marks as its own: the page's entry module (which every page loads)
// and style, fetched first, and the checker's worker, fetched only when a check starts.
const kMarked = ["main.js", "style.css", "checker-worker.js"];

// The page's modules as the build preloads them, read from the built site's index.html.
const kModules = [...readFileSync(join(site, "index.html"), "utf8")
    .matchAll(/<link rel="modulepreload" href="([^"]+)">/g)].map((found) => found[1]);

// A build of the site in a folder of its own: the built site with `mark` at the end of each
// marked file, finished (preloads, hashes, build name) by the build's own SiteFiles.cmake.
function makeBuild(mark) {
  const folder = mkdtempSync(join(tmpdir(), "tovalen-build-"));
  cpSync(site, folder, { recursive: true });
  copyFileSync(join(root, "web/index.html"), join(folder, "index.html"));
  for (const path of kMarked) appendFileSync(join(folder, path), `\n/* build ${mark} */\n`);
  execFileSync("cmake", [`-DSITE=${folder}`, `-DWORKER=${join(root, "web/sw.js")}`,
                         `-DMODULES=${kModules.join(",")}`, "-P",
                         join(root, "web/SiteFiles.cmake")]);
  const page = readFileSync(join(folder, "index.html"), "utf8");
  const name = /<meta name="tovalen-build" content="([0-9a-f]{16})">/.exec(page)[1];
  return { folder, mark, name, remove: () => rmSync(folder, { recursive: true, force: true }) };
}

// Copies a build's files (all, or those named) into the served folder, as an upload does.
function upload(build, served, paths = null) {
  if (paths === null) {
    cpSync(build.folder, served, { recursive: true });
    return;
  }
  for (const path of paths) copyFileSync(join(build.folder, path), join(served, path));
}

// The build a page runs (its document's), and the build of each marked file it is given now
// ("refused" when it is given none).
async function runs(page) {
  return page.evaluate(async (paths) => {
    const files = {};
    for (const path of paths) {
      try {
        const text = await (await fetch(path)).text();
        files[path] = /\/\* build (\w+) \*\//.exec(text)?.[1] ?? "unmarked";
      } catch {
        files[path] = "refused";
      }
    }
    return { build: document.querySelector('meta[name="tovalen-build"]').content, files };
  }, kMarked);
}

// Fails unless the page runs `build` and is given only that build's files.
async function assertRunsWhole(page, build, context) {
  const files = Object.fromEntries(kMarked.map((path) => [path, build.mark]));
  assert.deepEqual(await runs(page), { build: build.name, files }, context);
}

// Asks the browser to look for a new build now; gives the state the new worker reaches:
// "installed" (it waits), "redundant" (its install was refused), or "none" (nothing new).
function checkForUpdate(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
    const worker = registration.installing;
    if (worker === null) return registration.waiting === null ? "none" : "installed";
    while (worker.state === "installing") {
      await new Promise((done) => worker.addEventListener("statechange", done, { once: true }));
    }
    return worker.state;
  });
}

// Presses "Update now" in `page` and waits until every page of `pages` has loaded again.
async function updateNow(page, pages) {
  const loaded = pages.map((each) => each.waitForEvent("load"));
  await page.locator("#UpdateNow").click();
  await Promise.all(loaded);
}

// Served builds and a browser of their own for one test; everything is removed afterwards.
async function withBuilds(marks, body) {
  const builds = marks.map(makeBuild);
  const served = mkdtempSync(join(tmpdir(), "tovalen-served-"));
  upload(builds[0], served);
  const own = await openBrowser(kDesktop, served);
  try {
    await body({ own, served, builds });
    assert.deepEqual(own.errors, []);
  } finally {
    await own.close();
    rmSync(served, { recursive: true, force: true });
    for (const build of builds) build.remove();
  }
}

// Opens the served site in a new tab of the browser.
async function openTab(own) {
  const page = await own.context.newPage();
  await page.goto(own.address + "?seed=1");
  return page;
}

// The new build arrives while the first visit's start-up box is open: before the page's own
// worker is there (the registration held back until the test lets it go), or once that worker
// keeps the page's build.
const kFirstVisits = [
  { name: "the new build comes once the page's worker keeps its build", early: false },
  { name: "the new build comes before the page's worker is registered", early: true },
];

test("an update during a first visit's start-up box never mixes builds, and the new one arrives whole", async () => {
  for (const c of kFirstVisits) {
    await withBuilds(["one", "two"], async ({ own, served, builds: [one, two] }) => {
      const page = await own.context.newPage();
      if (c.early) {
        await page.addInitScript(() => {
          const register = ServiceWorkerContainer.prototype.register;
          ServiceWorkerContainer.prototype.register = function (...args) {
            return new Promise((done) => {
              const wait = () => {
                if (sessionStorage.getItem("register") !== null) done(register.apply(this, args));
                else setTimeout(wait, 10);
              };
              wait();
            });
          };
        });
      }
      await page.goto(own.address + "?seed=1");
      await box(page);
      if (c.early) {
        upload(two, served);
        // The new build's worker finds the page of the old one, which it serves nothing, and
        // reloads it into its own build.
        const loaded = page.waitForEvent("load");
        await page.evaluate(() => sessionStorage.setItem("register", "now"));
        await loaded;
        await startAs(page, 1);
        await assertRunsWhole(page, two, c.name);
        return;
      }
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
      assert.equal(await page.locator("dialog[open]").count(), 1, c.name);
      upload(two, served);
      await startAs(page, 1);
      await assertRunsWhole(page, one, c.name);
      assert.equal(await checkForUpdate(page), "installed", c.name);
      await page.locator("#UpdateNow").waitFor();
      await assertRunsWhole(page, one, c.name);
      await updateNow(page, [page]);
      await startAs(page, 1);
      await assertRunsWhole(page, two, c.name);
    });
  }
});

test("a half-uploaded build is refused, and the whole one arrives once the upload is complete", async () => {
  await withBuilds(["one", "two"], async ({ own, served, builds: [one, two] }) => {
    const first = await openTab(own);
    await startAs(first, 1);
    await first.waitForFunction(() => navigator.serviceWorker.controller !== null);

    // The new worker, page and document are there; the style and the checker's worker are not.
    upload(two, served, ["sw.js", "index.html", "main.js"]);
    assert.equal(await checkForUpdate(first), "redundant");
    await assertRunsWhole(first, one, "the open page");
    const second = await openTab(own);
    await startAs(second, 1);
    await assertRunsWhole(second, one, "a page opened during the upload");
    for (const page of [first, second]) {
      assert.equal(await page.locator("#UpdateNow").isHidden(), true);
    }

    upload(two, served);
    assert.equal(await checkForUpdate(second), "installed");
    await second.reload();
    await startAs(second, 1);
    await second.locator("#UpdateNow").waitFor();
    await assertRunsWhole(second, one, "a page loaded while the new build waits");
    await updateNow(second, [first, second]);
    for (const page of [first, second]) {
      await startAs(page, 1);
      await assertRunsWhole(page, two, "after Update now");
    }
  });
});

test("while a new build waits every page of the old one offers it, and Update now takes every tab to it", async () => {
  await withBuilds(["one", "two"], async ({ own, served, builds: [one, two] }) => {
    const tabs = [await openTab(own), await openTab(own)];
    for (const tab of tabs) await startAs(tab, 1);
    await tabs[0].waitForFunction(() => navigator.serviceWorker.controller !== null);
    const cacheNames = () => tabs[0].evaluate(() => caches.keys());
    const [kept] = await cacheNames();
    assert.match(kept, new RegExp(` ${one.name}$`));

    upload(two, served);
    assert.equal(await checkForUpdate(tabs[0]), "installed");
    for (const tab of tabs) {
      await tab.locator("#UpdateNow").waitFor();
      await assertRunsWhole(tab, one, "while the new build waits");
    }
    // Said on every load, not only on the one that found the new build.
    for (let load = 0; load < 2; ++load) {
      await tabs[0].reload();
      await startAs(tabs[0], 1);
      await tabs[0].locator("#UpdateNow").waitFor();
      assert.equal(await tabs[0].locator("#PageStatus").textContent(), "A new version is ready.");
      await assertRunsWhole(tabs[0], one, `reload ${load + 1}`);
    }

    await updateNow(tabs[1], tabs);
    for (const tab of tabs) {
      await startAs(tab, 1);
      await assertRunsWhole(tab, two, "after Update now");
      assert.equal(await tab.locator("#UpdateNow").isHidden(), true);
    }
    // The old build's copy is gone.
    for (const name of await cacheNames()) assert.match(name, new RegExp(` ${two.name}( |$)`));
  });
});

// A storage that cannot be read and a worker that cannot be registered, each refused at once or
// only after the game has started: the status line keeps the first problem of the start-up, in
// the order the page starts, whenever the other one comes.
const kStorageMessage =
    "The levels saved in this browser could not be read: The storage could not be read";
const kWorkerMessage =
    "The page will not open without a network: SecurityError: The worker is refused.";
const kStartupProblems = [
  { name: "both, the worker refused at once", storage: false, worker: "at once",
    shown: kStorageMessage },
  { name: "both, the worker refused after the start", storage: false, worker: "after the start",
    shown: kStorageMessage },
  { name: "only the worker, refused at once", storage: true, worker: "at once",
    shown: kWorkerMessage },
];

test("the start-up message keeps the first problem", async () => {
  for (const c of kStartupProblems) {
    const tab = await browser.context.newPage();
    await tab.addInitScript(({ storage, worker }) => {
      if (!storage) {
        for (const method of ["getAllKeys", "get", "count"]) {
          IDBObjectStore.prototype[method] = () => {
            throw new DOMException("The storage could not be read.", "UnknownError");
          };
        }
      }
      ServiceWorkerContainer.prototype.register = () => new Promise((done, refuse) => {
        const wait = () => {
          if (worker === "at once" || document.body?.dataset.ready === "true") {
            refuse(new DOMException("The worker is refused.", "SecurityError"));
            window.workerRefused = true;
          } else {
            setTimeout(wait, 10);
          }
        };
        wait();
      });
    }, c);
    await tab.goto(browser.address + "?seed=1");
    await startAs(tab, 1);
    // The page has heard of the refusal by the task after it.
    await tab.waitForFunction(() => window.workerRefused === true);
    assert.equal(await tab.locator("#PageStatus").textContent(), c.shown, c.name);
    await tab.close();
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
