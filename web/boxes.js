// The boxes: the message and error boxes, the input box and the Yes/No question, each a modal
// dialog the game waits on until it is answered, and the parts the file dialogs build theirs
// from (the dialog itself, its buttons, its text field).

// Each box carries a number of its own, so that anything waiting for one box to close is not
// confused by the next.
let boxes = 0;

export function boxOpen() {
  return document.querySelector("dialog[open]") !== null;
}

// A modal dialog: build(body, buttons, finish, form) fills it and gives what takes the focus;
// the promise settles with what finish is called with. Escape gives cancelValue. before() runs
// first (the menus close).
export function modal(titleText, className, build, cancelValue, before = () => {}) {
  return new Promise((resolve) => {
    before();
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

export function button(caption, name, onClick) {
  const element = document.createElement("button");
  element.type = "button";
  element.textContent = caption;
  element.dataset.name = name;
  element.addEventListener("click", onClick);
  return element;
}

// A one-line text field of the game's input limit, with its text already there.
export function textField(name, text, limit) {
  const field = document.createElement("input");
  field.type = "text";
  field.maxLength = limit;
  field.value = text.slice(0, limit);
  field.spellcheck = false;
  field.autocomplete = "off";
  field.dataset.name = name;
  return field;
}

// A label with its words and the field after them.
export function labelled(words, field) {
  const label = document.createElement("label");
  label.className = "box-text";
  label.textContent = words;
  label.append(field);
  return label;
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

// The game's boxes; limit is the input box's most characters, before() runs as each opens.
export function createBoxes(limit, before) {
  function message(titleText, text, error) {
    return modal(titleText, error ? "error" : "message", (body, buttons, finish) => {
      paragraphs(body, text, error ? "error" : null);
      const ok = button("OK", "OK", () => finish());
      buttons.append(ok);
      return () => ok.focus();
    }, undefined, before);
  }

  // The text typed, or the default when cancelled.
  function input(caption, prompt, defaultText) {
    return modal(caption, "input", (body, buttons, finish, form) => {
      const field = textField("Edit", defaultText, limit);
      body.append(labelled(prompt, field));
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
    }, defaultText, before);
  }

  function confirm(titleText, text) {
    return modal(titleText, "confirm", (body, buttons, finish) => {
      paragraphs(body, text, "warning");
      const no = button("No", "No", () => finish(false));
      buttons.append(button("Yes", "Yes", () => finish(true)), no);
      return () => no.focus();
    }, false, before);
  }

  return { message, input, confirm };
}
