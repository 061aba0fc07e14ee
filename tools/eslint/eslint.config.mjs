// The rules the page's JavaScript keeps (scripts/lint runs ESLint with this file): mistakes a
// browser would not report (undefined and unused names, unreachable code, loose comparison),
// the plain modern style of the project (const and let, strict mode in classic scripts), and
// nothing the page's Content Security Policy would refuse (eval and its kin). The page's
// scripts are ES modules: what one needs of another it imports, so no name is shared through
// the browser's globals.
import globals from "globals";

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
    // The page's modules, its checker's worker among them.
    files: ["web/**/*.js"],
    languageOptions: { sourceType: "module", globals: globals.browser },
  },
  {
    // The browser tests' own page module, which stands in for web/main.js.
    files: ["tests/web/report-page.js"],
    languageOptions: { sourceType: "module", globals: globals.browser },
  },
  {
    files: ["web/*-worker.js"],
    languageOptions: { globals: globals.worker },
  },
  {
    // The service worker is a classic script of its own.
    files: ["web/sw.js"],
    languageOptions: { sourceType: "script", globals: globals.serviceworker },
    rules: { strict: ["error", "global"] },
  },
  {
    // The functions the C++ side imports: emscripten's --js-library file, whose functions run
    // inside the program's own module with the names its runtime gives them.
    files: ["web/library.js"],
    languageOptions: {
      sourceType: "script",
      globals: {
        mergeInto: "readonly", LibraryManager: "readonly", Module: "readonly",
        Asyncify: "readonly", UTF8ToString: "readonly", lengthBytesUTF8: "readonly",
        stringToUTF8: "readonly", HEAPU8: "readonly", HEAPU32: "readonly", _malloc: "readonly",
        tovalenText: "readonly", postMessage: "readonly", process: "readonly",
        TextEncoder: "readonly", FS: "readonly",
      },
    },
  },
  {
    // Node programs: the page's server and the browser tests, whose callbacks run in the page.
    files: ["**/*.mjs"],
    languageOptions: { sourceType: "module", globals: { ...globals.node, ...globals.browser } },
  },
];
