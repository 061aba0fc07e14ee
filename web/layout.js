// The window's layout on the page: the form's own arrangement scaled to fit, or, where that
// would leave the picture small (a narrow portrait screen) or leave no room for the touch pad,
// the picture as large as the screen allows with the labels and the pad beside it (landscape)
// or under it (portrait). Every position comes from the form description; the results are CSS
// custom properties on the root element, which style.css places the window's parts by.
// Space kept around the picture and between the parts in the compact arrangements, and the
// pad's button side: at least 44 CSS pixels, the smallest comfortable touch target.
const kGap = 8;
const kSmallestButton = 44;
const kLargestButton = 64;
const kPadGap = 6;
// In the compact arrangements the labels stand beside each other or one above the other at
// the form's label size, with this much room for each of them (in label heights).
const kLabelWidth = 7;
const kLabelLine = 1.4;

let form = null;
let padShown = false;

function quoted(families) {
  return families.map((family) => JSON.stringify(family)).join(", ");
}

// Whole multiples of the form's pixels where there is room, any smaller scale where not.
function whole(scale) {
  return scale >= 1 ? Math.floor(scale) : scale;
}

function padSide(button) {
  return 3 * button + 2 * kPadGap;
}

// The desktop's arrangement at the largest scale that fits, with the pad (when shown) in the
// free area under the labels; null when the pad does not fit there.
function formArrangement(width, height) {
  const scale = whole(Math.min(width / form.width, height / form.height));
  const placed = {
    name: "form",
    scale,
    width: form.width * scale,
    height: form.height * scale,
    picture: { left: form.M.left * scale, top: form.M.top * scale },
    lives: { left: form.Lives.left * scale, top: form.Lives.top * scale },
    score: { left: form.ScoreL.left * scale, top: form.ScoreL.top * scale },
    labelSize: form.labelFont.pixels * scale,
  };
  if (!padShown) return placed;
  const padLeft = placed.lives.left;
  const padTop = Math.max(placed.lives.top, placed.score.top) + 2 * placed.labelSize;
  const button = Math.min(kLargestButton, Math.floor(
      (Math.min(placed.width - padLeft, placed.height - padTop) - 2 * kPadGap) / 3));
  if (button < kSmallestButton) return null;
  placed.pad = { left: padLeft, top: padTop, button };
  return placed;
}

// The picture as large as the room left by the labels and the pad allows: the labels and
// the pad under it when beneath is true, beside it otherwise.
function compactArrangement(width, height, beneath) {
  const labelSize = form.labelFont.pixels;
  const line = Math.ceil(labelSize * kLabelLine);
  const labelsWidth = Math.ceil(labelSize * kLabelWidth);
  const button = kSmallestButton;
  const pad = padShown ? padSide(button) : 0;
  const picture = { width: form.M.width, height: form.M.height };
  let scale;
  if (beneath) {
    const under = line + (padShown ? kGap + pad : 0);
    scale = Math.min((width - 2 * kGap) / picture.width,
                     (height - 3 * kGap - under) / picture.height);
  } else {
    const side = Math.max(labelsWidth, pad);
    scale = Math.min((width - 3 * kGap - side) / picture.width,
                     (height - 2 * kGap) / picture.height);
  }
  scale = whole(Math.max(scale, 0.1));
  const shownWidth = picture.width * scale;
  const shownHeight = picture.height * scale;
  const placed = { name: beneath ? "portrait" : "landscape", scale, labelSize, width };
  if (beneath) {
    const left = Math.max(kGap, (width - shownWidth) / 2);
    const labelsTop = kGap + shownHeight + kGap;
    placed.picture = { left, top: kGap };
    placed.lives = { left, top: labelsTop };
    placed.score = { left: left + Math.max(labelsWidth, shownWidth / 2), top: labelsTop };
    placed.height = labelsTop + line + kGap;
    if (padShown) {
      // The keys grow into the room left under the labels, up to a thumb's size.
      const room = height - placed.height - kGap;
      const grown = Math.max(button, Math.min(kLargestButton,
                                              Math.floor((room - 2 * kPadGap) / 3)));
      placed.pad = { left: (width - padSide(grown)) / 2, top: placed.height, button: grown };
      placed.height += padSide(grown) + kGap;
    }
  } else {
    const sideLeft = kGap + shownWidth + kGap;
    placed.picture = { left: kGap, top: kGap };
    placed.lives = { left: sideLeft, top: kGap };
    placed.score = { left: sideLeft, top: kGap + line };
    placed.height = kGap + Math.max(shownHeight, 2 * line + (padShown ? kGap + pad : 0)) + kGap;
    if (padShown) placed.pad = { left: sideLeft, top: kGap + 2 * line + kGap, button };
  }
  return placed;
}

// The arrangement for a room of width x height CSS pixels: the form's own unless the screen
// is portrait and the picture comes out larger with the labels under it, or the pad needs a
// room the form does not have.
function arrange(width, height) {
  const desktop = formArrangement(width, height);
  const portrait = height > width;
  if (desktop && !portrait) return desktop;
  const compact = compactArrangement(width, height, portrait);
  return desktop && desktop.scale >= compact.scale ? desktop : compact;
}

function px(value) {
  return value + "px";
}

function fit() {
  if (form === null) return;
  const header = document.getElementById("PageHeader").offsetHeight +
                 (document.getElementById("CheckPanel")?.offsetHeight ?? 0);
  const bar = document.getElementById("MainMenu1").offsetHeight;
  const width = document.documentElement.clientWidth;
  const placed = arrange(width, window.innerHeight - header - bar);
  const root = document.documentElement.style;
  const set = (name, value) => root.setProperty("--" + name, value);
  set("client-width", px(placed.width));
  set("client-height", px(placed.height));
  set("picture-left", px(placed.picture.left));
  set("picture-top", px(placed.picture.top));
  set("picture-width", px(form.M.width * placed.scale));
  set("picture-height", px(form.M.height * placed.scale));
  set("lives-left", px(placed.lives.left));
  set("lives-top", px(placed.lives.top));
  set("score-left", px(placed.score.left));
  set("score-top", px(placed.score.top));
  set("label-size", px(placed.labelSize));
  if (placed.pad) {
    set("pad-left", px(placed.pad.left));
    set("pad-top", px(placed.pad.top));
    set("pad-button", px(placed.pad.button));
    set("pad-gap", px(kPadGap));
  }
  document.body.dataset.layout = placed.name;
  // Whole multiples keep each picture pixel a sharp square block; below 1x it is smoothed.
  document.body.dataset.wholePixels = String(placed.scale >= 1);
}

// Starts laying out the window from the form description, and again whenever the room
// changes: the window resized or turned, the header or the menu bar grown or shrunk.
export function start(description) {
  form = description;
  const root = document.documentElement.style;
  root.setProperty("--form-font", quoted(form.font.families));
  root.setProperty("--form-font-size", form.font.points + "pt");
  root.setProperty("--label-font", quoted(form.labelFont.families));
  root.setProperty("--label-weight", form.labelFont.bold ? "bold" : "normal");
  window.addEventListener("resize", fit);
  const watcher = new ResizeObserver(fit);
  watcher.observe(document.getElementById("PageHeader"));
  const panel = document.getElementById("CheckPanel");
  if (panel) watcher.observe(panel);
  watcher.observe(document.getElementById("MainMenu1"));
  fit();
}

// Shows or hides the room for the touch pad.
export function showPad(shown) {
  padShown = shown;
  fit();
}

// A sub-menu just opened: moved to the other side of its item, and up, when it would leave
// the window.
export function keepInView(menu) {
  menu.classList.remove("flip");
  menu.style.removeProperty("margin-top");
  const box = menu.getBoundingClientRect();
  if (box.right > document.documentElement.clientWidth) menu.classList.add("flip");
  const over = box.bottom - window.innerHeight;
  if (over > 0) menu.style.marginTop = px(-Math.min(over, box.top));
}
