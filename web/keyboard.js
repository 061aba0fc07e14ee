// The page's controls from the keyboard alone. Tab moves the focus round the field, the menu bar
// and the page's other controls (the game never receives Tab: on the desktop the dialog
// navigation takes it); in the menus the arrows move, Enter or Space chooses and Escape closes
// them and gives the focus back to the field; in the file lists of the Load and Save dialogs the
// arrows move the selection and Enter opens. Every other key the field gets still goes to the
// game, as before.
"use strict";

/* exported TovalenKeyboard */
const TovalenKeyboard = (() => {
  const kFocusable = "a[href], button, input, select, textarea, [tabindex]";

  function visible(element) {
    return element.getClientRects().length > 0 && getComputedStyle(element).visibility !== "hidden";
  }

  // A browser shortcut (with Control, Alt or Meta, or a function key) is left to the browser.
  function shortcut(event) {
    return event.ctrlKey || event.altKey || event.metaKey || /^F[0-9]+$/.test(event.key);
  }

  // --- the file lists of the Load and Save dialogs --------------------------------------------

  // Arrows, Home and End move the selection over every file of the dialog's lists (choosing a
  // file is a click on it, as with the mouse), Space chooses the file that has the focus and
  // Enter opens it, as a double click does. Escape is the dialog's own: it cancels.
  function fileKey(event) {
    const option = event.target.closest && event.target.closest("dialog [role=option][data-file]");
    if (!option) return false;
    const options = [...option.closest("dialog").querySelectorAll("[role=option][data-file]")];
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
      return false;
    }
    return true;
  }

  // --- menus and the ring of focus -------------------------------------------------------------

  function attach({ field, menuBar, popup, closeMenus }) {
    const tops = [...menuBar.querySelectorAll(":scope > [role=menuitem]")];
    let currentTop = tops[0];

    // The menu bar is one stop of the ring: the menu last opened or moved to has the focus when
    // it is reached.
    function rove(top) {
      for (const other of tops) other.tabIndex = other === top ? 0 : -1;
      currentTop = top;
    }
    rove(currentTop);
    for (const item of menuBar.querySelectorAll(".menu [role=menuitem]")) item.tabIndex = -1;
    for (const item of popup.querySelectorAll("[role=menuitem]")) item.tabIndex = -1;

    // aria-expanded follows every opening and closing, by mouse or by key.
    const expanded = () => {
      for (const opener of document.querySelectorAll("#" + menuBar.id + " [aria-haspopup], #" +
                                                     popup.id + " [aria-haspopup]")) {
        opener.setAttribute("aria-expanded", String(opener.classList.contains("open")));
      }
    };
    expanded();
    const watch = new MutationObserver(expanded);
    for (const root of [menuBar, popup]) {
      watch.observe(root, { subtree: true, attributes: true, attributeFilter: ["class"] });
    }

    function toField() {
      closeMenus();
      field.focus({ preventScroll: true });
    }

    // The stops of the ring in Tab's order: the field, the menu bar, then every other control of
    // the page that can take the focus and is shown, in the page's order.
    function ring() {
      const stops = [field, currentTop];
      for (const element of document.querySelectorAll(kFocusable)) {
        if (element === field || menuBar.contains(element) || popup.contains(element)) continue;
        if (element.closest("dialog") || element.tabIndex < 0 || element.disabled) continue;
        if (visible(element)) stops.push(element);
      }
      return stops;
    }

    function tab(event) {
      if (!visible(field)) return false;
      const stops = ring();
      const focused = document.activeElement;
      let at = stops.indexOf(focused);
      if (menuBar.contains(focused)) at = 1;
      if (at < 0) at = 0;
      closeMenus();
      stops[(at + (event.shiftKey ? stops.length - 1 : 1)) % stops.length].focus();
      return true;
    }

    // The open menus from the outermost in: the drop-down of the open menu bar item or the
    // pop-up, then each open sub-menu.
    function openMenus() {
      const chain = [];
      let menu = popup.hidden ? menuBar.querySelector(":scope > .open > .menu") : popup;
      while (menu) {
        chain.push(menu);
        menu = menu.querySelector(":scope > .open > .menu");
      }
      return chain;
    }

    function items(menu) {
      return [...menu.querySelectorAll(":scope > [role=menuitem]")];
    }

    // Moves the focus to an item, closing any sub-menu of its neighbours as the mouse does.
    function focusItem(item) {
      for (const sibling of item.parentElement.querySelectorAll(":scope > .open")) {
        if (sibling !== item) sibling.classList.remove("open");
      }
      item.focus();
    }

    function openTop(top, last) {
      closeMenus();
      rove(top);
      top.classList.add("open");
      const list = items(top.querySelector(":scope > .menu"));
      focusItem(last ? list[list.length - 1] : list[0]);
    }

    // A menu item with a sub-menu opens it (its click does), any other is chosen: the focus goes
    // back to the field first, so that it is there when the box the command may show closes.
    function activate(item) {
      if (item.querySelector(":scope > .menu")) {
        item.click();
        focusItem(items(item.querySelector(":scope > .menu"))[0]);
      } else {
        field.focus({ preventScroll: true });
        item.click();
      }
    }

    // Keys in the open menus, for the innermost one or the one whose item has the focus.
    function menuKey(event, chain) {
      const focused = document.activeElement;
      let depth = chain.indexOf(focused.parentElement);
      if (depth < 0) depth = chain.length - 1;
      const menu = chain[depth];
      const list = items(menu);
      const at = list.indexOf(focused);
      const step = (offset) => tops[(tops.indexOf(currentTop) + offset + tops.length) % tops.length];
      switch (event.key) {
        case "ArrowDown":
          focusItem(list[(at + 1) % list.length]);
          break;
        case "ArrowUp":
          focusItem(list[at < 0 ? list.length - 1 : (at - 1 + list.length) % list.length]);
          break;
        case "Home":
          focusItem(list[0]);
          break;
        case "End":
          focusItem(list[list.length - 1]);
          break;
        case "ArrowRight":
          if (at >= 0 && list[at].querySelector(":scope > .menu")) {
            activate(list[at]);
          } else if (menuBar.contains(menu)) {
            // From a sub-menu as from its drop-down: on to the next menu of the bar.
            openTop(step(1), false);
          }
          break;
        case "ArrowLeft":
          if (depth > 0) {
            const parent = menu.parentElement;
            parent.classList.remove("open");
            parent.focus();
          } else if (menuBar.contains(menu)) {
            openTop(step(-1), false);
          }
          break;
        case "Enter":
        case " ":
          if (at >= 0) activate(list[at]);
          break;
        case "Escape":
          toField();
          break;
        default:
          break;
      }
    }

    function barKey(event) {
      const at = tops.indexOf(document.activeElement);
      const step = (offset) => tops[(at + offset + tops.length) % tops.length];
      switch (event.key) {
        case "ArrowRight":
          rove(step(1));
          currentTop.focus();
          break;
        case "ArrowLeft":
          rove(step(-1));
          currentTop.focus();
          break;
        case "Home":
          rove(tops[0]);
          currentTop.focus();
          break;
        case "End":
          rove(tops[tops.length - 1]);
          currentTop.focus();
          break;
        case "ArrowDown":
        case "Enter":
        case " ":
          openTop(tops[at], false);
          break;
        case "ArrowUp":
          openTop(tops[at], true);
          break;
        case "Escape":
          toField();
          break;
        default:
          break;
      }
    }

    // Ahead of the page's own key handler: while a menu is open or the menu bar has the focus,
    // every key is the menus' (none reaches the game, as on the desktop); Tab always moves the
    // focus unless a box is open, which keeps Tab among its own buttons.
    window.addEventListener("keydown", (event) => {
      if (document.querySelector("dialog[open]")) {
        // A key that closes the dialog must not reach the game's handler, which would then
        // find no box open.
        if (fileKey(event)) {
          event.preventDefault();
          event.stopPropagation();
        }
        return;
      }
      // A menu opened by the mouse makes its top item the menu bar's stop.
      const openTopItem = menuBar.querySelector(":scope > .open");
      if (openTopItem) rove(openTopItem);
      if (event.key === "Tab" && !event.ctrlKey && !event.altKey && !event.metaKey) {
        if (tab(event)) event.preventDefault();
        return;
      }
      const chain = openMenus();
      const inBar = tops.includes(document.activeElement);
      if (chain.length === 0 && !inBar) return;
      event.stopPropagation();
      if (shortcut(event)) return;
      event.preventDefault();
      if (chain.length > 0) {
        menuKey(event, chain);
      } else {
        barKey(event);
      }
    }, true);
  }

  return { attach };
})();
