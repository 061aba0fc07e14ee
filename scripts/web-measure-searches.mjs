// Measures the page's checker worker (not a test): each shipped level searched in Chromium by
// the site's checker-worker.js, from the postMessage of the level's bytes to the worker's answer,
// in a worker started for the search (cold: its module fetched from the browser's cache and
// compiled, as the page's first search and every search of a build that starts a worker for
// each) and in the same worker once it has answered a search (warm: the worker web/searches.js
// keeps), against the search's own time as its report gives it, and the worker's memory after.
// Prints a table of the least and the median of ROUNDS rounds, each in a page of its own.
// usage: node scripts/web-measure-searches.mjs [ROUNDS]
// TOVALEN_SITE names another built site to measure (tests/web/support.mjs): a build whose
// worker answers {report} instead of {verdicts} is measured alike.
import { readFileSync } from "node:fs";
import { join } from "node:path";

import { searchSeconds } from "../tests/web/checker-support.mjs";
import { openBrowser, root, shippedLevelNames, siteName, startAs } from "../tests/web/support.mjs";

const rounds = Number(process.argv[2] ?? 5);

// In the page: one worker given the level twice, one search after the other; each search's
// {ms, lines, memory} from the postMessage to the answer.
function searchTwice({ address, bytes }) {
  return (async () => {
    const worker = new Worker(address, { type: "module" });
    const searchOnce = () => new Promise((done, failed) => {
      const begun = performance.now();
      worker.onmessage = (event) => {
        if (event.data.progress !== undefined) return;
        const answer = event.data.verdicts ?? event.data.report;
        done({ ms: performance.now() - begun, lines: answer.lines,
               memory: event.data.memory ?? null });
      };
      worker.onerror = (event) => failed(new Error(event.message));
      worker.postMessage({ bytes: new Uint8Array(bytes), name: "level.txt" });
    });
    try {
      return [await searchOnce(), await searchOnce()];
    } finally {
      worker.terminate();
    }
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
  const address = siteName("checker-worker.js");
  console.log(`${rounds} rounds, each in a new page; cold: a new worker's first search; warm: ` +
              "its second");
  console.log("| Level | States | Search (report) | Cold, least | Cold, median | Warm, least | " +
              "Warm, median | Worker memory after |");
  console.log("| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: |");
  for (const name of shippedLevelNames()) {
    const bytes = [...readFileSync(join(root, "Levels", name))];
    const cold = [];
    const warm = [];
    const search = [];
    let states = "";
    let memory = null;
    for (let round = 0; round < rounds; ++round) {
      const page = await browser.page(`?seed=1&round=${round}`);
      await startAs(page, 1);
      const [first, second] = await page.evaluate(searchTwice, { address, bytes });
      cold.push(first.ms);
      warm.push(second.ms);
      search.push(searchSeconds(second.lines) * 1000);
      states = / searched ([0-9]+) states?/.exec(second.lines.at(-1))[1];
      memory = second.memory;
    }
    const held = memory === null ? "—" : `${(memory / 1048576).toFixed(0)} MiB`;
    console.log(`| ${name} | ${Number(states).toLocaleString("en-US")} | ${ms(least(search))} | ` +
                `${ms(least(cold))} | ${ms(median(cold))} | ${ms(least(warm))} | ` +
                `${ms(median(warm))} | ${held} |`);
  }
} finally {
  await browser.close();
}
