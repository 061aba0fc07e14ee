// The path layer: an SVG laid over the game's picture, never drawing into it, that shows the
// paths of wins (a check's shortest and safest, a hint's, a link's), the hint's next key and the
// cells the checker's problems are about. It takes the picture's own place and size from the
// same layout values (style.css places both by web/layout.js's properties) and draws in the
// picture's own pixels (its view box is the form's picture), so it follows the picture's
// scaling exactly at any size; it takes no pointer, so every click and touch reaches the
// picture. The page's switch ("Hide path" / "Show path") hides it and shows it again, and the
// choice holds for as long as the page is open.
//
// Each part of the page that draws here owns a drawing of its own, by name (the check panel's
// "report", the hints' "hint"); set(name, drawing) replaces that one alone:
//   drawing = {paths: [{steps, kind}], next: {from, to, name} | null, cells: [[x, y], ...]}
// steps being a path's [x, y, dir] (play::PathStep), kind "shortest", "safest", "hint" or
// "link"; next the hint's next key, from one step to the next, name what the key is called;
// cells those a problem is about. A cell is 1..columns by 1..rows; a cell outside the field
// is not drawn.
const kSvg = "http://www.w3.org/2000/svg";

function svgElement(name, attributes = {}) {
  const made = document.createElementNS(kSvg, name);
  for (const [key, value] of Object.entries(attributes)) made.setAttribute(key, String(value));
  return made;
}

// form: the form's description (its picture M with the side of a cell); client: the element the
// picture stands in; toggle: the switch's button.
export function createOverlay({ form, client, toggle }) {
  const cell = form.M.cell;
  const columns = form.M.width / cell;
  const rows = form.M.height / cell;
  const layer = svgElement("svg", {
    id: "PathLayer", class: "path-layer", viewBox: `0 0 ${form.M.width} ${form.M.height}`,
    preserveAspectRatio: "none", "aria-hidden": "true", focusable: "false",
  });
  client.append(layer);
  const drawings = new Map();
  let shown = true;

  const inside = ([x, y]) => x >= 1 && x <= columns && y >= 1 && y <= rows;
  const centre = ([x, y]) => [(x - 0.5) * cell, (y - 0.5) * cell];

  // A path as lines through its cells' centres, broken where it leaves the field, a dot where it
  // starts and a ring where it ends.
  function drawPath(group, { steps, kind }) {
    const kept = steps.filter(inside);
    if (kept.length === 0) return;
    let run = [];
    const flush = () => {
      if (run.length > 1) {
        group.append(svgElement("polyline", {
          class: "path " + kind, points: run.map((step) => centre(step).join(",")).join(" "),
        }));
      }
      run = [];
    };
    for (const step of steps) {
      if (inside(step)) run.push(step);
      else flush();
    }
    flush();
    const [startX, startY] = centre(kept[0]);
    const [endX, endY] = centre(kept.at(-1));
    group.append(svgElement("circle", { class: "start " + kind, cx: startX, cy: startY,
                                        r: cell * 0.25 }));
    group.append(svgElement("circle", { class: "end " + kind, cx: endX, cy: endY,
                                        r: cell * 0.4 }));
  }

  // The next key: an arrow to the cell it moves the ship to, or, for a key that leaves the ship
  // where it is (it turns, or fires), a ring on the ship's cell; with the key's name beside it.
  function drawNext(group, { from, to, name }) {
    if (!inside(from)) return;
    const [fromX, fromY] = centre(from);
    const mark = svgElement("g", { class: "next" });
    if (inside(to) && (to[0] !== from[0] || to[1] !== from[1])) {
      const [toX, toY] = centre(to);
      const angle = Math.atan2(toY - fromY, toX - fromX);
      const head = cell * 0.45;
      const point = (turn) => [toX - head * Math.cos(angle + turn),
                               toY - head * Math.sin(angle + turn)].join(",");
      mark.append(svgElement("line", { x1: fromX, y1: fromY, x2: toX, y2: toY }));
      mark.append(svgElement("polygon", {
        points: [`${toX},${toY}`, point(0.5), point(-0.5)].join(" "),
      }));
    } else {
      mark.append(svgElement("circle", { cx: fromX, cy: fromY, r: cell * 0.6 }));
    }
    const label = svgElement("text", { x: fromX + cell * 0.7, y: fromY - cell * 0.7 });
    label.textContent = name;
    mark.append(label);
    group.append(mark);
  }

  function drawCells(group, cells) {
    for (const spot of cells.filter(inside)) {
      group.append(svgElement("rect", {
        class: "problem", x: (spot[0] - 1) * cell, y: (spot[1] - 1) * cell, width: cell,
        height: cell,
      }));
    }
  }

  function draw() {
    layer.replaceChildren();
    for (const [name, drawing] of drawings) {
      const group = svgElement("g", { "data-drawing": name });
      for (const path of drawing.paths ?? []) drawPath(group, path);
      drawCells(group, drawing.cells ?? []);
      if (drawing.next) drawNext(group, drawing.next);
      layer.append(group);
    }
    const anything = layer.querySelector("polyline, circle, rect, line") !== null;
    layer.style.display = shown && anything ? "" : "none";
    toggle.hidden = !anything;
    toggle.textContent = shown ? "Hide path" : "Show path";
  }

  toggle.addEventListener("click", () => {
    toggle.blur();
    shown = !shown;
    draw();
  });
  draw();

  return {
    // Replaces the drawing of that name; null takes it away. The same drawing again (as every
    // status after a turn brings) leaves the layer as it is.
    set(name, drawing) {
      const before = drawings.has(name) ? JSON.stringify(drawings.get(name)) : "null";
      if (JSON.stringify(drawing) === before) return;
      if (drawing === null) drawings.delete(name);
      else drawings.set(name, drawing);
      draw();
    },
    // Whether the layer shows (the switch's choice).
    shown: () => shown,
  };
}
