// The rules the page's JavaScript keeps (scripts/lint runs ESLint with this file): mistakes a
// browser would not report (undefined and unused names, unreachable code, loose comparison),
// the plain modern style of the project (const and let, strict mode in classic scripts), and
// nothing the page's Content Security Policy would refuse (eval and its kin).
import { readFileSync, readdirSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import globals from "globals";

// The names the page's classic scripts share through the window, read from the files that
// define them: what each script of web/ declares at its top level, and the module factories
// of the emscripten builds (their EXPORT_NAME in web/CMakeLists.txt).
const web = join(dirname(fileURLToPath(import.meta.url)), "../../web");
const shared = {};
for (const file of readdirSync(web).filter((name) => name.endsWith(".js"))) {
  const text = readFileSync(join(web, file), "utf8");
  for (const [, name] of text.matchAll(/^(?:const|let|var|function|class)\s+([\w$]+)/gm)) {
    shared[name] = "readonly";
  }
}
for (const [, name] of readFileSync(join(web, "CMakeLists.txt"), "utf8").matchAll(
  /EXPORT_NAME=([\w$]+)/g,
)) {
  shared[name] = "readonly";
}

const rules = {
  "no-undef": "error",
  "no-unused-vars": ["error", { args: "after-used", caughtErrors: "none" }],
  "no-redeclare": "error",
  "no-dupe-keys": "error",
  "no-duplicate-case": "error",
  "no-unreachable": "error",
  "no-fallthrough": "error",
  "no-self-assign": "error",
  "no-self-compare": "error",
  "no-unsafe-finally": "error",
  "no-cond-assign": "error",
  "no-constant-condition": ["error", { checkLoops: false }],
  "use-isnan": "error",
  "valid-typeof": "error",
  "no-var": "error",
  "prefer-const": "error",
  eqeqeq: ["error", "always"],
  "no-eval": "error",
  "no-implied-eval": "error",
  "no-new-func": "error",
};

export default [
  {
    files: ["**/*.js", "**/*.mjs"],
    languageOptions: { ecmaVersion: 2022 },
    linterOptions: { reportUnusedDisableDirectives: "error" },
    rules,
  },
  {
    // The page's classic scripts and workers: a name declared at the top level of one is
    // there for the others, so only names inside functions must be used where declared.
    files: ["web/**/*.js"],
    languageOptions: { sourceType: "script", globals: { ...globals.browser, ...shared } },
    rules: {
      strict: ["error", "global"],
      "no-redeclare": ["error", { builtinGlobals: false }],
      "no-unused-vars": ["error", { vars: "local", args: "after-used", caughtErrors: "none" }],
    },
  },
  {
    // The page's ES modules, each importing what it needs.
    files: ["web/updates.js", "web/start-updates.js"],
    languageOptions: { sourceType: "module" },
  },
  {
    files: ["web/sw.js"],
    languageOptions: { globals: globals.serviceworker },
  },
  {
    files: ["web/*-worker.js"],
    languageOptions: { globals: globals.worker },
  },
  {
    // Node programs: the page's server and the browser tests, whose callbacks run in the page.
    files: ["**/*.mjs"],
    languageOptions: { sourceType: "module", globals: { ...globals.node, ...globals.browser } },
  },
];
