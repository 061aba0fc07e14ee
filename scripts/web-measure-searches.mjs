// Measures the page's searches (not a test): each shipped level searched through web/searches.js
// in Chromium, from run() (which posts the level to the worker) to the worker's answer, with a
// worker started for the search (cold: a new page's first search, the worker's module fetched
// and compiled) and with the worker kept from the search before (warm), against the search's
// own time as its report gives it. Prints a table of the least and the median of ROUNDS rounds.
// usage: node scripts/web-measure-searches.mjs [ROUNDS]
// TOVALEN_SITE names another built site to measure (tests/web/support.mjs).
import { readFileSync } from "node:fs";
import { join } from "node:path";

import { searchSeconds } from "../tests/web/checker-support.mjs";
import { openBrowser, root, shippedLevelNames, siteName, startAs } from "../tests/web/support.mjs";

const rounds = Number(process.argv[2] ?? 5);

// In the page: searches the level `times` times in a row with one createSearches(), each timed
// from run() to done(); [{ms, lines, workers, memory}] with the workers started so far and the
// worker's memory once it answered.
function searchInPage({ module, bytes, times }) {
  return (async () => {
    const { createSearches } = await import(module);
    let started = 0;
    const Original = window.Worker;
    const answers = [];
    window.Worker = class extends Original {
      constructor(...args) {
        super(...args);
        started += 1;
        this.addEventListener("message", (event) => {
          if (event.data.memory !== undefined) answers.push(event.data.memory);
        });
      }
    };
    const searches = createSearches();
    const runs = [];
    try {
      for (let time = 0; time < times; ++time) {
        const begun = performance.now();
        const verdicts = await new Promise((done, failed) => {
          searches.run("hint", { bytes: new Uint8Array(bytes), name: "level.txt" },
                       { progress: () => {}, done, failed: (message) => failed(new Error(message)) });
        });
        runs.push({ ms: performance.now() - begun, lines: verdicts.lines, workers: started,
                    memory: answers.at(-1) });
      }
    } finally {
      window.Worker = Original;
    }
    return runs;
  })();
}

const least = (values) => Math.min(...values);
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const ms = (value) => `${value.toFixed(0)} ms`;

const browser = await openBrowser();
try {
  const module = siteName("searches.js");
  console.log(`${rounds} rounds; cold: a new page's first search; warm: the next search in the ` +
              "same page, its worker kept");
  console.log("| Level | States | Search (report) | Cold, least | Cold, median | Warm, least | " +
              "Warm, median | Workers started | Worker memory after |");
  console.log("| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |");
  for (const name of shippedLevelNames()) {
    const bytes = [...readFileSync(join(root, "Levels", name))];
    const cold = [];
    const warm = [];
    const search = [];
    let states = "";
    let workers = 0;
    let memory = 0;
    for (let round = 0; round < rounds; ++round) {
      const page = await browser.page(`?seed=1&round=${round}`);
      await startAs(page, 1);
      const runs = await page.evaluate(searchInPage, { module: `./${module}`, bytes, times: 2 });
      cold.push(runs[0].ms);
      warm.push(runs[1].ms);
      search.push(searchSeconds(runs[1].lines) * 1000);
      states = / searched ([0-9]+) states?/.exec(runs[1].lines.at(-1))[1];
      workers = runs[1].workers;
      memory = runs[1].memory;
    }
    console.log(`| ${name} | ${Number(states).toLocaleString("en-US")} | ${ms(least(search))} | ` +
                `${ms(least(cold))} | ${ms(median(cold))} | ${ms(least(warm))} | ` +
                `${ms(median(warm))} | ${workers} | ${(memory / 1048576).toFixed(0)} MiB |`);
  }
} finally {
  await browser.close();
}
