// The page's side of the offline copy and its updates: registers the service worker (sw.js) as
// soon as the page opens, tells the worker which build this page runs, says on every load while
// a new build waits that it is ready, with "Update now", and reloads the page into the new build
// once it takes over, so that no page ever runs the files of two builds.

// The build this page runs, as the build wrote it into index.html.
function ownBuild() {
  const named = document.querySelector('meta[name="tovalen-build"]');
  return named ? named.content : "";
}

// Starts the offline copy for the page. status is the element for the page's messages, button
// the hidden "Update now" button, and problem(text) reports a problem of the start-up (the
// worker could not be registered) to the page, which decides what it shows.
export function start({ status, button, problem }) {
  if (!("serviceWorker" in navigator)) return;
  const container = navigator.serviceWorker;
  const build = ownBuild();
  let registration = null;

  function offerUpdate() {
    status.textContent = "A new version is ready.";
    button.hidden = false;
  }

  // A new build waits once it is installed; one that is refused (as during an upload) leaves
  // nothing to offer.
  function watch(worker) {
    if (worker === null) return;
    worker.addEventListener("statechange", () => {
      if (worker.state === "installed" && registration.waiting === worker &&
          registration.active !== null) {
        offerUpdate();
      }
    });
  }

  container.addEventListener("message", (event) => {
    const data = event.data ?? {};
    if (typeof data.askBuild === "string" && event.ports.length === 1) {
      event.ports[0].postMessage(build);
      if (data.askBuild !== build) offerUpdate();
    } else if (typeof data.running === "string" && data.running !== build) {
      location.reload();
    }
  });
  container.startMessages();

  button.addEventListener("click", () => {
    button.disabled = true;
    if (registration !== null && registration.waiting !== null) {
      registration.waiting.postMessage({ update: true });
    } else {
      location.reload();
    }
  });

  container.register("sw.js").then((registered) => {
    registration = registered;
    if (registration.waiting !== null) offerUpdate();
    watch(registration.installing);
    registration.addEventListener("updatefound", () => watch(registration.installing));
    // A build refused half-way is tried again whenever the player comes back to the page.
    const check = () => registration.update().catch(() => {});
    check();
    document.addEventListener("visibilitychange", () => {
      if (document.visibilityState === "visible") check();
    });
  }, (error) => {
    problem("The page will not open without a network: " + error);
  });
}
