// Profiles turns in the page (not a test): the 750-gun level of scripts/web-measure.mjs opened
// from its link, then TURNS turns under Chromium's sampling profiler (0.1 ms samples), and prints
// where their time went: each function's own time and its share of the samples, the busiest
// first, and the same summed by where the function comes from (the game's wasm, the glue
// tovalen.js, the page's modules, the browser). It ends with the milliseconds a turn took.
// usage: node scripts/web-profile-turn.mjs [TURNS [ROWS]]
// TOVALEN_SITE names another built site to profile (tests/web/support.mjs).

import { openBrowser } from "../tests/web/support.mjs";
import { openTurnPage, playTurns } from "./web-turns.mjs";

const turns = Number(process.argv[2] ?? 400);
const rows = Number(process.argv[3] ?? 30);

const browser = await openBrowser();
try {
  const page = await openTurnPage(browser);
  // A few turns first, so that the browser has compiled the hot code as it will for the rest.
  await playTurns(page, 50);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 100 });
  await cdp.send("Profiler.start");
  const ms = await playTurns(page, turns);
  const { profile } = await cdp.send("Profiler.stop");
  await cdp.detach();

  const interval = new Map();
  for (let i = 0; i < profile.samples.length; ++i) {
    const id = profile.samples[i];
    interval.set(id, (interval.get(id) ?? 0) + (profile.timeDeltas[i + 1] ?? 0));
  }
  const total = [...interval.values()].reduce((a, b) => a + b, 0);
  const origin = ({ url, functionName }) => {
    if (url.endsWith(".wasm") || url.includes("wasm://")) return "game (tovalen.wasm)";
    if (/\/tovalen(\.[0-9a-f]{12})?\.js$/.test(url)) return "glue (tovalen.js)";
    if (url !== "") return "page modules";
    return functionName === "(garbage collector)" ? "garbage collector" : "browser " + functionName;
  };
  const byFunction = new Map();
  const byOrigin = new Map();
  for (const node of profile.nodes) {
    const time = interval.get(node.id) ?? 0;
    if (time === 0) continue;
    const frame = node.callFrame;
    const name = `${frame.functionName || "(anonymous)"} ${frame.url.split("/").pop()}`;
    byFunction.set(name, (byFunction.get(name) ?? 0) + time);
    byOrigin.set(origin(frame), (byOrigin.get(origin(frame)) ?? 0) + time);
  }
  const table = (map, count) => [...map.entries()].sort((a, b) => b[1] - a[1]).slice(0, count)
      .map(([name, time]) => ({ name, "µs a turn": (time / turns).toFixed(1),
                                share: `${((100 * time) / total).toFixed(1)} %` }));
  console.log(`${turns} turns, ${profile.samples.length} samples; own time by origin:`);
  console.table(table(byOrigin, 20));
  console.log("own time by function:");
  console.table(table(byFunction, rows));
  console.log(`turn ${(ms / turns).toFixed(3)} ms`);
} finally {
  await browser.close();
}
