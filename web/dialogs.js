// The file dialogs: Load's (the shipped levels, the levels saved in this browser and the
// player's own files) and Save's (a name among the saved levels), with what they say about the
// browser's storage and their keys, and where the file Save wrote goes: into the storage, and
// offered as a download.
import { button, labelled, modal, textField } from "./boxes.js";
import * as storage from "./storage.js";

// A dialog's file name patterns as the game parsed its filter, "*.txt;*.text", read once:
// test(name) says whether a file name passes, accept is the file types a browser's file
// picker is given ("" for any). No patterns at all is a dialog without a filter: every file
// passes, as "*" lets every file through.
export function parseFilter(patternText) {
  const patterns = patternText.split(";").filter((pattern) => pattern !== "");
  const tests = patterns.map((pattern) => new RegExp(
      "^" + pattern.replace(/[.+^${}()|[\]\\]/g, "\\$&").replace(/\*/g, ".*").replace(/\?/g, ".") +
      "$", "i"));
  return {
    test: (name) => tests.length === 0 || tests.some((test) => test.test(name)),
    accept: patterns.map((pattern) => pattern.replace(/^\*/, ""))
        .filter((pattern) => pattern.startsWith(".")).join(","),
  };
}

// What the Load dialog says about the storage, given the reason its own read failed (or null):
// each a sentence for the player.
function storageNotes(readProblem) {
  const said = [];
  if (readProblem !== null) {
    said.push("The levels saved in this browser cannot be read now (" + readProblem +
              "). Saving still offers each level as a download.");
  }
  if (storage.promisedToKeep() === false) {
    said.push("This browser has not agreed to keep the levels saved here for good: it may " +
              "delete them when it runs short of room. Keep the downloaded files as well.");
  }
  return said;
}

// Arrows, Home and End move the selection over every file of the dialog's lists (choosing a
// file is a click on it, as with the mouse), Space chooses the file that has the focus and
// Enter opens it, as a double click does. Escape is the dialog's own: it cancels. A key used
// here goes no further: one that closes the dialog must not reach the game.
function fileKeys(dialog) {
  dialog.addEventListener("keydown", (event) => {
    const option = event.target.closest("[role=option][data-file]");
    if (!option) return;
    const options = [...dialog.querySelectorAll("[role=option][data-file]")];
    const at = options.indexOf(option);
    const moves = {
      ArrowDown: Math.min(at + 1, options.length - 1),
      ArrowUp: Math.max(at - 1, 0),
      Home: 0,
      End: options.length - 1,
    };
    if (event.key in moves) {
      const next = options[moves[event.key]];
      next.focus();
      next.click();
    } else if (event.key === " ") {
      option.click();
    } else if (event.key === "Enter") {
      option.dispatchEvent(new MouseEvent("dblclick", { bubbles: true }));
    } else {
      return;
    }
    event.preventDefault();
    event.stopPropagation();
  });
}

// A list of files to pick from; pick(path, name) on a click, open(path, name) on a double
// click. names null: the list cannot be read now.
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
    return { names: (await storage.names()).filter(test), problem: null };
  } catch (error) {
    return { names: null, problem: storage.reason(error) };
  }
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

// What the dialogs work with, given once by createDialogs: the game's files (web/game.js), the
// form's description and its folders, the status line's say(text), and before(), which runs
// as a dialog opens; and the one file a level is read from when it comes from the storage or
// the player's files.
let files = null;
let form = null;
let folders = null;
let say = null;
let before = null;
let loadingPath = "";
// The name of the file last chosen in Load's dialog: a shipped level's, a saved level's or the
// player's own file's; null before the first.
let openedName = null;

// The button and hidden picker for a level from the player's own files; chosen(path) once
// the part of it a level can need is in the game's files (a file that cannot be read is, for
// the game, no file).
function fromFile(accept, chosen) {
  const picker = document.createElement("input");
  picker.type = "file";
  picker.id = "FromFile";
  picker.hidden = true;
  if (accept !== "") picker.accept = accept;
  picker.addEventListener("change", async () => {
    const file = picker.files[0];
    if (!file) return;
    openedName = file.name;
    try {
      files.write(loadingPath, await storage.levelPart(file, form.levelLines, form.longestLine));
    } catch (error) {
      files.remove(loadingPath);
    }
    chosen(loadingPath);
  });
  const opener = button("From a file\u2026", "FromFile", () => picker.click());
  opener.classList.add("from-file");
  return { picker, opener };
}

function openDialog(titleText, filter, saved) {
  return modal(titleText, "files open-level", (body, buttons, finish, dialogForm) => {
    let chosen = null;
    const openButton = button("Open", "Open", () => {});
    openButton.type = "submit";
    openButton.disabled = true;
    const pick = (path) => {
      chosen = path;
      openButton.disabled = false;
    };
    body.append(fileList("Shipped levels", folders.levels,
                         files.list(folders.levels, filter.test), pick, finish));
    body.append(fileList("Saved in this browser", folders.saved, saved.names, pick, finish));
    for (const note of storageNotes(saved.problem)) {
      const words = document.createElement("p");
      words.className = "storage-note";
      words.textContent = note;
      body.append(words);
    }
    const { picker, opener } = fromFile(filter.accept, finish);
    body.append(picker);
    buttons.append(opener, openButton, button("Cancel", "Cancel", () => finish(null)));
    dialogForm.addEventListener("submit", (event) => {
      event.preventDefault();
      if (chosen) finish(chosen);
    });
    fileKeys(body.closest("dialog"));
    return () => {
      const first = body.querySelector(".files li[data-file]");
      if (first) first.focus();
    };
  }, null, before);
}

// A saved level's bytes as they are in the storage now, or null when there are none or they
// cannot be read (said on the status line).
async function readSaved(name) {
  try {
    return await storage.read(name);
  } catch (error) {
    say("The level could not be read from this browser: " + storage.reason(error));
    return null;
  }
}

// Puts a saved level's bytes where the game reads a level loaded from the storage, and gives
// that path (bytes null: no file there, which the game reports as it does a missing file).
function placeForLoading(bytes) {
  if (bytes === null) {
    files.remove(loadingPath);
  } else {
    files.write(loadingPath, bytes);
  }
  return loadingPath;
}

// The name of the level file at path, which the check's report calls it by from now on.
function noteOpened(path) {
  if (path !== loadingPath) openedName = path.slice(path.lastIndexOf("/") + 1);
}

// Load's dialog: the path the game is to read, or null. A saved level chosen is copied from
// the storage, as it is now, for the game to read.
async function open(titleText, patternText) {
  const filter = parseFilter(patternText);
  const chosen = await openDialog(titleText, filter, await savedLevels(filter.test));
  if (chosen !== null) noteOpened(chosen);
  if (chosen === null || !chosen.startsWith(folders.saved + "/")) return chosen;
  return placeForLoading(await readSaved(chosen.slice(folders.saved.length + 1)));
}

// Save's dialog: the name typed, or null.
async function save(titleText, preset, patternText) {
  const saved = await savedLevels(parseFilter(patternText).test);
  return modal(titleText, "files save-level", (body, buttons, finish, dialogForm) => {
    const field = textField("FileName", preset, form.inputLimit);
    const saveButton = button("Save", "Save", () => {});
    saveButton.type = "submit";
    const accept = () => {
      if (field.value !== "") finish(field.value);
    };
    const update = () => {
      saveButton.disabled = field.value === "";
    };
    field.addEventListener("input", update);
    const choose = (then) => (path, name) => {
      field.value = name;
      then();
    };
    body.append(fileList("Saved in this browser", folders.saved, saved.names, choose(update),
                         choose(accept)));
    body.append(labelled("File name:", field));
    buttons.append(saveButton, button("Cancel", "Cancel", () => finish(null)));
    dialogForm.addEventListener("submit", (event) => {
      event.preventDefault();
      accept();
    });
    fileKeys(body.closest("dialog"));
    update();
    return () => {
      field.focus();
      field.select();
    };
  }, null, before);
}

// A level Save wrote at path: kept as its own record in this browser's storage, and offered
// as a download whether or not the storage kept it. replace says whether the player agreed to
// replace the level the storage held under the name. Gives 0 when kept, else 1 for a full
// storage, 2 for a storage that refuses the page, 3 for any other failure, and 4, saying and
// offering nothing, when another tab took the name (or changed the level replaced) since the
// storage was asked.
async function store(path, replace) {
  const name = path.slice(path.lastIndexOf("/") + 1);
  const bytes = files.read(path);
  files.remove(path);
  let failure = 0;
  try {
    if (!(await storage.write(name, bytes, replace))) return 4;
    say("Saved " + name + " in this browser.");
  } catch (error) {
    failure = { full: 1, refused: 2 }[storage.failureKind(error)] ?? 3;
    say("Not saved in this browser (" + storage.reason(error) + "): " + name +
        " is offered as a download.");
  }
  offerDownload(name, bytes);
  return failure;
}

export function createDialogs(parts) {
  ({ files, form, say, before } = parts);
  folders = form.folders;
  loadingPath = folders.upload + "/level.txt";
  return {
    open, save, store, stored: storage.stored, readSaved, placeForLoading, loadingPath,
    openedName: () => openedName, noteOpened,
  };
}
