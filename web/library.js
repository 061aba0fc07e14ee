// Every function the C++ side imports from JavaScript, each with its C prototype: an emscripten
// --js-library file, linked into the page's program (tovalen.wasm), the checker's module
// (tovalen-check.wasm) and the node runner (tovalen-script.js); each takes only the functions
// it calls. The page's side of platform::Services is the object the game module gives the
// program as Module.services (web/game.js); the functions whose prototype line ends in "waits"
// suspend the C++ caller until the page has answered (web/CMakeLists.txt reads that line to
// make them Asyncify's imports).
//
// A text that goes back to C++ is passed once, the same way for every function: a block from
// malloc, which the caller frees, holding the text's length in UTF-8 bytes (four bytes) and then
// the text and a NUL, so that a NUL typed in the text stays part of it; 0 for no text.

mergeInto(LibraryManager.library, {
  $tovalenText__deps: ["malloc"],
  $tovalenText: function (text) {
    if (text === null) return 0;
    const size = lengthBytesUTF8(text);
    const copy = _malloc(size + 5);
    HEAPU32[copy >> 2] = size;
    stringToUTF8(text, copy + 4, size + 1);
    return copy;
  },

  // void tovalen_message(const char* title, const char* text, int error);  waits
  tovalen_message: function (title, text, error) {
    return Asyncify.handleAsync(() => Module.services.message(UTF8ToString(title),
                                                              UTF8ToString(text), error !== 0));
  },

  // char* tovalen_input(const char* caption, const char* prompt, const char* defaultText);  waits
  // The text typed, or the default when cancelled.
  tovalen_input__deps: ["$tovalenText"],
  tovalen_input: function (caption, prompt, defaultText) {
    return Asyncify.handleAsync(async () => tovalenText(await Module.services.input(
        UTF8ToString(caption), UTF8ToString(prompt), UTF8ToString(defaultText))));
  },

  // char* tovalen_open(const char* title, const char* patterns);  waits
  // The path of the file chosen, or 0. patterns: the file name patterns the dialog lists,
  // joined by ";" ("*.txt").
  tovalen_open__deps: ["$tovalenText"],
  tovalen_open: function (title, patterns) {
    return Asyncify.handleAsync(async () => tovalenText(
        await Module.services.open(UTF8ToString(title), UTF8ToString(patterns))));
  },

  // char* tovalen_save(const char* title, const char* preset, const char* patterns);  waits
  // The name typed, or 0; patterns as for tovalen_open. The name is passed in its NFC form, so
  // that names that look the same are one name. Its characters go to the game as UTF-8, but a
  // lone surrogate as its own three bytes, which are no UTF-8 character, so that the game
  // refuses the name as an invalid file name instead of saving it as another one.
  tovalen_save__deps: ["malloc"],
  tovalen_save: function (title, preset, patterns) {
    return Asyncify.handleAsync(async () => {
      const typed = await Module.services.save(UTF8ToString(title), UTF8ToString(preset),
                                               UTF8ToString(patterns));
      if (typed === null) return 0;
      const bytes = [];
      const encoder = new TextEncoder();
      for (const character of typed.normalize("NFC")) {
        const point = character.codePointAt(0);
        if (point >= 0xD800 && point <= 0xDFFF) {
          bytes.push(0xE0 | (point >> 12), 0x80 | ((point >> 6) & 63), 0x80 | (point & 63));
        } else {
          bytes.push(...encoder.encode(character));
        }
      }
      const copy = _malloc(bytes.length + 5);
      HEAPU32[copy >> 2] = bytes.length;
      HEAPU8.set(bytes, copy + 4);
      HEAPU8[copy + 4 + bytes.length] = 0;
      return copy;
    });
  },

  // int tovalen_stored(const char* name);  waits
  // 1 when a level is saved under name, 0 when none is, -1 when the storage cannot tell.
  tovalen_stored: function (name) {
    return Asyncify.handleAsync(() => Module.services.stored(UTF8ToString(name)));
  },

  // int tovalen_confirm(const char* title, const char* text);  waits
  // 1 for Yes, 0 for No.
  tovalen_confirm: function (title, text) {
    return Asyncify.handleAsync(async () => (
      (await Module.services.confirm(UTF8ToString(title), UTF8ToString(text))) ? 1 : 0));
  },

  // int tovalen_store(const char* path, int replace);  waits
  // Keeps the file Save wrote at path, as a new level (replace 0) or over the one the player
  // agreed to replace (1): 0 kept, 1 storage full, 2 refused, 3 any other failure, 4 nothing
  // written as another tab took the name, or changed its level, since tovalen_stored asked.
  tovalen_store: function (path, replace) {
    return Asyncify.handleAsync(() => Module.services.store(UTF8ToString(path), replace !== 0));
  },

  // void tovalen_label(int lives, const char* text);
  tovalen_label: function (lives, text) {
    Module.services.label(lives !== 0 ? "Lives" : "ScoreL", UTF8ToString(text));
  },

  // void tovalen_present(const std::uint8_t* rgba, int width, int height, int left, int top,
  //                      int right, int bottom);
  tovalen_present: function (rgba, width, height, left, top, right, bottom) {
    Module.services.present(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4),
                            width, height, left, top, right - left, bottom - top);
  },

  // void tovalen_popup(int x, int y);
  tovalen_popup: function (x, y) {
    Module.services.popup(x, y);
  },

  // void tovalen_close();
  tovalen_close: function () {
    Module.services.close();
  },

  // void tovalen_focus();
  tovalen_focus: function () {
    Module.services.focus();
  },

  // int tovalen_read_file(const char* path, std::uint8_t* buffer, std::size_t capacity);
  // The page's tiles and levels are files of emscripten's in-memory file system. This reads
  // one in one call, walking from the root to it by its node's names, without the general
  // path handling and the open, stat, read and close of an ordinary read: the size of the
  // file at the absolute path, its bytes copied to buffer when they fit in capacity. Whatever
  // is not plainly there as an ordinary file it may read (nothing there, a folder, a link, a
  // mount, "..", a name it may not look up or read) gives -1, for the file system's own read
  // to take with its own error, so that a file gone is an error at the very next read.
  tovalen_read_file__deps: ["$FS"],
  tovalen_read_file: function (path, buffer, capacity) {
    const name = UTF8ToString(path);
    if (!name.startsWith("/")) return -1;
    let node = FS.root;
    for (const part of name.split("/")) {
      if (part === "" || part === ".") continue;
      if (part === ".." || !FS.isDir(node.mode)) return -1;
      try {
        node = FS.lookupNode(node, part);
      } catch (error) {
        return -1;
      }
      if (FS.isMountpoint(node) || FS.isLink(node.mode)) return -1;
    }
    if (!FS.isFile(node.mode) || FS.nodePermissions(node, "r") !== 0 ||
        typeof node.usedBytes !== "number") {
      return -1;
    }
    const size = node.usedBytes;
    if (size === 0) return 0;
    if (node.contents === null || node.contents.subarray === undefined) return -1;
    if (size <= capacity) HEAPU8.set(node.contents.subarray(0, size), buffer);
    return size;
  },

  // void tovalen_status(const char* json);
  // The play layer's status after each event (play/Status.h as JSON), for web/play.js.
  tovalen_status: function (json) {
    Module.services.status(UTF8ToString(json));
  },

  // void tovalen_record_load(const std::uint8_t* level, int length);
  // Asks the player's record for the level's entry; the page answers later, through
  // tovalen_record_loaded.
  tovalen_record_load: function (level, length) {
    Module.services.recordLoad(HEAPU8.slice(level, level + length));
  },

  // void tovalen_record_keep(const std::uint8_t* level, int length, const char* best,
  //                          const char* bestUnhelped);
  // Keeps the level's entry: its best win and best unhelped win in link letters, 0 for none.
  tovalen_record_keep: function (level, length, best, bestUnhelped) {
    Module.services.recordKeep(HEAPU8.slice(level, level + length),
                               best === 0 ? null : UTF8ToString(best),
                               bestUnhelped === 0 ? null : UTF8ToString(bestUnhelped));
  },

  // void tovalen_solve(double id, int purpose, const std::uint8_t* level, int length,
  //                    const char* name);
  // Starts a search of the level in the checker's worker: purpose 0 the player's check, 1 a
  // hint. The page answers later through tovalen_solved_begin ... tovalen_solved_end.
  tovalen_solve: function (id, purpose, level, length, name) {
    Module.services.solve(id, purpose, HEAPU8.slice(level, level + length), UTF8ToString(name));
  },

  // void tovalen_unsolve(double id);
  // Ends the search with this id, waiting or under way; no answer comes for it.
  tovalen_unsolve: function (id) {
    Module.services.unsolve(id);
  },

  // void tovalen_check_progress(double states);
  // The checker's worker posts the states found so far.
  tovalen_check_progress: function (states) {
    postMessage({ progress: states });
  },

  // int tovalen_host_umask();
  // The node process's file creation mask; 022 elsewhere.
  tovalen_host_umask: function () {
    return typeof process !== "undefined" && typeof process.umask === "function"
        ? process.umask() : 18;
  },
});
