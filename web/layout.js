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

// The labels one above the other or side by side, in a block with the pad (when shown) under
// them or, with the labels one above the other, to their right.
function block(line, labelWidth, pad, across, padRight) {
  const labels = { across, width: (across ? 2 : 1) * labelWidth,
                   height: (across ? 1 : 2) * line };
  if (pad === 0) return { labels, padRight, width: labels.width, height: labels.height };
  if (padRight) {
    return { labels, padRight, width: labels.width + kGap + pad,
             height: Math.max(labels.height, pad) };
  }
  return { labels, padRight, width: Math.max(labels.width, pad),
           height: labels.height + kGap + pad };
}

// Every compact way to share a room of width x height between the picture, the labels and the
// pad, in the order they are preferred, each with the picture's largest scale in it (0 or
// less when it does not fit):
//   "under":  the block of labels and pad under the picture, the picture as wide as the room;
//   "beside": the block to the right of the picture;
//   "split":  the labels under the picture and the pad to the right of both, for a room too
//             short for the labels and the pad in one column and too narrow for them in a row.
function compactWays(width, height, line, labelWidth, pad) {
  const under = (across, padRight) => {
    const shape = block(line, labelWidth, pad, across, padRight);
    const fits = shape.width <= width - 2 * kGap;
    return { kind: "under", block: shape, scale: fits ? Math.min(
        width / form.M.width, (height - 2 * kGap - shape.height) / form.M.height) : 0 };
  };
  const beside = (across, padRight) => {
    const shape = block(line, labelWidth, pad, across, padRight);
    const fits = shape.height <= height - 2 * kGap;
    return { kind: "beside", block: shape, scale: fits ? Math.min(
        (width - 3 * kGap - shape.width) / form.M.width,
        (height - 2 * kGap) / form.M.height) : 0 };
  };
  const split = (across) => {
    const shape = block(line, labelWidth, 0, across, false);
    const column = width - 3 * kGap - pad;
    const fits = shape.width <= column && pad <= height - 2 * kGap;
    return { kind: "split", block: shape, scale: fits ? Math.min(
        column / form.M.width, (height - 3 * kGap - shape.height) / form.M.height) : 0 };
  };
  const ways = [under(true, false), under(false, false), beside(false, false),
                beside(true, false)];
  if (pad > 0) ways.push(under(false, true), beside(false, true), split(false), split(true));
  return ways;
}

// The labels of a block with its top left corner at (left, top), over a picture shownWidth
// wide: side by side, the score starts halfway along the picture when that is further.
function placeLabels(placed, labels, left, top, shownWidth) {
  placed.lives = { left, top };
  placed.score = labels.across
      ? { left: left + Math.max(labels.width / 2, shownWidth / 2), top }
      : { left, top: top + labels.height / 2 };
}

// The picture as large as the room left by the labels and the pad allows, in whichever of the
// compact ways gives it the largest scale (the first of equals).
function compactArrangement(width, height) {
  const labelSize = form.labelFont.pixels;
  const line = Math.ceil(labelSize * kLabelLine);
  const labelWidth = Math.ceil(labelSize * kLabelWidth);
  const pad = padShown ? padSide(kSmallestButton) : 0;
  let best = null;
  for (const way of compactWays(width, height, line, labelWidth, pad)) {
    way.scale = whole(Math.max(way.scale, 0));
    if (best === null || way.scale > best.scale) best = way;
  }
  const { kind, block: shape } = best;
  const scale = Math.max(best.scale, 0.1);
  const shownWidth = form.M.width * scale;
  const shownHeight = form.M.height * scale;
  const placed = { name: kind === "under" ? "portrait" : "landscape", scale, labelSize, width };
  if (kind === "under") {
    // The picture from edge to edge where the width is what limits it; the keys grow into
    // the room left under it, up to a thumb's size. Keys to the right of the labels keep to
    // the right-hand edge, the labels to the left-hand one.
    const left = (width - shownWidth) / 2;
    const top = shownHeight + kGap;
    const labelsLeft = shape.padRight ? kGap : Math.max(kGap, left);
    placed.picture = { left, top: 0 };
    placeLabels(placed, shape.labels, labelsLeft, top, shownWidth);
    placed.height = top + shape.height + kGap;
    if (padShown) {
      const across = shape.padRight ? width - 3 * kGap - shape.labels.width : width - 2 * kGap;
      const side = Math.min(padSide(kLargestButton), across, pad + height - placed.height);
      const button = Math.max(kSmallestButton, Math.floor((side - 2 * kPadGap) / 3));
      const grown = padSide(button);
      placed.pad = shape.padRight
          ? { left: width - kGap - grown, top, button }
          : { left: (width - grown) / 2, top: top + shape.labels.height + kGap, button };
      placed.height += grown - pad;
    }
  } else if (kind === "beside") {
    const sideLeft = kGap + shownWidth + kGap;
    placed.picture = { left: kGap, top: kGap };
    placeLabels(placed, shape.labels, sideLeft, kGap, shape.labels.width);
    placed.height = kGap + Math.max(shownHeight, shape.height) + kGap;
    if (padShown) {
      placed.pad = shape.padRight
          ? { left: width - kGap - pad, top: kGap, button: kSmallestButton }
          : { left: sideLeft, top: kGap + shape.labels.height + kGap, button: kSmallestButton };
    }
  } else {
    placed.picture = { left: kGap, top: kGap };
    placeLabels(placed, shape.labels, kGap, kGap + shownHeight + kGap, shape.labels.width);
    placed.height = kGap + Math.max(shownHeight + kGap + shape.height, pad) + kGap;
    placed.pad = { left: width - kGap - pad, top: kGap, button: kSmallestButton };
  }
  return placed;
}

// The arrangement for a room of width x height CSS pixels: the form's own unless the screen
// is portrait and the picture comes out larger in a compact way, or the pad needs a room the
// form does not have.
function arrange(width, height) {
  const desktop = formArrangement(width, height);
  const portrait = height > width;
  if (desktop && !portrait) return desktop;
  const compact = compactArrangement(width, height);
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
// changes: the window resized or turned, the header or the menu bar grown or shrunk. The first
// layout comes with the watcher's first report, before the page is next drawn: asked for here,
// the sizes it reads would make the browser lay out the whole page once more before the first
// box.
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
