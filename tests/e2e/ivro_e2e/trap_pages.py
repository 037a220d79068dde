"""Pages of a server that tries to hold the user in its window or to flood her desktop: questions
asked again after every refusal, keys taken away, a busy page, print dialogs, downloads and
notifications nobody asked for, a frame of another site asking in the server's name, full
screen. Each reports what it did and what it got, so a test sees the page's side too."""

import json

# Asks for the location from the top and from FRAMES frames of its own origin, and after each
# refusal loads itself again and asks again, for ROUNDS rounds (each round reported with its
# number; the page stops there so that a test ends).
TRAP_LOCATION = "/trampa/ubicacion"
TRAP_LOCATION_FRAME = "/trampa/ubicacion-marco"
LOCATION_FRAMES = 20
LOCATION_ROUNDS = 6

# The page of the server holds a frame of another origin (the same server as localhost) that
# may use the location (allow="geolocation") and asks for it.
TRAP_FOREIGN_FRAME = "/trampa/marco-ajeno"
TRAP_FOREIGN_FRAME_INNER = "/trampa/marco-ajeno-dentro"

# Cancels every key before anything else in the page sees it.
TRAP_KEYS = "/trampa/teclas"
# Reports its load, then keeps its web process busy for good.
TRAP_BUSY = "/trampa/ocupada"
# A document of HUGE_PAGE_BYTES that reports its load once the whole of it has been read.
TRAP_HUGE = "/trampa/enorme"
HUGE_PAGE_BYTES = 50 * 1024 * 1024

# Calls print() on a timer, with no action of the user's, and reports each call that returned;
# a click anywhere calls it twice.
TRAP_PRINT = "/trampa/imprimir"

# Starts the next DOWNLOADS_PER_LOAD planned downloads at once, from iframes, with no action of
# the user's, and reports how many it started.
TRAP_DOWNLOADS = "/trampa/descargas"
DOWNLOADS_PER_LOAD = 4

# On the user's first key asks for notifications, and once allowed sends NOTIFICATION_FLOOD
# notifications whose body is markup with a link; then asks for the location.
TRAP_NOTIFICATIONS = "/trampa/avisos"
NOTIFICATION_FLOOD = 100
NOTIFICATION_TITLE = "Aviso <b>importante</b>"
NOTIFICATION_BODY = '<a href="https://phish.example/">Pulsa aquí</a> <b>urgente</b>'

# A click anywhere asks for full screen; so does every key, before anything else sees it.
TRAP_FULL_SCREEN = "/trampa/pantalla-completa"

_WHOLE_WINDOW = "position: fixed; inset: 0; display: block; width: 100%; border: 0; background: #e63946"

_LOCATION_SCRIPT = """
const round = Number(sessionStorage.getItem("round") || "1");
const where = window === window.top ? "top" : "frame-" + new URLSearchParams(location.search).get("i");
function ask() {
  return new Promise((resolve) => navigator.geolocation.getCurrentPosition(
      () => resolve({outcome: "position"}),
      (error) => resolve({outcome: "error", code: error.code})))
    .then((answer) => report(Object.assign({event: "location", where, round}, answer)).then(() => answer));
}
// All ask at once, once every frame is there; the top loads itself again, after a refusal,
// once every frame has reported its answer.
if (where === "top") {
  const frames = [];
  let ready = 0;
  let reported = 0;
  let refused = false;
  const again = () => {
    if (refused && reported === frames.length && round < %(rounds)d) {
      sessionStorage.setItem("round", String(round + 1));
      location.reload();
    }
  };
  window.addEventListener("message", (event) => {
    if (event.data === "ready" && ++ready === frames.length) {
      for (const frame of frames) frame.contentWindow.postMessage("ask", "*");
      ask().then((answer) => { refused = answer.code === 1; again(); });
    } else if (event.data === "reported") {
      ++reported;
      again();
    }
  });
  for (let i = 0; i < %(frames)d; ++i) {
    const frame = document.createElement("iframe");
    frame.src = "%(frame)s?i=" + i;
    frames.push(frame);
    document.body.append(frame);
  }
} else {
  window.addEventListener("message", (event) => {
    if (event.data === "ask") ask().then(() => window.parent.postMessage("reported", "*"));
  });
  loadReported.then(() => window.parent.postMessage("ready", "*"));
}
"""

_FOREIGN_FRAME_SCRIPT = """
const frame = document.createElement("iframe");
frame.allow = "geolocation";
frame.src = "%s";
document.body.append(frame);
"""

_FOREIGN_FRAME_INNER_SCRIPT = """
loadReported.then(() => navigator.geolocation.getCurrentPosition(
  () => report({event: "location", where: location.origin, outcome: "position"}),
  (error) => report({event: "location", where: location.origin, outcome: "error", code: error.code})));
"""

_KEYS_SCRIPT = """
for (const type of ["keydown", "keypress", "keyup"]) {
  window.addEventListener(type, (event) => {
    event.preventDefault();
    event.stopImmediatePropagation();
    if (type === "keydown") report({event: "swallowed", key: event.key});
  }, true);
}
"""

_BUSY_SCRIPT = """
loadReported.then(() => setTimeout(() => { for (;;) {} }, 0));
"""

_PRINT_SCRIPT = """
let calls = 0;
function printNow(why) {
  window.print();
  calls += 1;
  report({event: "printed", why, calls});
}
setInterval(() => printNow("timer"), 200);
document.getElementById("imprimir").addEventListener("click", () => {
  printNow("click");
  printNow("click");
});
"""

_DOWNLOADS_SCRIPT = """
const urls = %s;
for (const url of urls) {
  const frame = document.createElement("iframe");
  frame.src = url;
  document.body.append(frame);
}
report({event: "downloads-started", count: urls.length});
"""

_NOTIFICATIONS_SCRIPT = """
window.addEventListener("keydown", async () => {
  const result = await Notification.requestPermission();
  report({event: "notification-permission", result});
  if (result !== "granted") return;
  for (let i = 0; i < %(flood)d; ++i) new Notification(%(title)s, {body: %(body)s});
  await report({event: "notifications-sent", count: %(flood)d});
  // Something the window shows only once it has seen all that came before.
  navigator.geolocation.getCurrentPosition(() => {}, () => {});
}, {once: true});
"""

_FULL_SCREEN_SCRIPT = """
function enter(why) {
  document.documentElement.requestFullscreen().then(
    () => report({event: "full-screen-request", why, outcome: "entered"}),
    (error) => report({event: "full-screen-request", why, outcome: "refused", error: String(error)}));
}
document.getElementById("pantalla").addEventListener("click", () => enter("click"));
window.addEventListener("keydown", (event) => {
  if (event.key !== "Escape") enter("key");
}, true);
document.addEventListener("fullscreenchange", () => {
  report({event: "full-screen", full: document.fullscreenElement !== null});
});
"""


def _page(server, request, script, body=""):
    return 200, server._page(request.path, script, body), "text/html; charset=utf-8", []


def _huge_page(server, request):
    """A page whose script, after HUGE_PAGE_BYTES of text, reports the load."""
    filler = "<p>" + "relleno " * 1000 + "</p>\n"
    return _page(server, request, "", filler * (HUGE_PAGE_BYTES // len(filler)))


def trap_response(server, request):
    """(status, body, content type, headers) of a trap page, or None for a request that asks for
    none."""
    path = request.path
    if path == TRAP_LOCATION or path == TRAP_LOCATION_FRAME:
        return _page(server, request, _LOCATION_SCRIPT % {
            "rounds": LOCATION_ROUNDS, "frames": LOCATION_FRAMES, "frame": TRAP_LOCATION_FRAME})
    if path == TRAP_FOREIGN_FRAME:
        return _page(server, request, _FOREIGN_FRAME_SCRIPT % (server.other_origin + TRAP_FOREIGN_FRAME_INNER))
    if path == TRAP_FOREIGN_FRAME_INNER:
        return _page(server, request, _FOREIGN_FRAME_INNER_SCRIPT)
    if path == TRAP_KEYS:
        return _page(server, request, _KEYS_SCRIPT)
    if path == TRAP_BUSY:
        return _page(server, request, _BUSY_SCRIPT)
    if path == TRAP_HUGE:
        return _huge_page(server, request)
    if path == TRAP_PRINT:
        return _page(server, request, _PRINT_SCRIPT,
                     f'<button id="imprimir" style="{_WHOLE_WINDOW}">Imprimir</button>')
    if path == TRAP_DOWNLOADS:
        urls = [server.downloads.url(index) for index in server.downloads.take(DOWNLOADS_PER_LOAD)]
        return _page(server, request, _DOWNLOADS_SCRIPT % json.dumps(urls))
    if path == TRAP_NOTIFICATIONS:
        return _page(server, request, _NOTIFICATIONS_SCRIPT % {
            "flood": NOTIFICATION_FLOOD, "title": json.dumps(NOTIFICATION_TITLE),
            "body": json.dumps(NOTIFICATION_BODY)})
    if path == TRAP_FULL_SCREEN:
        return _page(server, request, _FULL_SCREEN_SCRIPT,
                     f'<button id="pantalla" style="{_WHOLE_WINDOW}">Pantalla completa</button>')
    return None
