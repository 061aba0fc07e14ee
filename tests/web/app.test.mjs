// The page as an app: the version it runs in its header and title, the service worker that
// keeps the site so that it opens, plays, loads levels and opens links with the network off,
// new builds that never mix with the running one and arrive whole with "Update now", the
// start-up's problems, and Chromium's installability check.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import {
  appendFileSync, copyFileSync, cpSync, mkdtempSync, readdirSync, readFileSync, rmSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join, relative } from "node:path";
import { test } from "node:test";
import { deflateRawSync } from "node:zlib";

import {
  bmpPixels, box, browserForFile, canvasPixels, firstDifference, kDesktop, kWait, openBrowser,
  pageFiles, root, runNative, settle, site, siteName, startAs,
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

// A file's own name, from the name the site gives it (main.0123456789ab.js is main.js).
const ownName = (path) => path.replace(/\.[0-9a-f]{12}(\.[^./]+)$/, "$1");

// The page's modules as the build preloads them, read from the built site's index.html.
const kModules = [...readFileSync(join(site, "index.html"), "utf8")
    .matchAll(/<link rel="modulepreload" href="([^"]+)">/g)].map((found) => ownName(found[1]));

// Every file under folder, by its path in it.
const filesUnder = (folder) => readdirSync(folder, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => relative(folder, join(entry.parentPath, entry.name)));

// Marks a file of the page as build `mark`'s: a comment at the end of a script or the style, a
// section of its own at the end of a program (WebAssembly keeps a section it does not know).
function markFile(path, mark) {
  const text = `/* build ${mark} */`;
  if (path.endsWith(".js") || path.endsWith(".css")) {
    appendFileSync(path, `\n${text}\n`);
  } else if (path.endsWith(".wasm")) {
    const name = Buffer.from("tovalen");
    const payload = Buffer.concat([Buffer.from([name.length]), name, Buffer.from(text)]);
    appendFileSync(path, Buffer.concat([Buffer.from([0, payload.length]), payload]));
  }
}

// The mark of a file's bytes: the build it was made for, or null for an unmarked file.
const markOf = (bytes) => /\/\* build (\w+) \*\//.exec(bytes.toString("latin1"))?.[1] ?? null;

// A build of the site in a folder of its own: the built page's files with `mark` at the end of
// every script, style and program, made into a site by the build's own SiteFiles.cmake. The
// site's folder starts with the page's files under their own names, as a site built before its
// files were named by their hashes; the site keeps none of them.
function makeBuild(mark) {
  const plain = mkdtempSync(join(tmpdir(), "tovalen-page-"));
  const folder = mkdtempSync(join(tmpdir(), "tovalen-build-"));
  cpSync(pageFiles, plain, { recursive: true });
  for (const path of filesUnder(plain)) markFile(join(plain, path), mark);
  cpSync(plain, folder, { recursive: true });
  execFileSync("cmake", [`-DPAGE=${plain}`, `-DSITE=${folder}`, `-DNAMES=${folder}.names.json`,
                         `-DWORKER=${join(root, "web/sw.js")}`, `-DMODULES=${kModules.join(",")}`,
                         "-P", join(root, "web/SiteFiles.cmake")]);
  const page = readFileSync(join(folder, "index.html"), "utf8");
  const name = /<meta name="tovalen-build" content="([0-9a-f]{16})">/.exec(page)[1];
  const names = Object.fromEntries(kMarked.map((path) => [path, siteName(path, folder)]));
  return {
    folder, mark, name, names,
    remove() {
      for (const made of [plain, folder, `${folder}.names.json`]) {
        rmSync(made, { recursive: true, force: true });
      }
    },
  };
}

test("a site made again keeps the files of the build before and none older, and lists only its own", () => {
  const plain = mkdtempSync(join(tmpdir(), "tovalen-page-"));
  const folder = mkdtempSync(join(tmpdir(), "tovalen-site-"));
  cpSync(pageFiles, plain, { recursive: true });
  const names = `${folder}.names.json`;
  const made = [];
  try {
    // The third build is the second made again without a change.
    for (const mark of ["one", "two", "three", "three"]) {
      if (mark !== made.at(-1)?.mark) markFile(join(plain, "checker-worker.js"), mark);
      execFileSync("cmake", [`-DPAGE=${plain}`, `-DSITE=${folder}`, `-DNAMES=${names}`,
                             `-DWORKER=${join(root, "web/sw.js")}`,
                             `-DMODULES=${kModules.join(",")}`, "-P",
                             join(root, "web/SiteFiles.cmake")]);
      made.push({ mark, files: JSON.parse(readFileSync(names)).files });
    }
    const [one, two, three] = made;
    const present = new Set(filesUnder(folder));
    // The worker's change renames it and every file that leads to it, and nothing else.
    const renamed = Object.keys(two.files).filter((name) => two.files[name] !== three.files[name]);
    assert.deepEqual(renamed.sort(), ["checker-worker.js", "index.html", "main.js", "searches.js"]
        .filter((name) => two.files[name] !== name));
    for (const name of renamed) {
      assert.ok(present.has(three.files[name]) && present.has(two.files[name]), name);
      assert.ok(!present.has(one.files[name]), `${one.files[name]} of the first build is left`);
    }
    const worker = readFileSync(join(folder, "sw.js"), "utf8");
    const listed = [...worker.matchAll(/\["([^"]+)", "[0-9a-f]{64}"\]/g)].map((found) => found[1]);
    assert.deepEqual(listed.sort(), Object.values(three.files).sort());
  } finally {
    for (const path of [plain, folder, names]) rmSync(path, { recursive: true, force: true });
  }
});

// Copies a build's files (all, or those named) into the served folder, as an upload does.
function upload(build, served, paths = null) {
  if (paths === null) {
    cpSync(build.folder, served, { recursive: true });
    return;
  }
  for (const path of paths) copyFileSync(join(build.folder, path), join(served, path));
}

// The build a page runs (its document's), and the build of each marked file it is given now
// under the name its build gives it ("refused" when it is given none). builds are every build
// served.
async function runs(page, builds) {
  const names = Object.fromEntries(builds.map((build) => [build.name, build.names]));
  return page.evaluate(async ([paths, names]) => {
    const build = document.querySelector('meta[name="tovalen-build"]').content;
    const files = {};
    for (const path of paths) {
      try {
        const text = await (await fetch(names[build][path])).text();
        files[path] = /\/\* build (\w+) \*\//.exec(text)?.[1] ?? "unmarked";
      } catch {
        files[path] = "refused";
      }
    }
    return { build, files };
  }, [kMarked, names]);
}

// The builds served by the test that runs now.
let servedBuilds = [];

// Fails unless the page runs `build` and is given only that build's files.
async function assertRunsWhole(page, build, context) {
  const files = Object.fromEntries(kMarked.map((path) => [path, build.mark]));
  assert.deepEqual(await runs(page, servedBuilds), { build: build.name, files }, context);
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
async function withBuilds(marks, body, options = {}) {
  const builds = marks.map(makeBuild);
  servedBuilds = builds;
  const served = mkdtempSync(join(tmpdir(), "tovalen-served-"));
  upload(builds[0], served);
  const own = await openBrowser(kDesktop, served, options);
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

// The modules the page asks for once its first box is up, and the checker's worker, script and
// program, which it asks for when a check starts.
const kLaterModules = ["checker.js", "dialogs.js", "header.js", "input.js", "levels.js", "links.js",
                       "record.js", "replay.js", "searches.js", "storage.js", "touch.js"];
const kCheckerFiles = ["checker-worker.js", "tovalen-check.js", "tovalen-check.wasm"];

// Keeps, for each file the browser is given (the page's and its workers'), by the file's own
// name, the builds its marks named ("one", or "one,two" for a file given twice); while held()
// holds for a file's own name, its answer waits, and is fetched only once release() is called.
// Settles once the watch is in place, so that no request of a page opened after it goes unseen.
async function watchFiles(context) {
  const given = {};
  const waiting = [];
  let releasing = null;
  const released = new Promise((done) => {
    releasing = done;
  });
  const watcher = {
    given,
    held: () => false,
    waiting: () => waiting.length,
    release: () => releasing(),
  };
  await context.route("**/*", async (route) => {
    const name = ownName(new URL(route.request().url()).pathname.slice(1));
    if (watcher.held(name)) {
      waiting.push(name);
      await released;
    }
    const response = await route.fetch();
    const mark = markOf(await response.body());
    if (mark !== null) given[name] = [...new Set([...(given[name] ?? "").split(","), mark])].filter(Boolean).join(",");
    await route.fulfill({ response });
  });
  return watcher;
}

// Polls until test() holds, failing with what() after the deadline.
async function until(test, what, deadline = kWait) {
  const end = Date.now() + deadline;
  while (!test()) {
    if (Date.now() > end) assert.fail(what());
    await new Promise((done) => setTimeout(done, 20));
  }
}

// Holds the page's registration of its service worker for as long as the page lives, as on a
// first visit whose worker is not there yet.
function holdRegistration(page) {
  return page.addInitScript(() => {
    ServiceWorkerContainer.prototype.register = () => new Promise(() => {});
  });
}

// A new build deployed while a page of the one before starts, and then a check run: on a first
// visit while its later modules are on their way (the service worker not yet there), and on a
// host where the page has no service worker at all, once the page has started.
const kDeploys = [
  { name: "a deploy during a first visit's start", options: {}, holdModules: true },
  { name: "a deploy on a host with no service worker", options: { serviceWorkers: "block" },
    holdModules: false },
];

test("a page runs only its own build's files, whatever is deployed while it runs", async () => {
  for (const c of kDeploys) {
    await withBuilds(["one", "two"], async ({ own, served, builds: [, two] }) => {
      const page = await own.context.newPage();
      await holdRegistration(page);
      const files = await watchFiles(own.context);
      if (c.holdModules) files.held = (name) => kLaterModules.includes(name);
      await page.goto(own.address + "?seed=1");
      await box(page);
      if (c.holdModules) {
        // Every later module is on its way, each asked for by main.js at once.
        const asked = kLaterModules.length;
        await until(() => files.waiting() === asked,
                    () => `${c.name}: ${files.waiting()} of ${asked} modules asked for`);
        upload(two, served);
        files.release();
        await startAs(page, 1);
      } else {
        await startAs(page, 1);
        upload(two, served);
      }
      // Every file the page was given, those a check asks for with them, is build one's.
      const assertGivenOnlyOne = (expected) => {
        assert.deepEqual(Object.fromEntries(expected.map((name) => [name, files.given[name]])),
                         Object.fromEntries(expected.map((name) => [name, "one"])), c.name);
        assert.deepEqual(Object.entries(files.given).filter(([, mark]) => mark !== "one"), [],
                         c.name);
      };
      assertGivenOnlyOne(["main.js", "style.css", "tovalen.js", "tovalen.wasm", ...kLaterModules]);
      await page.locator("#CheckLevel").click();
      await until(() => kCheckerFiles.every((name) => name in files.given),
                  () => `${c.name}: the check was given only ${Object.keys(files.given)}`);
      assertGivenOnlyOne(kCheckerFiles);
      // The checker runs on them: it tells of its search, or has its report.
      await page.waitForFunction(() => /states searched|^tovalen-check reports/.test(
          document.getElementById("CheckStatus").textContent));
    }, c.options);
  }
});

test("a half-uploaded build is refused, and the whole one arrives once the upload is complete", async () => {
  await withBuilds(["one", "two"], async ({ own, served, builds: [one, two] }) => {
    const first = await openTab(own);
    await startAs(first, 1);
    await first.waitForFunction(() => navigator.serviceWorker.controller !== null);

    // The new worker, page and document are there; the style and the checker's worker are not.
    upload(two, served, ["sw.js", "index.html", two.names["main.js"]]);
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
