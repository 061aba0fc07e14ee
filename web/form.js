// The form on the page: the picture M showing the game's pixels unchanged, the labels Lives and
// ScoreL, the header's version and status line, and the page shown once the game has ended.
const element = (id) => document.getElementById(id);

// The version chosen at start, in the header and in the page's title; "Watching" instead while
// a replay plays, whichever version it plays in.
function showVersion(version, watching = false) {
  const name = watching ? "Watching" : { 1: "Game", 2: "Level editor" }[version];
  if (name === undefined) return;
  element("PageVersion").textContent = name;
  document.title = "Tovalen \u2013 " + name;
}

// The game took the keyboard's focus: nothing of the page keeps it.
function focus() {
  if (document.activeElement && document.activeElement !== document.body) {
    document.activeElement.blur();
  }
}

function showEnded() {
  element("MainScr").hidden = true;
  element("CopyLink").disabled = true;
  element("Ended").hidden = false;
  element("StartAgain").focus();
}

export function createForm(form) {
  const canvas = element("M");
  // The canvas's drawing context, and with it the canvas's memory, is made with the first
  // picture, which covers it whole: until then the canvas has none and shows the style's white
  // background, as the game's M is white before it is drawn. Made at once and filled white, it
  // held back the first box, and the first frame after the box then copied its 2 MB of white.
  let context = null;
  const status = element("PageStatus");
  canvas.width = form.M.width;
  canvas.height = form.M.height;

  function label(id, text) {
    element(id).textContent = text;
  }
  label("Lives", form.Lives.caption);
  label("ScoreL", form.ScoreL.caption);

  return {
    canvas,
    label,
    // The game's picture as R, G, B, A bytes; only the rectangle given changed.
    present(rgba, width, height, left, top, changedWidth, changedHeight) {
      context ??= canvas.getContext("2d", { alpha: false });
      context.putImageData(new ImageData(rgba, width, height), 0, 0, left, top, changedWidth,
                           changedHeight);
      if (!document.body.dataset.firstPicture) {
        document.body.dataset.firstPicture = String(Math.round(performance.now()));
      }
    },
    // A picture coordinate for a point of the page: whole picture pixels, so that a fraction of
    // a pixel left of or above the picture is already outside.
    pictureAt(clientX, clientY) {
      const box = canvas.getBoundingClientRect();
      return {
        x: Math.floor(((clientX - box.left) * canvas.width) / box.width),
        y: Math.floor(((clientY - box.top) * canvas.height) / box.height),
      };
    },
    // The page point of a picture coordinate.
    pagePoint(x, y) {
      const box = canvas.getBoundingClientRect();
      return { left: box.left + (x * box.width) / canvas.width,
               top: box.top + (y * box.height) / canvas.height };
    },
    say(text) {
      status.textContent = text;
    },
    showVersion,
    focus,
    showEnded,
  };
}
