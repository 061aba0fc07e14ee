// The page's level checker, away from the page (web/searches.js starts it): given a level's
// bytes and the name its report gives it, {bytes, name}, it posts the states found while it
// searches ({progress}) and then the checker's verdicts on them ({verdicts}: the verdict, the
// shortest and safest wins in link letters with the lives they lose, the problems with their
// cells, and tovalen-check's lines for a file of that name), with the memory its module holds
// then ({memory}, in bytes). One worker answers any number of searches, one after the other; the
// page ends it to cancel a search, and once a search has left it holding much memory.
// The measuring scripts read the checker's memory through the module's export.
import createChecker from "./tovalen-check.js";

export const checker = createChecker();

// Copies bytes into the module's memory: their address, which the caller frees.
function copyIn(module, bytes) {
  const at = module._malloc(Math.max(bytes.length, 1));
  module.HEAPU8.set(bytes, at);
  return at;
}

self.addEventListener("message", async (event) => {
  const module = await checker;
  const { name } = event.data;
  // Bytes as a Uint8Array or its buffer, however the page sent them.
  const bytes = new Uint8Array(event.data.bytes);
  const level = copyIn(module, bytes);
  const nameBytes = new TextEncoder().encode(name + "\0");
  const named = copyIn(module, nameBytes);
  let verdicts;
  try {
    verdicts = module.UTF8ToString(module._tovalen_check(level, bytes.length, named));
  } finally {
    module._free(named);
    module._free(level);
  }
  self.postMessage({ verdicts: JSON.parse(verdicts), memory: module.HEAPU8.length });
});
