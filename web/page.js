// The page around the game: builds the form from the game's own description, hands every
// window event to the game one at a time, and draws the boxes, dialogs and pictures the game
// asks for. The game's rules all run in tovalen.wasm.
"use strict";

(function () {
  // The largest level file Save can write: 3,757 lines, each at most 11 characters (a minus
  // sign and ten digits) and CR LF.
  const kLargestLevelFile = 3757 * (11 + 2);
  // The longest code a level file can give: its 48,841 bytes kept as deflate's stored blocks
  // are 65,128 characters of base64url, and a few more block headers keep it under this. A
  // longer code is refused before any of it is decoded.
  const kLongestLinkCode = 65200;

  const canvas = document.getElementById("M");
  const context = canvas.getContext("2d", { alpha: false });
  const editMenu = document.getElementById("EditMenu");
  const menuBar = document.getElementById("MainMenu1");
  const status = document.getElementById("PageStatus");

  let game = null;
  // The form description (tovalen_form): the menus, the layout, the title, the input box's
  // limit and the folders.
  let description = null;
  let title = "";
  let ended = false;
  let started = false;
  // The version chosen at start-up, 1 the game or 2 the editor; 0 until then.
  let version = 0;
  // Every call into the game waits for the one before it: the game handles one event at a time.
  let queue = Promise.resolve();
  // Each box carries a number of its own, so that anything waiting for one box to close is not
  // confused by the next.
  let boxes = 0;
  // The page's add-on for checking levels and replaying wins (web/checker.js) fills these in: it
  // is told of each event the player gives the game, after the event, and of each box.
  const addOns = {
    event: () => {},
    message: () => {},
    // Why a link's key presses are refused, or null when they are fine.
    linkKeysProblem: () => null,
    // A link with key presses loaded its level.
    linkKeys: () => {},
  };

  // --- calls into the game ---------------------------------------------------------------

  // The events given to the game and not yet handled; the body's data-busy says whether there
  // are any, for anything that must wait until the game is idle.
  let pending = 0;

  function send(call) {
    ++pending;
    document.body.dataset.busy = "true";
    const next = queue.then(() => (ended ? undefined : call())).finally(() => {
      if (--pending === 0) document.body.dataset.busy = "false";
    });
    queue = next.catch((error) => {
      status.textContent = "The game stopped: " + error;
    });
    return next;
  }

  function call(name, types, args) {
    return game.ccall(name, null, types, args, { async: true });
  }

  // --- the picture and the labels ----------------------------------------------------------

  // The game's picture as R, G, B, A bytes; only the rectangle given changed.
  function present(rgba, width, height, left, top, changedWidth, changedHeight) {
    context.putImageData(new ImageData(rgba, width, height), 0, 0, left, top, changedWidth,
                         changedHeight);
    if (!document.body.dataset.firstPicture) {
      document.body.dataset.firstPicture = String(Math.round(performance.now()));
    }
  }

  function label(id, text) {
    document.getElementById(id).textContent = text;
  }

  // A picture coordinate for a point of the page: whole picture pixels, so that a fraction of a
  // pixel left of or above the picture is already outside.
  function pictureAt(event) {
    const box = canvas.getBoundingClientRect();
    return {
      x: Math.floor(((event.clientX - box.left) * canvas.width) / box.width),
      y: Math.floor(((event.clientY - box.top) * canvas.height) / box.height),
    };
  }

  // --- menus ---------------------------------------------------------------------------------

  const tileImages = new Map();

  // A tile as a menu picture, from the tile file's bytes: white is transparent, as on the
  // desktop.
  async function tileImage(path, bytes) {
    const image = await createImageBitmap(new Blob([bytes], { type: "image/bmp" }));
    const tile = document.createElement("canvas");
    tile.width = image.width;
    tile.height = image.height;
    const draw = tile.getContext("2d");
    draw.drawImage(image, 0, 0);
    const pixels = draw.getImageData(0, 0, tile.width, tile.height);
    for (let i = 0; i < pixels.data.length; i += 4) {
      if (pixels.data[i] === 255 && pixels.data[i + 1] === 255 && pixels.data[i + 2] === 255) {
        pixels.data[i + 3] = 0;
      }
    }
    draw.putImageData(pixels, 0, 0);
    image.close();
    tileImages.set(path, tile.toDataURL());
  }

  function closeMenus() {
    for (const open of document.querySelectorAll(".menu.open, .menubar .open")) {
      open.classList.remove("open");
    }
    editMenu.hidden = true;
  }

  function anyMenuOpen() {
    return !editMenu.hidden || document.querySelector(".menubar .open") !== null;
  }

  function choose(name) {
    closeMenus();
    send(() => game.ccall("tovalen_menu", "number", ["string"], [name], { async: true }));
    addOns.event("menu", name);
  }

  async function buildItems(menu, entries) {
    for (const entry of entries) {
      if (entry.caption === "") {
        const separator = document.createElement("div");
        separator.className = "separator";
        separator.setAttribute("role", "separator");
        separator.dataset.name = entry.name;
        menu.append(separator);
        continue;
      }
      const item = document.createElement("div");
      item.className = "item";
      item.dataset.name = entry.name;
      item.setAttribute("role", "menuitem");
      const picture = document.createElement("span");
      picture.className = "picture";
      if (entry.picture !== "") {
        const image = document.createElement("img");
        image.alt = "";
        image.src = tileImages.get(entry.picture);
        picture.append(image);
      }
      const caption = document.createElement("span");
      caption.className = "caption";
      caption.textContent = entry.caption;
      item.append(picture, caption);
      menu.append(item);
      if (entry.children.length > 0) {
        item.classList.add("has-sub");
        item.setAttribute("aria-haspopup", "menu");
        const sub = document.createElement("div");
        sub.className = "menu sub";
        sub.setAttribute("role", "menu");
        sub.dataset.name = entry.name + "Menu";
        await buildItems(sub, entry.children);
        item.append(sub);
        const openSub = () => {
          for (const sibling of menu.querySelectorAll(":scope > .item.open")) {
            if (sibling !== item) sibling.classList.remove("open");
          }
          item.classList.add("open");
          TovalenLayout.keepInView(sub);
        };
        item.addEventListener("pointerenter", openSub);
        item.addEventListener("click", (event) => {
          if (event.target.closest(".item") === item) openSub();
        });
      } else {
        item.addEventListener("pointerenter", () => {
          for (const sibling of menu.querySelectorAll(":scope > .item.open")) {
            sibling.classList.remove("open");
          }
        });
        item.addEventListener("click", (event) => {
          event.stopPropagation();
          choose(entry.name);
        });
      }
    }
  }

  async function buildMenus(form) {
    for (const entry of form.MainMenu1) {
      const top = document.createElement("div");
      top.className = "top";
      top.dataset.name = entry.name;
      top.setAttribute("role", "menuitem");
      top.setAttribute("aria-haspopup", "menu");
      const caption = document.createElement("span");
      caption.className = "caption";
      caption.textContent = entry.caption;
      top.append(caption);
      const menu = document.createElement("div");
      menu.className = "menu drop";
      menu.setAttribute("role", "menu");
      menu.dataset.name = entry.name + "Menu";
      await buildItems(menu, entry.children);
      top.append(menu);
      top.addEventListener("pointerdown", (event) => {
        if (event.target.closest(".menu")) return;
        event.stopPropagation();
        const wasOpen = top.classList.contains("open");
        closeMenus();
        if (!wasOpen) top.classList.add("open");
      });
      top.addEventListener("pointerenter", () => {
        const open = menuBar.querySelector(".top.open");
        if (open && open !== top) {
          closeMenus();
          top.classList.add("open");
        }
      });
      menuBar.append(top);
    }
    await buildItems(editMenu, form.EditMenu);
  }

  // The editor's pop-up at a point of the picture, kept inside the window.
  function popup(x, y) {
    closeMenus();
    const box = canvas.getBoundingClientRect();
    editMenu.hidden = false;
    const left = box.left + (x * box.width) / canvas.width;
    const top = box.top + (y * box.height) / canvas.height;
    const width = editMenu.offsetWidth;
    const height = editMenu.offsetHeight;
    editMenu.style.left =
        (left + width > window.innerWidth ? Math.max(0, left - width) : left) + window.scrollX + "px";
    editMenu.style.top =
        (top + height > window.innerHeight ? Math.max(0, top - height) : top) + window.scrollY + "px";
  }

  // --- boxes and dialogs ---------------------------------------------------------------------

  // A modal dialog: build fills the body and returns the buttons' handling; the promise settles
  // with what finish is called with. Escape gives cancelValue.
  function modal(titleText, className, build, cancelValue) {
    return new Promise((resolve) => {
      closeMenus();
      const dialog = document.createElement("dialog");
      dialog.className = "box " + className;
      dialog.dataset.box = String(++boxes);
      const bar = document.createElement("div");
      bar.className = "box-title";
      bar.id = "BoxTitle" + boxes;
      bar.textContent = titleText;
      dialog.setAttribute("aria-labelledby", bar.id);
      const form = document.createElement("form");
      form.method = "dialog";
      const body = document.createElement("div");
      body.className = "box-body";
      const buttons = document.createElement("div");
      buttons.className = "box-buttons";
      form.append(body, buttons);
      dialog.append(bar, form);
      let done = false;
      const finish = (value) => {
        if (done) return;
        done = true;
        dialog.close();
        dialog.remove();
        resolve(value);
      };
      dialog.addEventListener("cancel", (event) => {
        event.preventDefault();
        finish(cancelValue);
      });
      document.body.append(dialog);
      const focus = build(body, buttons, finish, form);
      dialog.showModal();
      if (focus) focus();
    });
  }

  function button(caption, name, onClick) {
    const element = document.createElement("button");
    element.type = "button";
    element.textContent = caption;
    element.dataset.name = name;
    element.addEventListener("click", onClick);
    return element;
  }

  function paragraphs(body, text, icon) {
    const row = document.createElement("div");
    row.className = "box-row";
    if (icon) {
      const mark = document.createElement("span");
      mark.className = "icon " + icon;
      mark.setAttribute("aria-hidden", "true");
      row.append(mark);
    }
    const words = document.createElement("p");
    words.className = "box-text";
    words.textContent = text;
    row.append(words);
    body.append(row);
  }

  function message(titleText, text, error) {
    addOns.message(text);
    return modal(titleText, error ? "error" : "message", (body, buttons, finish) => {
      paragraphs(body, text, error ? "error" : null);
      const ok = button("OK", "OK", () => finish());
      buttons.append(ok);
      return () => ok.focus();
    }, undefined);
  }

  function input(caption, prompt, defaultText) {
    return modal(caption, "input", (body, buttons, finish, form) => {
      const field = document.createElement("input");
      field.type = "text";
      field.maxLength = description.inputLimit;
      field.value = defaultText.slice(0, description.inputLimit);
      field.spellcheck = false;
      field.autocomplete = "off";
      field.dataset.name = "Edit";
      const words = document.createElement("label");
      words.className = "box-text";
      words.textContent = prompt;
      words.append(field);
      body.append(words);
      const ok = button("OK", "OK", () => {});
      ok.type = "submit";
      buttons.append(ok, button("Cancel", "Cancel", () => finish(defaultText)));
      form.addEventListener("submit", (event) => {
        event.preventDefault();
        finish(field.value);
      });
      return () => {
        field.focus();
        field.select();
      };
    }, defaultText);
  }

  function confirm(titleText, text) {
    return modal(titleText, "confirm", (body, buttons, finish) => {
      paragraphs(body, text, "warning");
      const no = button("No", "No", () => finish(false));
      buttons.append(button("Yes", "Yes", () => finish(true)), no);
      return () => no.focus();
    }, false);
  }

  // A dialog's file name patterns, "*.txt;*.text" (the game's filter as the C++ side parsed
  // it), as one test of a file name.
  function filterTest(filter) {
    const patterns = filter.split(";").filter(Boolean);
    if (patterns.length === 0) return () => true;
    const tests = patterns.map((pattern) => new RegExp(
        "^" + pattern.replace(/[.+^${}()|[\]\\]/g, "\\$&").replace(/\*/g, ".*").replace(/\?/g, ".") +
        "$", "i"));
    return (name) => tests.some((test) => test.test(name));
  }

  function filesIn(folder, test) {
    let names = [];
    try {
      names = game.FS.readdir(folder);
    } catch (error) {
      return [];
    }
    return names.filter((name) => {
      if (name === "." || name === ".." || !test(name)) return false;
      return game.FS.isFile(game.FS.stat(folder + "/" + name).mode);
    }).sort();
  }

  // A list of files to pick from; pick(path) on a click, open(path) on a double click.
  function fileList(heading, folder, names, pick, open) {
    const section = document.createElement("section");
    section.className = "file-section";
    const caption = document.createElement("h2");
    caption.textContent = heading;
    section.append(caption);
    const list = document.createElement("ul");
    list.className = "files";
    list.setAttribute("role", "listbox");
    list.dataset.folder = folder;
    for (const name of names ?? []) {
      const entry = document.createElement("li");
      entry.textContent = name;
      entry.dataset.file = folder + "/" + name;
      entry.setAttribute("role", "option");
      entry.tabIndex = 0;
      entry.addEventListener("click", () => {
        for (const other of entry.closest(".box").querySelectorAll(".files li.chosen")) {
          other.classList.remove("chosen");
        }
        entry.classList.add("chosen");
        pick(entry.dataset.file, name);
      });
      entry.addEventListener("dblclick", () => open(entry.dataset.file, name));
      list.append(entry);
    }
    if (!names || names.length === 0) {
      const none = document.createElement("li");
      none.className = "none";
      none.textContent = names ? "None yet" : "Cannot be read now";
      list.append(none);
    }
    section.append(list);
    return section;
  }

  // The saved levels' names that pass test, read afresh from the storage: {names} or, when it
  // cannot be read, {names: null, problem}.
  async function savedLevels(test) {
    try {
      return { names: (await tovalenStorage.names()).filter(test), problem: null };
    } catch (error) {
      return { names: null, problem: tovalenStorage.reason(error) };
    }
  }

  // The one file a level is read from when it comes from the storage or the player's files.
  const loadingPath = () => description.folders.upload + "/level.txt";

  // Load's dialog; a saved level chosen is copied from the storage, as it is now, for the game
  // to read (none there: the game finds no file).
  async function open(titleText, filter) {
    const test = filterTest(filter);
    const saved = await savedLevels(test);
    const chosen = await openDialog(titleText, filter, test, saved);
    const folder = description.folders.saved;
    if (chosen === null || !chosen.startsWith(folder + "/")) return chosen;
    let bytes = null;
    try {
      bytes = await tovalenStorage.read(chosen.slice(folder.length + 1));
    } catch (error) {
      status.textContent = "The level could not be read from this browser: " +
                           tovalenStorage.reason(error);
    }
    if (bytes === null) {
      if (game.FS.analyzePath(loadingPath()).exists) game.FS.unlink(loadingPath());
    } else {
      game.FS.writeFile(loadingPath(), bytes);
    }
    return loadingPath();
  }

  function openDialog(titleText, filter, test, saved) {
    return modal(titleText, "files open-level", (body, buttons, finish, form) => {
      let chosen = null;
      const openButton = button("Open", "Open", () => {});
      openButton.type = "submit";
      openButton.disabled = true;
      const pick = (path) => {
        chosen = path;
        openButton.disabled = false;
      };
      const { folders } = description;
      body.append(fileList("Shipped levels", folders.levels, filesIn(folders.levels, test), pick,
                           finish));
      body.append(fileList("Saved in this browser", folders.saved, saved.names, pick, finish));
      for (const note of tovalenStorage.notes(saved.problem)) {
        const words = document.createElement("p");
        words.className = "storage-note";
        words.textContent = note;
        body.append(words);
      }
      const picker = document.createElement("input");
      picker.type = "file";
      picker.id = "FromFile";
      picker.hidden = true;
      const accept = filter.split(";").map((p) => p.replace(/^\*/, "")).filter((p) => p.startsWith("."));
      if (accept.length > 0) picker.accept = accept.join(",");
      picker.addEventListener("change", async () => {
        const file = picker.files[0];
        if (!file) return;
        // Only the part of the file the level can need is read, however large the file; a file
        // that cannot be read is, for the game, no file.
        try {
          game.FS.writeFile(loadingPath(),
                            await tovalenStorage.levelPart(file, description.levelLines,
                                                            description.longestLine));
        } catch (error) {
          if (game.FS.analyzePath(loadingPath()).exists) game.FS.unlink(loadingPath());
        }
        finish(loadingPath());
      });
      const fromFile = button("From a file\u2026", "FromFile", () => picker.click());
      fromFile.classList.add("from-file");
      body.append(picker);
      buttons.append(fromFile, openButton, button("Cancel", "Cancel", () => finish(null)));
      form.addEventListener("submit", (event) => {
        event.preventDefault();
        if (chosen) finish(chosen);
      });
      return () => {
        const first = body.querySelector(".files li[data-file]");
        if (first) first.focus();
      };
    }, null);
  }

  // Save's dialog: the name typed, or null.
  async function save(titleText, preset, filter) {
    const saved = await savedLevels(filterTest(filter));
    return modal(titleText, "files save-level", (body, buttons, finish, form) => {
      const field = document.createElement("input");
      field.type = "text";
      field.maxLength = description.inputLimit;
      field.value = preset.slice(0, description.inputLimit);
      field.spellcheck = false;
      field.autocomplete = "off";
      field.dataset.name = "FileName";
      const saveButton = button("Save", "Save", () => {});
      saveButton.type = "submit";
      const accept = () => {
        if (field.value !== "") finish(field.value);
      };
      const update = () => {
        saveButton.disabled = field.value === "";
      };
      field.addEventListener("input", update);
      body.append(fileList("Saved in this browser", description.folders.saved, saved.names,
                           (path, name) => {
                             field.value = name;
                             update();
                           },
                           (path, name) => {
                             field.value = name;
                             accept();
                           }));
      const words = document.createElement("label");
      words.className = "box-text";
      words.textContent = "File name:";
      words.append(field);
      body.append(words);
      buttons.append(saveButton, button("Cancel", "Cancel", () => finish(null)));
      form.addEventListener("submit", (event) => {
        event.preventDefault();
        accept();
      });
      update();
      return () => {
        field.focus();
        field.select();
      };
    }, null);
  }

  // A level Save wrote at path: kept as its own record in this browser's storage, and offered
  // as a download whether or not the storage kept it. Gives 0 when kept, else 1 for a full
  // storage, 2 for a storage that refuses the page, 3 for any other failure, and 4, offering
  // nothing, when another tab took the name (or changed the level replaced) since it was asked.
  async function store(path, replace) {
    const name = path.slice(path.lastIndexOf("/") + 1);
    const bytes = game.FS.readFile(path);
    game.FS.unlink(path);
    let failure = 0;
    try {
      if (!(await tovalenStorage.write(name, bytes, replace))) return 4;
      status.textContent = "Saved " + name + " in this browser.";
    } catch (error) {
      failure = { full: 1, refused: 2 }[tovalenStorage.failureKind(error)] ?? 3;
      status.textContent = "Not saved in this browser (" + tovalenStorage.reason(error) +
                           "): " + name + " is offered as a download.";
    }
    offerDownload(name, bytes);
    return failure;
  }

  function offerDownload(name, bytes) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type: "text/plain" }));
    link.download = name;
    link.className = "download";
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  function close() {
    ended = true;
    closeMenus();
    document.getElementById("MainScr").hidden = true;
    document.getElementById("CopyLink").disabled = true;
    document.getElementById("Ended").hidden = false;
    document.getElementById("StartAgain").focus();
  }

  function focus() {
    if (document.activeElement && document.activeElement !== document.body) {
      document.activeElement.blur();
    }
  }

  // --- level links ---------------------------------------------------------------------------

  function base64url(bytes) {
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
  }

  // The bytes of a link's code, or null when it is not base64url.
  function unbase64url(code) {
    if (!/^[A-Za-z0-9_-]*$/.test(code) || code.length % 4 === 1) return null;
    const text = atob(code.replace(/-/g, "+").replace(/_/g, "/"));
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  async function deflate(bytes) {
    const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream("deflate-raw"));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  // Inflates at most limit bytes: {bytes}, {tooLarge: true} as soon as the output passes the
  // limit (the rest is never inflated), or {broken: true}.
  async function inflate(bytes, limit) {
    const reader = new Blob([bytes]).stream()
        .pipeThrough(new DecompressionStream("deflate-raw")).getReader();
    const chunks = [];
    let size = 0;
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        size += value.length;
        if (size > limit) {
          reader.cancel().catch(() => {});
          return { tooLarge: true };
        }
        chunks.push(value);
      }
    } catch (error) {
      return { broken: true };
    }
    const out = new Uint8Array(size);
    let at = 0;
    for (const chunk of chunks) {
      out.set(chunk, at);
      at += chunk.length;
    }
    return { bytes: out };
  }

  async function openLink(code) {
    const packed = code.length > kLongestLinkCode ? null : unbase64url(code);
    const level = packed === null ? { broken: true } : await inflate(packed, kLargestLevelFile);
    if (level.broken) {
      await message(title, "The level link is damaged: its code does not decode.", true);
      return;
    }
    if (level.tooLarge) {
      await message(title, "The level link is refused: its level would be larger than " +
                    kLargestLevelFile + " bytes, the most a level file can have.", true);
      return;
    }
    const path = description.folders.link + "/level.txt";
    game.FS.writeFile(path, level.bytes);
    await call("tovalen_open_level", ["string"], [path]);
  }

  // The link in the address: {code, keys}, keys null without "&keys=", or null for no link.
  function linkParts() {
    const match = /^#level=([^&]*)(?:&keys=(.*))?$/.exec(location.hash);
    return match ? { code: match[1], keys: match[2] ?? null } : null;
  }

  // Opens the link in the address; key presses it carries are checked before its level is read.
  async function openAddress() {
    const link = linkParts();
    if (link === null) return;
    const problem = link.keys === null ? null : addOns.linkKeysProblem(link.keys);
    if (problem !== null) {
      await message(title, "The link's key presses are damaged: " + problem, true);
      return;
    }
    const before = game.ccall("tovalen_restart_point", "number", [], []);
    await openLink(link.code);
    addOns.event("link", null);
    if (link.keys !== null && game.ccall("tovalen_restart_point", "number", [], []) !== before) {
      addOns.linkKeys(link.keys);
    }
  }

  // The level file's bytes as a link, with the key presses of a win when there are any.
  async function levelLink(bytes, keys) {
    const code = base64url(await deflate(bytes));
    return location.origin + location.pathname + "#level=" + code + (keys ? "&keys=" + keys : "");
  }

  // Puts a link in the header's field and on the clipboard.
  async function showLink(link) {
    const field = document.getElementById("LevelLink");
    field.value = link;
    try {
      await navigator.clipboard.writeText(link);
      status.textContent = "Link copied.";
    } catch (error) {
      field.select();
      status.textContent = "Link ready: copy it from the field.";
    }
  }

  async function copyLink() {
    const path = description.folders.link + "/current.txt";
    if (game.ccall("tovalen_write_level", "number", ["string"], [path]) !== 1) {
      status.textContent = "The level could not be written for its link.";
      return;
    }
    await showLink(await levelLink(game.FS.readFile(path)));
  }

  // --- keys ----------------------------------------------------------------------------------

  // KeyboardEvent.code to the Windows virtual-key code the desktop window gives for the key.
  const kKeyCodes = new Map([
    ["Backspace", 8], ["Tab", null], ["NumpadClear", 12], ["Enter", 13], ["NumpadEnter", 13],
    ["ShiftLeft", 16], ["ShiftRight", 16], ["ControlLeft", 17], ["ControlRight", 17],
    ["AltLeft", 18], ["AltRight", 18], ["Pause", 19], ["CapsLock", 20], ["Escape", 27],
    ["Space", 32], ["PageUp", 33], ["PageDown", 34], ["End", 35], ["Home", 36],
    ["ArrowLeft", 37], ["ArrowUp", 38], ["ArrowRight", 39], ["ArrowDown", 40], ["Insert", 45],
    ["Delete", 46], ["MetaLeft", 91], ["MetaRight", 92], ["ContextMenu", 93], ["NumLock", 144],
    ["ScrollLock", 145], ["Semicolon", 186], ["Equal", 187], ["Comma", 188], ["Minus", 189],
    ["Period", 190], ["Slash", 191], ["Backquote", 192], ["BracketLeft", 219],
    ["Backslash", 220], ["BracketRight", 221], ["Quote", 222], ["NumpadMultiply", 106],
    ["NumpadAdd", 107], ["NumpadSubtract", 109], ["NumpadDecimal", 110], ["NumpadDivide", 111],
    ["NumpadEqual", 187],
  ]);
  // A keypad digit key without Num Lock is the key printed under the digit.
  const kKeypadMoves = new Map([
    ["Home", 36], ["ArrowUp", 38], ["PageUp", 33], ["ArrowLeft", 37], ["Clear", 12],
    ["ArrowRight", 39], ["End", 35], ["ArrowDown", 40], ["PageDown", 34], ["Insert", 45],
    ["Delete", 46],
  ]);

  function virtualKey(event) {
    const code = event.code;
    let match = /^Key([A-Z])$/.exec(code);
    if (match) return match[1].charCodeAt(0);
    match = /^Digit([0-9])$/.exec(code);
    if (match) return 48 + Number(match[1]);
    match = /^F([0-9]+)$/.exec(code);
    if (match && Number(match[1]) >= 1 && Number(match[1]) <= 24) return 111 + Number(match[1]);
    if (/^Numpad[0-9]$/.test(code) || code === "NumpadDecimal") {
      if (/^[0-9]$/.test(event.key)) return event.key.charCodeAt(0);
      if (kKeypadMoves.has(event.key)) return kKeypadMoves.get(event.key);
      if (code === "NumpadDecimal") return 110;
      return null;
    }
    return kKeyCodes.has(code) ? kKeyCodes.get(code) : null;
  }

  // Gives the game the key-down of a key pressed on the page's own touch keys, when the
  // keyboard's would reach it; true when it did.
  function press(code) {
    if (!started || ended || document.querySelector("dialog[open]") || anyMenuOpen() ||
        document.body.dataset.watch) {
      return false;
    }
    const key = virtualKey({ code, key: "" });
    send(() => call("tovalen_key", ["number"], [key]));
    addOns.event("key", key);
    return true;
  }

  function onKeyDown(event) {
    if (!started || ended || document.querySelector("dialog[open]")) return;
    if (event.target.closest && event.target.closest("#PageHeader, #CheckPanel, #Ended")) return;
    // While a win is replayed, its keys are the only ones the game is given.
    if (document.body.dataset.watch) return;
    const key = virtualKey(event);
    if (key === null) return;
    // Browser shortcuts (with Control or Meta, and the function keys) still work as well.
    if (!event.ctrlKey && !event.metaKey && !/^F[0-9]+$/.test(event.code)) event.preventDefault();
    send(() => call("tovalen_key", ["number"], [key]));
    addOns.event("key", key);
  }

  // --- mouse ---------------------------------------------------------------------------------

  let pressed = null;

  function onPointerDown(event) {
    if (event.button > 2) return;
    if (anyMenuOpen()) {
      // The press that closes a menu goes no further, as on the desktop.
      closeMenus();
      return;
    }
    if (event.target !== canvas) return;
    pressed = event.pointerId;
    canvas.setPointerCapture(event.pointerId);
  }

  function onPointerUp(event) {
    if (pressed !== event.pointerId) return;
    pressed = null;
    if (event.button > 2 || !started || ended) return;
    const at = pictureAt(event);
    send(() => call("tovalen_release", ["number", "number", "number"],
                    [event.button, at.x, at.y]));
    addOns.event("release", null);
  }

  // --- start ---------------------------------------------------------------------------------

  function seedFromQuery() {
    const seed = new URLSearchParams(location.search).get("seed");
    if (seed === null || !/^[0-9]{1,10}$/.test(seed) || Number(seed) > 4294967295) return null;
    return Number(seed);
  }

  async function fetchBytes(path) {
    const response = await fetch(path);
    if (!response.ok) throw new Error(path + ": " + response.status);
    return new Uint8Array(await response.arrayBuffer());
  }

  function makeFolders(path) {
    let at = "";
    for (const part of path.split("/").filter(Boolean)) {
      at += "/" + part;
      try {
        game.FS.mkdir(at);
      } catch (error) {
        // The folder is there already.
      }
    }
  }

  function cannotStart(error) {
    status.textContent = "The game could not start: " + error;
  }

  // Compiles tovalen.wasm while it downloads (index.html has it fetched from its first bytes).
  // Streaming compilation wants the type application/wasm, which not every server gives.
  function instantiateWasm(imports, receive) {
    fetch("tovalen.wasm").then((response) => {
      if (!response.ok) throw new Error("tovalen.wasm: " + response.status);
      const program = new Response(response.body,
                                   { headers: { "Content-Type": "application/wasm" } });
      return WebAssembly.instantiateStreaming(program, imports);
    }).then((result) => receive(result.instance, result.module), cannotStart);
    return {};
  }

  // The version chosen at start, in the header and in the page's title.
  function showVersion() {
    const names = { 1: "Game", 2: "Level editor" };
    const name = names[version];
    if (name === undefined) return;
    document.getElementById("PageVersion").textContent = name;
    document.title = "Tovalen \u2013 " + name;
  }

  // Keeps the site in the browser (sw.js), so that the page opens and plays without a network.
  // A new build is installed beside the running one and takes over once every page of the
  // game has been closed, so that no page mixes the files of two builds.
  function keepOffline() {
    if (!("serviceWorker" in navigator)) return;
    navigator.serviceWorker.register("sw.js").then((registration) => {
      registration.addEventListener("updatefound", () => {
        const worker = registration.installing;
        worker.addEventListener("statechange", () => {
          if (worker.state === "installed" && navigator.serviceWorker.controller) {
            status.textContent = "A new version is ready: it starts once this page is closed.";
          }
        });
      });
    }, (error) => {
      status.textContent = "The page will not open without a network: " + error;
    });
  }

  async function start() {
    // The tiles are read as soon as the start-up questions are answered, so they need not be
    // there before the first box: a box's answer waits for them instead (they came in with the
    // program, so it seldom has to). A tile that cannot be fetched is left to the game, which
    // reports it as it does a missing file.
    let tilesWritten = null;
    const afterTiles = (box) => async (...args) => {
      const answer = await box(...args);
      await tilesWritten.catch(() => {});
      return answer;
    };
    const page = {
      message: afterTiles(message), input: afterTiles(input), open, save, confirm,
      stored: tovalenStorage.stored, store, label, present, popup, close, focus,
    };
    game = await createTovalen({ page, instantiateWasm });
    const form = JSON.parse(game.UTF8ToString(game.ccall("tovalen_form", "number", [], [])));
    description = form;
    title = form.title;
    canvas.width = form.M.width;
    canvas.height = form.M.height;
    context.fillStyle = "#ffffff";
    context.fillRect(0, 0, canvas.width, canvas.height);
    label("Lives", form.Lives.caption);
    label("ScoreL", form.ScoreL.caption);
    TovalenLayout.start(form);
    for (const folder of Object.values(form.folders)) makeFolders(folder);
    const tiles = Promise.all(form.tiles.map(async (path) => {
      const bytes = await fetchBytes(path.slice(1));
      makeFolders(path.slice(0, path.lastIndexOf("/")));
      game.FS.writeFile(path, bytes);
      return [path, bytes];
    }));
    tilesWritten = tiles;

    window.addEventListener("keydown", onKeyDown);
    document.addEventListener("pointerdown", onPointerDown);
    canvas.addEventListener("pointerup", onPointerUp);
    canvas.addEventListener("contextmenu", (event) => event.preventDefault());
    editMenu.addEventListener("pointerdown", (event) => event.stopPropagation());
    menuBar.addEventListener("pointerdown", (event) => event.stopPropagation());
    document.getElementById("CopyLink").addEventListener("click", () => send(copyLink));
    window.addEventListener("hashchange", () => send(openAddress));

    const seed = seedFromQuery();
    const shown = send(() => call("tovalen_start", ["number", "number"],
                                  [seed === null ? 0 : 1, seed === null ? 0 : seed]));
    // The rest waits until the page has nothing else to do (as while the start-up boxes wait
    // for their answers) or the first picture is drawn, whichever comes first: the menus
    // (their pictures decoded side by side first), the shipped levels and the levels kept in
    // this browser, all there before the first event after the start.
    const spare = new Promise((resolve) => {
      if ("requestIdleCallback" in window) requestIdleCallback(resolve);
      shown.then(resolve, resolve);
    });
    await spare;
    await Promise.all([
      shown,
      tiles.then((files) => Promise.all(files.map(([path, bytes]) => tileImage(path, bytes))))
          .then(() => buildMenus(form))
          .then(() => {
            TovalenKeyboard.attach({ field: canvas, menuBar, popup: editMenu, closeMenus });
            TovalenTouch.attach(document.getElementById("Client"), canvas, {
              press,
              idle: () => pending === 0,
              version: () => version,
              showPad: TovalenLayout.showPad,
            });
          }),
      fetch("levels.json").then((response) => response.json()).then((levels) => Promise.all(
          levels.map(async (name) => {
            game.FS.writeFile(form.folders.levels + "/" + name,
                              await fetchBytes(form.folders.levels.slice(1) + "/" + name));
          }))),
      tovalenStorage.start(),
    ]);
    if (tovalenStorage.startupProblem() !== null) {
      status.textContent = "The levels saved in this browser could not be read: " +
                           tovalenStorage.startupProblem();
    }
    started = true;
    version = game.ccall("tovalen_version", "number", [], []);
    showVersion();
    document.getElementById("CopyLink").disabled = ended;
    addOns.event("start", null);
    await send(openAddress);
    document.body.dataset.ready = "true";
    keepOffline();
  }

  // What web/checker.js needs of the page: the game's module once it runs, its event queue, its
  // boxes and links, and the add-on's hooks.
  window.tovalenPage = {
    addOns,
    module: () => game,
    started: () => started && !ended,
    send,
    message: (text, error) => message(title, text, error),
    levelLink,
    showLink,
    status: (text) => {
      status.textContent = text;
    },
    get linkFolder() {
      return description.folders.link;
    },
  };

  document.getElementById("StartAgain").addEventListener("click", () => location.reload());
  start().catch(cannotStart);
})();
