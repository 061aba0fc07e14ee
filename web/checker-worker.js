// The page's level checker, away from the page: given a level file's bytes it posts the states
// found while it searches ({progress}) and then tovalen-check's report on them ({report}: its
// status, lines and the wins' link keys). The page cancels a search by ending the worker, and ends it after its report.
// The measuring script reads the checker's memory through the module's export.
import createChecker from "./tovalen-check.js";

export const checker = createChecker();

self.addEventListener("message", async (event) => {
  const module = await checker;
  module.FS.writeFile(event.data.name, event.data.bytes);
  const report = module.UTF8ToString(
      module.ccall("tovalen_check", "number", ["string"], [event.data.name]));
  module.FS.unlink(event.data.name);
  self.postMessage({ report: JSON.parse(report) });
});
