// The page's side of the offline copy and its updates: hears the service worker (sw.js) from
// the moment the page opens, registers it once the page's start lets it, tells the worker which
// build this page runs, says on every load while
// a new build waits that it is ready, with "Update now", and reloads the page into the new build
// once it takes over, so that no page ever runs the files of two builds.

// The build this page runs, as the build wrote it into index.html.
function ownBuild() {
  const named = document.querySelector('meta[name="tovalen-build"]');
  return named ? named.content : "";
}

// Starts the offline copy for the page. status is the element for the page's messages, button
// the hidden "Update now" button, and problem(text) reports a problem of the start-up (the
// worker could not be registered) to the page, which decides what it shows. Gives register(),
// which registers the worker (once, however often it is called): on a first visit the worker
// fetches every file of the site, which the page's own start should not have to share the
// connections with.
export function start({ status, button, problem }) {
  if (!("serviceWorker" in navigator)) return { register() {} };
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

  let registering = false;
  const register = () => {
    if (registering) return;
    registering = true;
    container.register("sw.js").then(registered, (error) => {
      problem("The page will not open without a network: " + error);
    });
  };
  function registered(given) {
    registration = given;
    if (registration.waiting !== null) offerUpdate();
    watch(registration.installing);
    registration.addEventListener("updatefound", () => watch(registration.installing));
    // A build refused half-way is tried again whenever the player comes back to the page.
    const check = () => registration.update().catch(() => {});
    check();
    document.addEventListener("visibilitychange", () => {
      if (document.visibilityState === "visible") check();
    });
  }
  return { register };
}
