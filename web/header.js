// The header's part of the play layer: Undo and Redo (enabled as the status allows), Hint, and
// the key counter ("Keys: 23") during a try in the game version. The editor has no try: there
// the group is hidden, and the header keeps its one line on a narrow screen. It renders the status
// (web/play.js) and gives the session's verbs; the hint's words and its marks on the field are
// the check panel's and the path layer's.
const number = (value) => value.toLocaleString("en-US");

// group: the element that holds them; buttons: {undo, redo, hint}; counter: the key counter's
// element; play: web/play.js.
export function createPlayHeader({ group, buttons, counter, play }) {
  function render(status) {
    const playing = status.mode === "playing";
    group.hidden = status.mode === "starting" || status.mode === "editing" ||
                   (status.mode === "watching" && status.replay?.ofEditor === true);
    buttons.undo.disabled = !status.can.undo;
    buttons.redo.disabled = !status.can.redo;
    buttons.hint.disabled = !status.can.hint;
    counter.hidden = !playing;
    counter.textContent = "Keys: " + number(status.keys);
    // The counter's title says when a win now would not be the level's.
    counter.title = status.counts ? "" : "A win now would not count: Restart begins a try.";
    counter.dataset.counts = String(status.counts);
  }
  // A button gives the focus back once pressed, so that the player's keys go to the game.
  for (const [name, verb] of [["undo", play.undo], ["redo", play.redo], ["hint", play.hint]]) {
    buttons[name].addEventListener("click", () => {
      buttons[name].blur();
      verb();
    });
  }
  play.subscribe(render);
}
