// The game's program, tovalen.wasm, compiled while the page's other files are still arriving:
// index.html runs this module on its own as soon as it is here, before the page's other modules
// have all come in, and the game module (game.js) makes the program's instance from it.

// Streaming compilation wants the type application/wasm, which not every server gives.
async function compile() {
  const response = await fetch("tovalen.wasm");
  if (!response.ok) throw new Error("tovalen.wasm: " + response.status);
  return WebAssembly.compileStreaming(
      new Response(response.body, { headers: { "Content-Type": "application/wasm" } }));
}

// The compiled program; a failure is reported by the game module, which waits for it.
export const compiled = compile();
compiled.catch(() => {});
