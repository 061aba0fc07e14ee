// Starts the offline copy and its updates (updates.js) with the page's status line, its
// "Update now" button and its report of start-up problems.
import { start } from "./updates.js";

start({
  status: document.getElementById("PageStatus"),
  button: document.getElementById("UpdateNow"),
  problem: window.tovalenPage.problem,
});
