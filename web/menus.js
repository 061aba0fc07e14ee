// The menus: the menu bar MainMenu1 and the editor's pop-up EditMenu built from the form's
// description with their pictures, opened and closed by the mouse and by their keys (the arrows
// move, Enter or Space chooses, Escape closes them and gives the focus back to the field). While
// a menu is open or the menu bar has the focus every key is the menus', as on the desktop; an
// item chosen goes to the game as choose(name).
import { keepInView } from "./layout.js";

// A tile as a menu picture, from the tile file's bytes: white is transparent, as on the
// desktop.
export async function tileImage(bytes) {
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
  return tile.toDataURL();
}

function menuItem(entry, pictures) {
  const item = document.createElement("div");
  item.className = "item";
  item.dataset.name = entry.name;
  item.setAttribute("role", "menuitem");
  item.tabIndex = -1;
  const picture = document.createElement("span");
  picture.className = "picture";
  if (entry.picture !== "") {
    const image = document.createElement("img");
    image.alt = "";
    image.src = pictures.get(entry.picture);
    picture.append(image);
  }
  const caption = document.createElement("span");
  caption.className = "caption";
  caption.textContent = entry.caption;
  item.append(picture, caption);
  return item;
}

function separator(entry) {
  const line = document.createElement("div");
  line.className = "separator";
  line.setAttribute("role", "separator");
  line.dataset.name = entry.name;
  return line;
}

function dropDown(className, name) {
  const menu = document.createElement("div");
  menu.className = className;
  menu.setAttribute("role", "menu");
  menu.dataset.name = name;
  return menu;
}

const items = (menu) => [...menu.querySelectorAll(":scope > [role=menuitem]")];
const subMenu = (item) => item.querySelector(":scope > .menu");

const menuBar = document.getElementById("MainMenu1");
const popup = document.getElementById("EditMenu");
// The picture, which has the focus when no menu has it; the menu bar's items, and the one that
// is its stop of the focus ring.
let field = null;
let tops = [];
let currentTop = null;

// Closes every menu: the menu bar's and the pop-up's, with each of their sub-menus, so that the
// pop-up opens next time with none of them open.
export function close() {
  for (const root of [menuBar, popup]) {
    for (const open of root.querySelectorAll(".open")) open.classList.remove("open");
  }
  popup.hidden = true;
}

export const anyOpen = () => !popup.hidden || menuBar.querySelector(".open") !== null;

function closeSiblings(item, menu) {
  for (const sibling of menu.querySelectorAll(":scope > .item.open")) {
    if (sibling !== item) sibling.classList.remove("open");
  }
}

// An item is pointed at when the pointer moves over it, not when a menu appears under a
// pointer at rest: a mouse resting where a sub-menu has just opened (by a tap or a key) would
// otherwise open the item under it, and the next sub-menu could come up under the finger
// before the tap's click arrives, which then chooses an item the player never saw.
function fill(menu, entries, choose, pictures) {
  for (const entry of entries) {
    if (entry.caption === "") {
      menu.append(separator(entry));
      continue;
    }
    const item = menuItem(entry, pictures);
    menu.append(item);
    if (entry.children.length === 0) {
      item.addEventListener("pointermove", () => closeSiblings(null, menu));
      item.addEventListener("click", (event) => {
        event.stopPropagation();
        close();
        choose(entry.name);
      });
      continue;
    }
    item.classList.add("has-sub");
    item.setAttribute("aria-haspopup", "menu");
    const sub = dropDown("menu sub", entry.name + "Menu");
    fill(sub, entry.children, choose, pictures);
    item.append(sub);
    const openSub = () => {
      closeSiblings(item, menu);
      item.classList.add("open");
      keepInView(sub);
    };
    item.addEventListener("pointermove", () => {
      if (!item.classList.contains("open")) openSub();
    });
    item.addEventListener("click", (event) => {
      if (event.target.closest(".item") === item) openSub();
    });
  }
}

function barItem(entry, choose, pictures) {
  const top = document.createElement("div");
  top.className = "top";
  top.dataset.name = entry.name;
  top.setAttribute("role", "menuitem");
  top.setAttribute("aria-haspopup", "menu");
  const caption = document.createElement("span");
  caption.className = "caption";
  caption.textContent = entry.caption;
  top.append(caption);
  const menu = dropDown("menu drop", entry.name + "Menu");
  fill(menu, entry.children, choose, pictures);
  top.append(menu);
  top.addEventListener("pointerdown", (event) => {
    if (event.target.closest(".menu")) return;
    event.stopPropagation();
    const wasOpen = top.classList.contains("open");
    close();
    if (!wasOpen) top.classList.add("open");
  });
  top.addEventListener("pointerenter", () => {
    const open = menuBar.querySelector(".top.open");
    if (open && open !== top) {
      close();
      top.classList.add("open");
    }
  });
  return top;
}

// The menu bar is one stop of the focus ring: the menu last opened or moved to has the focus
// when it is reached.
function rove(top) {
  for (const other of tops) other.tabIndex = other === top ? 0 : -1;
  currentTop = top;
}

// aria-expanded follows every opening and closing, by mouse or by key.
function followExpanded() {
  const expanded = () => {
    for (const opener of [...menuBar.querySelectorAll("[aria-haspopup]"),
                          ...popup.querySelectorAll("[aria-haspopup]")]) {
      opener.setAttribute("aria-expanded", String(opener.classList.contains("open")));
    }
  };
  expanded();
  const watch = new MutationObserver(expanded);
  for (const root of [menuBar, popup]) {
    watch.observe(root, { subtree: true, attributes: true, attributeFilter: ["class"] });
  }
}

// Builds the menus of the form's description; choose(name) is given each item chosen, pictures
// maps a tile's path to its picture, and the focus goes back to picture when a menu closes.
export function build(form, choose, pictures, picture) {
  field = picture;
  for (const entry of form.MainMenu1) menuBar.append(barItem(entry, choose, pictures));
  fill(popup, form.EditMenu, choose, pictures);
  for (const root of [menuBar, popup]) {
    root.addEventListener("pointerdown", (event) => event.stopPropagation());
  }
  tops = items(menuBar);
  rove(tops[0]);
  followExpanded();
}

// The editor's pop-up at a page point, kept inside the window.
export function showPopup(point) {
  close();
  popup.hidden = false;
  const width = popup.offsetWidth;
  const height = popup.offsetHeight;
  const { left, top } = point;
  popup.style.left = (left + width > window.innerWidth ? Math.max(0, left - width) : left) +
                     window.scrollX + "px";
  popup.style.top = (top + height > window.innerHeight ? Math.max(0, top - height) : top) +
                    window.scrollY + "px";
}

function toField() {
  close();
  field.focus({ preventScroll: true });
}

// The open menus from the outermost in: the drop-down of the open menu bar item or the
// pop-up, then each open sub-menu.
function openChain() {
  const chain = [];
  let menu = popup.hidden ? menuBar.querySelector(":scope > .open > .menu") : popup;
  while (menu) {
    chain.push(menu);
    menu = menu.querySelector(":scope > .open > .menu");
  }
  return chain;
}

// Moves the focus to an item, closing any sub-menu of its neighbours as the mouse does.
function focusItem(item) {
  for (const sibling of item.parentElement.querySelectorAll(":scope > .open")) {
    if (sibling !== item) sibling.classList.remove("open");
  }
  item.focus();
}

function openTop(top, last) {
  close();
  rove(top);
  top.classList.add("open");
  const list = items(subMenu(top));
  focusItem(last ? list[list.length - 1] : list[0]);
}

// A menu item with a sub-menu opens it (its click does), any other is chosen: the focus goes
// back to the field first, so that it is there when the box the command may show closes.
function activate(item) {
  if (subMenu(item)) {
    item.click();
    focusItem(items(subMenu(item))[0]);
  } else {
    field.focus({ preventScroll: true });
    item.click();
  }
}

const stepTop = (from, offset) => tops[(tops.indexOf(from) + offset + tops.length) % tops.length];

// Keys in the open menus, for the innermost one or the one whose item has the focus.
function menuKey(key, chain) {
  const focused = document.activeElement;
  let depth = chain.indexOf(focused.parentElement);
  if (depth < 0) depth = chain.length - 1;
  const menu = chain[depth];
  const list = items(menu);
  const at = list.indexOf(focused);
  const moves = {
    ArrowDown: () => focusItem(list[(at + 1) % list.length]),
    ArrowUp: () => focusItem(list[at < 0 ? list.length - 1 : (at - 1 + list.length) % list.length]),
    Home: () => focusItem(list[0]),
    End: () => focusItem(list[list.length - 1]),
    ArrowRight() {
      if (at >= 0 && subMenu(list[at])) {
        activate(list[at]);
      } else if (menuBar.contains(menu)) {
        // From a sub-menu as from its drop-down: on to the next menu of the bar.
        openTop(stepTop(currentTop, 1), false);
      }
    },
    ArrowLeft() {
      if (depth > 0) {
        const parent = menu.parentElement;
        parent.classList.remove("open");
        parent.focus();
      } else if (menuBar.contains(menu)) {
        openTop(stepTop(currentTop, -1), false);
      }
    },
    Enter: () => at >= 0 && activate(list[at]),
    " ": () => at >= 0 && activate(list[at]),
    Escape: toField,
  };
  moves[key]?.();
}

function barKey(key) {
  const at = document.activeElement;
  const moveTo = (top) => {
    rove(top);
    currentTop.focus();
  };
  const moves = {
    ArrowRight: () => moveTo(stepTop(at, 1)),
    ArrowLeft: () => moveTo(stepTop(at, -1)),
    Home: () => moveTo(tops[0]),
    End: () => moveTo(tops[tops.length - 1]),
    ArrowDown: () => openTop(at, false),
    Enter: () => openTop(at, false),
    " ": () => openTop(at, false),
    ArrowUp: () => openTop(at, true),
    Escape: toField,
  };
  moves[key]?.();
}

// A key while a menu is open or the menu bar has the focus: the menus' own, and true, so it
// goes no further (a browser shortcut is left to the browser); false for any other key.
export function key(event) {
  barStop();
  const chain = openChain();
  if (chain.length === 0 && !tops.includes(document.activeElement)) return false;
  const shortcut = event.ctrlKey || event.altKey || event.metaKey || /^F[0-9]+$/.test(event.key);
  if (shortcut) return true;
  event.preventDefault();
  if (chain.length > 0) {
    menuKey(event.key, chain);
  } else {
    barKey(event.key);
  }
  return true;
}

// The menu bar's stop of the focus ring: a menu opened by the mouse makes its top item the
// stop.
export function barStop() {
  const openTopItem = menuBar.querySelector(":scope > .open");
  if (openTopItem) rove(openTopItem);
  return currentTop;
}

export const built = () => tops.length > 0;
export const contains = (element) => menuBar.contains(element) || popup.contains(element);
export const inBar = (element) => menuBar.contains(element);
