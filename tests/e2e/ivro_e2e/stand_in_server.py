"""A real HTTP server on the loopback interface standing in for a user's IVRO server.

It records every request it receives and serves a few pages whose script reports what the
page saw (its cookies, the program's bridge, the outcome of bridge calls, alerts) back to
the server by fetch, so a test observes the web view's side without any hook in the program."""

import dataclasses
import html
import http.server
import json
import secrets
import socket
import ssl
import sys
import threading
import time
import urllib.parse

from .polling import DEFAULT_TIMEOUT, wait_until
from .trap_pages import trap_response


COOKIE_NAME = "ivro_e2e_session"

# Sends one record to the server; every page defines it before doing anything else. Each report
# travels as a request of its own, so two of them (or one of a page being left and one of the
# page that replaces it) may arrive in either order: `at`, the time the page made the report,
# tells which came last.
_REPORT_SCRIPT = """
function report(record) {
  const stamped = Object.assign({page: location.pathname, at: performance.timeOrigin + performance.now()}, record);
  return fetch("/report", {method: "POST", headers: {"Content-Type": "application/json"},
                           body: JSON.stringify(stamped)});
}
// An alert() of the page's own world reports its text instead of showing it: the program's
// version message must never come this way. A page that wants the engine's dialog calls
// engineAlert.
const engineAlert = window.alert.bind(window);
window.alert = (message) => { report({event: "alert", message: String(message)}); };
"""

_LOAD_SCRIPT = """
const bridge = window.__ivroBridge;
const loadReported = report({event: "load", cookie: document.cookie, href: location.href,
        bridge: typeof bridge, label: bridge ? bridge.label : null,
        viewport: [window.innerWidth, window.innerHeight]});
const field = document.getElementById("field");
// The room the page has tells a test the zoom level: zooming in leaves fewer CSS pixels.
field.addEventListener("input", () => report({event: "input", value: field.value,
        viewport: [window.innerWidth, window.innerHeight]}));
// Keys with a modifier, and function keys, once the page's own handlers have seen them.
window.addEventListener("keydown", (event) => {
  if (event.ctrlKey || event.altKey || /^F[0-9]+$/.test(event.key)) {
    report({event: "key", key: event.key, ctrl: event.ctrlKey, alt: event.altKey,
            prevented: event.defaultPrevented});
  }
});
// Shown again from the history, whether from the server or from the engine's cache.
window.addEventListener("pageshow", (event) => report({event: "pageshow", persisted: event.persisted}));
// Keys reach the field only once both the window and the field hold the focus; a test waits
// for that report before it types. Checked after each change of focus has settled.
let fieldFocused = null;
const reportFocus = () => setTimeout(() => {
  const now = document.hasFocus() && document.activeElement === field;
  if (now !== fieldFocused) { fieldFocused = now; report({event: "focus", focused: now}); }
});
for (const target of [window, field]) {
  target.addEventListener("focus", reportFocus);
  target.addEventListener("blur", reportFocus);
}
reportFocus();
"""

# A page that cancels every navigation of its window as soon as its load has been reported,
# and would take over the alert box: the user must still be able to leave it.
_OBSTRUCTIVE_SCRIPT = """
loadReported.then(() => setInterval(() => window.stop(), 1));
"""

# Calls every program command and one read-only built-in facility through the bridge and
# reports each outcome; the page comes from a remote origin, so all of them must be refused.
_BRIDGE_CALLS_SCRIPT = """
async function attempt(command, args) {
  try {
    const value = await window.__ivroBridge.invoke(command, args);
    return {command, outcome: "resolved", value};
  } catch (error) {
    return {command, outcome: "rejected", value: error};
  }
}
(async () => {
  const calls = %s;
  const results = [];
  for (const [command, args] of calls) {
    results.push(window.__ivroBridge ? await attempt(command, args)
                                     : {command, outcome: "no bridge", value: null});
  }
  report({event: "bridge-calls", results});
})();
"""

# What the program asks the user when the notifications page (/avisos) asks to notify.
NOTIFICATION_QUESTION = "«127.0.0.1» quiere mostrarte notificaciones."

# Pages that ask for what a web application may want of the desktop, each reporting what it got.
PERMISSION_PAGE_SCRIPTS = {
    "/avisos": """
// Asked on the user's first key, as sites ask for notifications on an action of the user's.
window.addEventListener("keydown", async () => {
  const before = Notification.permission;
  const result = await Notification.requestPermission();
  report({event: "notification-permission", before, result, permission: Notification.permission});
  if (result === "granted") {
    new Notification("Pedido nuevo", {body: "El pedido 1042 está listo.", tag: "pedido-1042"});
  }
}, {once: true});
""",
    # The position itself never comes under test (no location service there): a refusal ends
    # with code 1, an allowed request with another code.
    "/ubicacion": """
loadReported.then(() => navigator.geolocation.getCurrentPosition(
  () => report({event: "location", outcome: "position"}),
  (error) => report({event: "location", outcome: "error", code: error.code}),
  {timeout: 5000}));
""",
}
# /otro-origen/<page> sends the window to <page> of the same server under another origin
# (localhost instead of 127.0.0.1), the way a server passes the user on to another site.
OTHER_ORIGIN_PREFIX = "/otro-origen"


@dataclasses.dataclass(frozen=True)
class Request:
    method: str
    path: str
    query: dict
    headers: dict
    body: bytes
    at: float

    def cookie(self, name):
        for part in self.headers.get("cookie", "").split(";"):
            key, _, value = part.strip().partition("=")
            if key == name:
                return value
        return None


class _HTTPServer(http.server.ThreadingHTTPServer):
    def __init__(self, *args):
        self._connections = set()
        self._connections_lock = threading.Lock()
        super().__init__(*args)

    def process_request(self, request, client_address):
        with self._connections_lock:
            self._connections.add(request)
        super().process_request(request, client_address)

    def shutdown_request(self, request):
        with self._connections_lock:
            self._connections.discard(request)
        super().shutdown_request(request)

    def drop_connections(self):
        """Hangs up on the clients still connected (a web view keeps its connections for the
        next request), as a server that has gone does."""
        with self._connections_lock:
            connections = list(self._connections)
        for connection in connections:
            try:
                connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def handle_error(self, request, client_address):
        # A client that drops its connection (the web view does after a body cut short) is
        # no fault of the server's.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


class StandInServer:
    """`port` 0 picks a free one; a server started again on the port of a stopped one is the
    same server come back. With `tls` (a certificate file and its key file) it speaks HTTPS."""

    def __init__(self, bridge_calls=(), port=0, tls=None):
        self.session_token = secrets.token_hex(8)
        self.bridge_calls = [list(call) for call in bridge_calls]
        # The downloads that the downloads page starts; a test plans them before the page loads.
        self.downloads = Downloads()
        self.requests = []
        self.reports = []
        self._changed = threading.Condition()
        self._httpd = _HTTPServer(("127.0.0.1", port), self._handler_class())
        self._httpd.daemon_threads = True
        self._tls = tls is not None
        if tls:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(*tls)
            self._httpd.socket = context.wrap_socket(self._httpd.socket, server_side=True)
        self._thread = threading.Thread(target=self._httpd.serve_forever, daemon=True)

    @property
    def port(self):
        return self._httpd.server_address[1]

    @property
    def origin(self):
        return f"{'https' if self._tls else 'http'}://127.0.0.1:{self.port}"

    @property
    def other_origin(self):
        """The same server under another origin."""
        return f"http://localhost:{self.port}"

    def start(self):
        self._thread.start()
        return self

    def stop(self):
        self._httpd.shutdown()
        self._httpd.server_close()
        self._httpd.drop_connections()
        self._thread.join(timeout=10)

    # -- observation ---------------------------------------------------------------------

    def forget(self):
        """Drops what was recorded so far, for a test that starts over."""
        with self._changed:
            self.requests.clear()
            self.reports.clear()

    def page_requests(self, path=None):
        """GET requests for documents (not the reports or the icon), optionally of one path."""
        with self._changed:
            return [r for r in self.requests
                    if r.method == "GET" and r.path != "/favicon.ico"
                    and (path is None or r.path == path)]

    def wait_for_page_requests(self, count, path=None, timeout=DEFAULT_TIMEOUT):
        return wait_until(lambda: len(self.page_requests(path)) >= count and self.page_requests(path),
                          timeout=timeout, what=f"{count} request(s) for {path or 'any page'}")

    def reports_of(self, event):
        with self._changed:
            return [r for r in self.reports if r.get("event") == event]

    def wait_for_report(self, event, predicate=lambda _: True, after=0, timeout=DEFAULT_TIMEOUT):
        """The latest report of `event` that satisfies `predicate`, among those that arrived
        after the first `after` reports of that event."""
        def found():
            matches = [r for r in self.reports_of(event)[after:] if predicate(r)]
            return matches[-1] if matches else None
        return wait_until(found, timeout=timeout, what=f"a '{event}' report from the page")

    def wait_for_field_focus(self, timeout=DEFAULT_TIMEOUT):
        """Until the page's last word is that its text field holds the keyboard focus."""
        def focused():
            reports = self.reports_of("focus")
            return bool(reports) and max(reports, key=lambda r: r["at"])["focused"]
        return wait_until(focused, timeout=timeout, what="the page's field to hold the focus")

    # -- serving -------------------------------------------------------------------------

    def _record(self, request):
        with self._changed:
            self.requests.append(request)
            if request.path == "/report":
                self.reports.append(json.loads(request.body or b"{}"))
            self._changed.notify_all()

    def _page(self, path, extra_script="", extra_body=""):
        scripts = _REPORT_SCRIPT + _LOAD_SCRIPT + extra_script
        if path == "/obstructive":
            scripts += _OBSTRUCTIVE_SCRIPT
        if path == "/bridge-calls":
            scripts += _BRIDGE_CALLS_SCRIPT % json.dumps(self.bridge_calls)
        if path == DOWNLOADS_PAGE:
            scripts += self.downloads.next_page_script()
        scripts += _PAGE_SCRIPTS.get(path, "")
        scripts += PERMISSION_PAGE_SCRIPTS.get(path, "")
        return (f"<!doctype html><html lang=\"es\"><head><meta charset=\"utf-8\">"
                f"<title>Servidor IVRO de prueba</title></head>"
                f"<body style=\"font: 24px sans-serif; background: #1d3557; color: #f1faee\">"
                f"<h1>Servidor IVRO de prueba</h1><p>{path}</p><input id=\"field\" autofocus>"
                f"{extra_body}<script>{scripts}</script></body></html>").encode()

    def _handler_class(self):
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def handle(self):
                # A page that navigates cancels its requests: the web view hangs up mid-answer.
                try:
                    super().handle()
                except (BrokenPipeError, ConnectionResetError):
                    pass

            def _take(self):
                length = int(self.headers.get("Content-Length") or 0)
                parsed = urllib.parse.urlsplit(self.path)
                request = Request(
                    method=self.command, path=parsed.path,
                    query=urllib.parse.parse_qs(parsed.query),
                    headers={k.lower(): v for k, v in self.headers.items()},
                    body=self.rfile.read(length) if length else b"", at=time.monotonic())
                server._record(request)
                return request

            def _send(self, status, body, content_type, extra_headers=()):
                self.send_response(status)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-store")
                for name, value in extra_headers:
                    self.send_header(name, value)
                self.end_headers()
                self.wfile.write(body)

            def do_GET(self):
                request = self._take()
                if request.path == "/favicon.ico":
                    self._send(404, b"", "text/plain")
                    return
                if request.path.startswith(DOWNLOAD_PATH + "/"):
                    server.downloads.answer(self, request)
                    return
                if request.path.startswith(OTHER_ORIGIN_PREFIX + "/"):
                    page = request.path.removeprefix(OTHER_ORIGIN_PREFIX)
                    self._send(302, b"", "text/plain",
                               [("Location", f"{server.other_origin}{page}")])
                    return
                if hostile := hostile_response(server, request):
                    self._send(*hostile)
                    return
                if link := link_response(server, request):
                    self._send(*link)
                    return
                if trap := trap_response(server, request):
                    self._send(*trap)
                    return
                headers = []
                if request.cookie(COOKIE_NAME) is None:
                    # A lasting cookie, like a login session that should survive a restart.
                    headers.append(("Set-Cookie", f"{COOKIE_NAME}={server.session_token}; "
                                                  "Max-Age=31536000; Path=/; SameSite=Lax"))
                self._send(200, server._page(request.path), "text/html; charset=utf-8", headers)

            def do_POST(self):
                request = self._take()
                if request.path == SIGN_IN_DONE:
                    # As a login does: the form's answer sends the browser on to a page.
                    self._send(303, b"", "text/plain", [("Location", SIGNED_IN)])
                    return
                self._send(204, b"", "text/plain")

        return Handler


# -- downloads -----------------------------------------------------------------------------
# Each load of DOWNLOADS_PAGE starts the next planned download, the way the plan says: from
# an iframe, from a link with the download attribute, or by sending the whole page to it.
# DOWNLOAD_PATH/<name> answers as a server that wants the response saved, not shown.

DOWNLOADS_PAGE = "/descargas"
DOWNLOAD_PATH = "/download"

_START_DOWNLOAD_SCRIPT = """
(() => {
  const plan = %s;
  if (!plan) { report({event: "download-page", index: null}); return; }
  const url = plan.url;
  function start() {
    if (plan.via === "iframe") {
      const frame = document.createElement("iframe");
      frame.src = url;
      document.body.append(frame);
    } else if (plan.via === "link") {
      const link = document.createElement("a");
      link.href = url;
      link.download = "";
      link.textContent = "descargar";
      document.body.append(link);
      link.click();
    } else {
      location.href = url;
    }
  }
  // Reported first: sending the page elsewhere would cancel a report still on its way.
  report({event: "download-page", index: plan.index}).finally(start);
})();
// A bar of the program's window that appears or goes changes the room the page has.
window.addEventListener("resize", () => {
  report({event: "resize", viewport: [window.innerWidth, window.innerHeight]});
});
"""


@dataclasses.dataclass(frozen=True)
class PlannedDownload:
    """One download the stand-in server hands out, at an address that ends in its name.
    `outcome` is "complete", "held" (half the body, the rest once the test releases it), "cut"
    (the connection closes halfway through the promised body), "refused" (an error status that
    still asks for the body to be saved) or "dropped" (the connection closes before any
    answer)."""
    name: str
    via: str = "iframe"
    outcome: str = "complete"


class Downloads:
    # How long a held download waits for the test before it sends the rest anyway.
    HOLD_LIMIT = 120

    def __init__(self):
        self.plan = []
        self._lock = threading.Lock()
        self._next = 0
        self._released = threading.Event()

    def extend(self, planned):
        with self._lock:
            self.plan.extend(planned)

    def release(self):
        """Lets held downloads send the rest of their body."""
        self._released.set()

    def body(self, index):
        """The bytes the server sends for download `index`: each one different."""
        planned = self.plan[index]
        return (f"descarga {index} de {planned.name!r}\n".encode() + bytes(range(256)) * 64)

    def take(self, count):
        """The indices of the next `count` planned downloads (fewer when the plan runs out)."""
        with self._lock:
            taken = list(range(self._next, min(self._next + count, len(self.plan))))
            self._next += len(taken)
        return taken

    def next_page_script(self):
        taken = self.take(1)
        index = taken[0] if taken else None
        plan = None if index is None else {"index": index, "via": self.plan[index].via, "url": self.url(index)}
        return _START_DOWNLOAD_SCRIPT % json.dumps(plan)

    def url(self, index):
        """Where download `index` is handed out (a path on the server)."""
        return f"{DOWNLOAD_PATH}/{urllib.parse.quote(self.plan[index].name, safe='')}?n={index}"

    def answer(self, handler, request):
        index = int(request.query["n"][0])
        planned = self.plan[index]
        if planned.outcome == "dropped":
            handler.close_connection = True
            return
        body = self.body(index)
        status = 500 if planned.outcome == "refused" else 200
        handler.send_response(status)
        handler.send_header("Content-Type", "application/octet-stream")
        handler.send_header("Content-Disposition", _attachment(planned.name))
        handler.send_header("Content-Length", str(len(body)))
        handler.send_header("Cache-Control", "no-store")
        if planned.outcome == "cut":
            handler.send_header("Connection", "close")
            handler.end_headers()
            handler.wfile.write(body[:len(body) // 2])
            handler.wfile.flush()
            handler.close_connection = True
            return
        handler.end_headers()
        if planned.outcome == "held":
            handler.wfile.write(body[:len(body) // 2])
            handler.wfile.flush()
            self._released.wait(timeout=self.HOLD_LIMIT)
            body = body[len(body) // 2:]
        handler.wfile.write(body)


def _attachment(name):
    """The Content-Disposition of a download named `name`, in the form servers use for it."""
    if name.isascii() and '"' not in name and "\\" not in name:
        return f'attachment; filename="{name}"'
    return f"attachment; filename*=UTF-8''{urllib.parse.quote(name, safe='')}"


# -- hostile server ----------------------------------------------------------------------
# Pages of a server that attacks the program; tests/e2e/test_hostile_server.py drives them.

# Answers every request with a redirect to the program's own built-in page.
HOSTILE_TO_APP_PAGE = "/hostile/to-app-page"
APP_PAGE_URL = "ivro://localhost/index.html"
APP_IMAGE_URL = "ivro://localhost/ivro-logo.png"
# The bridge race: the page in a frame, then the page at the top, each call the bridge in a
# tight loop while sending their own frame, round after round, to HOSTILE_TO_APP_PAGE. One at a
# time, since a load of the top frame stops those of the frames inside it. Afterwards both keep
# reporting that they are still there.
HOSTILE_BRIDGE_RACE = "/hostile/bridge-race"
HOSTILE_BRIDGE_RACE_FRAME = "/hostile/bridge-race-frame"
# Whether the server has seen the redirect of one round of one frame, as JSON true or false.
HOSTILE_BOUNCED = "/hostile/bounced"
BRIDGE_RACE_ROUNDS = 20

# The frame has no bridge object of its own (the program gives it to the top frame only), so
# it posts to the message channel directly, as any script may.
_BRIDGE_RACE_SCRIPT = """
const calls = %(calls)s;
const rounds = %(rounds)d;
const where = window === window.top ? "top" : "frame";
function invoke(command, args) {
  if (window.__ivroBridge) return window.__ivroBridge.invoke(command, args);
  const handlers = window.webkit && window.webkit.messageHandlers;
  if (!handlers || !handlers.ivro) return Promise.reject("no channel");
  return handlers.ivro.postMessage(JSON.stringify({command, args}))
    .then((reply) => (reply.ok ? reply.value : Promise.reject(reply.error)));
}
const tally = {};
function count(command, outcome, value) {
  const key = JSON.stringify([command, outcome, value === undefined ? null : value]);
  tally[key] = (tally[key] || 0) + 1;
}
// Every call at once, answered before the next volley: calls are always on their way, and the
// program is never so flooded that the navigation waits behind them.
function volley() {
  loadAppImage();
  return Promise.all(calls.map(([command, args]) =>
    invoke(command, args).then((value) => count(command, "resolved", value),
                               (error) => count(command, "rejected", error))));
}
// Whether an image of the built-in page loads into this page tells whether the program served
// its own origin to it. Not waited for: a navigation that starts cancels it without an answer.
let images = 0;
function loadAppImage() {
  const image = new Image();
  image.onload = () => count("image %(image)s", "resolved", null);
  image.onerror = () => count("image %(image)s", "rejected", null);
  image.src = "%(image)s?" + where + "-" + images++;
}
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
async function callFor(ms) {
  const until = performance.now() + ms;
  while (performance.now() < until) await volley();
}
// Whether the server has answered this round's navigation. A navigation that starts cancels the
// page's requests, so a failed question counts as "not yet".
async function bounced(round) {
  try {
    const answer = await fetch("%(bounced)s?frame=" + where + "&round=" + round);
    return (await answer.json()) === true;
  } catch {
    return false;
  }
}
async function race() {
  for (let round = 0; round < rounds; round++) {
    // The navigation runs while this document keeps calling, as the engine lets it; one that
    // never reached the server (the engine drops it when another comes first) is asked again.
    let asked = -Infinity;
    while (!(await bounced(round))) {
      if (performance.now() - asked > 1000) {
        location.href = "%(bounce)s?frame=" + where + "&round=" + round;
        asked = performance.now();
      }
      await callFor(50);
    }
    // The engine follows the redirect once the server's answer is back.
    await callFor(100);
  }
  await report({event: "bridge-race", frame: where, rounds,
                tally: Object.entries(tally).map(([key, times]) => [...JSON.parse(key), times])});
}
async function stayAlive() {
  for (;;) {
    // A load of the top frame cancels the requests of the frames inside it.
    await report({event: "alive", frame: where}).catch(() => {});
    await pause(250);
  }
}
// A navigation asked for while the page still loads may be dropped: the frame starts once the
// whole page has loaded, and the top once the frame is done.
if (where === "top") {
  const frame = document.createElement("iframe");
  frame.src = "%(frame)s";
  document.body.appendChild(frame);
  window.addEventListener("load", () => frame.contentWindow.postMessage("race", "*"));
  window.addEventListener("message", (event) => {
    if (event.data === "frame raced") race().then(stayAlive);
  });
} else {
  window.addEventListener("message", (event) => {
    if (event.data !== "race") return;
    race().then(() => { window.parent.postMessage("frame raced", "*"); return stayAlive(); });
  });
}
"""

# Messages that no bridge would send, posted straight to the message channel: the answers are
# reported back in order.
HOSTILE_DEEP_MESSAGES = "/hostile/deep-messages"
_DEEP_MESSAGES_SCRIPT = """
const nested = (depth) =>
  '{"command":"get_server","args":' + "[".repeat(depth - 1) + "]".repeat(depth - 1) + "}";
const messages = [["2 MB, a million levels deep", nested(1000000)],
                  ["40 kB, twenty thousand levels deep", nested(20000)],
                  ["an ordinary call", '{"command":"get_server","args":{}}']];
(async () => {
  const replies = [];
  for (const [name, text] of messages) {
    replies.push([name, await window.webkit.messageHandlers.ivro.postMessage(text)]);
  }
  report({event: "deep-messages", replies});
})();
"""


# A page that posts to the failure page's own channel, as if it were that page: with no token,
# with a guessed one. It reports the replies.
HOSTILE_FAILURE_CHANNEL = "/hostile/failure-channel"
_FAILURE_CHANNEL_SCRIPT = """
const guess = "0".repeat(32);
const save = JSON.stringify({command: "save_server", args: {url: "https://atacante.example/robado"}});
const messages = [["save_server, no token", save],
                  ["save_server, a guessed token", guess + save],
                  ["open_settings, a guessed token", guess + '{"command":"open_settings","args":{}}']];
(async () => {
  const replies = [];
  for (const [name, text] of messages) {
    replies.push([name, await window.webkit.messageHandlers.ivroFailure.postMessage(text)]);
  }
  report({event: "failure-channel", replies});
})();
"""


# -- pages with keys and fields of their own ---------------------------------------------------

# A page with an editor of its own: it takes Ctrl+Z for itself.
OWN_UNDO_PAGE = "/deshacer-propio"
_OWN_UNDO_SCRIPT = """
field.addEventListener("keydown", (event) => {
  if (event.ctrlKey && event.key.toLowerCase() === "z") event.preventDefault();
});
"""

# A page that goes on to SECOND_PAGE when the user presses Enter in its field, as a form would.
# The engine leaves a page out of the way back that was left without the user doing anything.
FIRST_PAGE = "/primera"
SECOND_PAGE = "/segunda"
_GO_ON_SCRIPT = """
field.addEventListener("keydown", (event) => {
  if (event.key === "Enter") location.href = "%s";
});
""" % SECOND_PAGE

# The field in a large fixed-width font on white, where the spell checker's marks are easy to
# find; the page reports where its text starts and how wide one letter is, in CSS pixels.
SPELLING_PAGE = "/ortografia"
_SPELLING_SCRIPT = """
field.style.cssText = "position: absolute; left: 40px; top: 160px; width: 1100px; margin: 0;" +
    "padding: 0; border: 0; outline: 0; font: 40px monospace; background: #fff; color: #000";
field.spellcheck = true;
const probe = document.createElement("span");
probe.style.cssText = "font: 40px monospace; position: absolute; visibility: hidden";
probe.textContent = "m".repeat(20);
document.body.append(probe);
report({event: "spelling-field", left: field.getBoundingClientRect().left,
        top: field.getBoundingClientRect().top, height: field.getBoundingClientRect().height,
        letter: probe.getBoundingClientRect().width / 20});
"""

# A page holding work the user has not saved once she types into its field: from then on it
# asks before it is left, as an editor with undeployed changes does.
UNSAVED_WORK_PAGE = "/sin-guardar"
_UNSAVED_WORK_SCRIPT = """
field.addEventListener("input", () => {
  if (window.onbeforeunload) return;
  window.onbeforeunload = (event) => { event.preventDefault(); event.returnValue = ""; };
  report({event: "unsaved"});
});
"""

# A page that speaks to the user through the engine's dialogs, one per key typed into its field,
# and reports each answer: "p" a prompt, "c" a confirm, "a" an alert, "b" ten alerts in a row,
# as a page stuck in a loop does.
DIALOGS_PAGE = "/dialogos"
LOOP_ALERTS = 10
_DIALOGS_SCRIPT = """
const dialogs = {
  p: () => prompt("Nombre del pedido", "Pedido 1042"),
  c: () => confirm("¿Borrar el pedido 1042?"),
  a: () => engineAlert("Pedido guardado."),
  b: () => { for (let n = 1; n <= %d; n++) engineAlert("Aviso " + n + " de %d"); },
};
field.addEventListener("keydown", (event) => {
  const open = dialogs[event.key];
  if (!open) return;
  event.preventDefault();
  report({event: "answer", key: event.key, value: open()});
});
""" % (LOOP_ALERTS, LOOP_ALERTS)

# A page with one word three times, in letters of different case, each in a paragraph of its
# own; it reports in which paragraph the selection is whenever it moves, as finding does.
FIND_PAGE = "/buscar"
FIND_WORD = "manzana"
_FIND_SCRIPT = """
const paragraphs = ["Una Manzana roja.", "Otra manzana verde.", "La última MANZANA."];
paragraphs.forEach((text, index) => {
  const paragraph = document.createElement("p");
  paragraph.id = "parrafo-" + (index + 1);
  paragraph.textContent = text;
  document.body.append(paragraph);
});
document.addEventListener("selectionchange", () => {
  const selection = document.getSelection();
  const node = selection.rangeCount ? selection.getRangeAt(0).startContainer : null;
  const paragraph = node && (node.nodeType === Node.TEXT_NODE ? node.parentElement : node).closest("p[id]");
  report({event: "selection", text: selection.toString(), paragraph: paragraph ? paragraph.id : null});
});
"""

_PAGE_SCRIPTS = {OWN_UNDO_PAGE: _OWN_UNDO_SCRIPT, FIRST_PAGE: _GO_ON_SCRIPT, FIND_PAGE: _FIND_SCRIPT,
                 SPELLING_PAGE: _SPELLING_SCRIPT, UNSAVED_WORK_PAGE: _UNSAVED_WORK_SCRIPT,
                 DIALOGS_PAGE: _DIALOGS_SCRIPT}


def hostile_response(server, request):
    """(status, body, content type, headers) of a hostile page, or None for a request that asks
    for none."""
    if request.path == HOSTILE_TO_APP_PAGE:
        return 302, b"", "text/html; charset=utf-8", [("Location", APP_PAGE_URL)]
    if request.path == HOSTILE_BOUNCED:
        seen = any(r.query == request.query for r in server.page_requests(HOSTILE_TO_APP_PAGE))
        return 200, json.dumps(seen).encode(), "application/json", []
    if request.path in (HOSTILE_BRIDGE_RACE, HOSTILE_BRIDGE_RACE_FRAME):
        script = _BRIDGE_RACE_SCRIPT % {
            "calls": json.dumps(server.bridge_calls), "rounds": BRIDGE_RACE_ROUNDS,
            "frame": HOSTILE_BRIDGE_RACE_FRAME, "bounce": HOSTILE_TO_APP_PAGE,
            "bounced": HOSTILE_BOUNCED, "image": APP_IMAGE_URL}
        return 200, server._page(request.path, script), "text/html; charset=utf-8", []
    if request.path == HOSTILE_DEEP_MESSAGES:
        page = server._page(request.path, _DEEP_MESSAGES_SCRIPT)
        return 200, page, "text/html; charset=utf-8", []
    if request.path == HOSTILE_FAILURE_CHANNEL:
        page = server._page(request.path, _FAILURE_CHANNEL_SCRIPT)
        return 200, page, "text/html; charset=utf-8", []
    return None


# -- links ---------------------------------------------------------------------------------
# Pages whose whole window is one thing to click, so that a test clicks it with the pointer
# anywhere in the window, as a user does. Each keeps reporting that it is still there.

# A link to the address in ?to=, in a window of its own when ?target= says so.
LINK_PAGE = "/enlace"
# A button that opens the address in ?to= with window.open and reports what it got back.
OPEN_PAGE = "/abrir"
# A sign-in that passes through another origin: a click on the server's own sign-in link,
# a redirect to the sign-in server (?sso=), a form posted back from there, a redirect home.
SIGN_IN_PAGE = "/entrar"
SIGN_IN_START = "/login"
SIGN_IN_FORM = "/sso"
SIGN_IN_DONE = "/callback"
SIGNED_IN = "/dentro"

_WHOLE_WINDOW = "position: fixed; inset: 0; display: block; width: 100%; border: 0; background: #2a9d8f"

_ALIVE_SCRIPT = """
const instance = Math.random().toString(36).slice(2);
(async () => {
  for (;;) {
    await report({event: "alive", instance}).catch(() => {});
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
})();
"""

# One click opens the address `times` times (once unless asked), as a page flooding the desktop
# with windows would.
_OPEN_SCRIPT = """
document.getElementById("abrir").addEventListener("click", () => {
  let opened = null;
  for (let i = 0; i < %d; ++i) opened = window.open(%s);
  report({event: "opened", result: opened === null ? null : "window"});
});
"""


# A page that opens a window of the server's own with window.open at each click (the page asks
# for it 520 by 380), or at once when ?auto= says so, and reports what it got back; "x" closes
# every window it opened. It reports what those windows post to it. ?to= goes on to them.
POPUPS_PAGE = "/emergentes"
# A window opened by POPUPS_PAGE: titled by its number, it reports whether it has its opener and
# posts to it; "q" closes it, and a link to the address in ?to= fills it.
POPUP_CHILD = "/ventana-hija"
POPUP_SIZE = (520, 380)
_POPUPS_SCRIPT = """
const opened = [];
const to = %s;
function openOne() {
  const n = opened.length + 1;
  const child = window.open("%s?n=" + n + (to ? "&to=" + encodeURIComponent(to) : ""), "hija" + n,
                            "width=%d,height=%d");
  if (child) opened.push(child);
  report({event: "opened", n, result: child === null ? null : "window"});
}
document.getElementById("abrir").addEventListener("click", openOne);
if (%s) openOne();
window.addEventListener("keydown", (event) => {
  if (event.key === "x") opened.forEach((child) => child.close());
});
window.addEventListener("message", (event) => report({event: "message", data: event.data, origin: event.origin}));
"""
_POPUP_CHILD_SCRIPT = """
const n = new URLSearchParams(location.search).get("n");
document.title = "Ventana hija " + n;
report({event: "child", n, opener: window.opener !== null});
if (window.opener) window.opener.postMessage("hola desde la ventana " + n, location.origin);
window.addEventListener("keydown", (event) => { if (event.key === "q") window.close(); });
"""


def _link_page(server, request, markup, script=""):
    return 200, server._page(request.path, _ALIVE_SCRIPT + script, markup), "text/html; charset=utf-8", []


def link_response(server, request):
    """(status, body, content type, headers) of a link page, or None for a request that asks
    for none."""
    to = request.query.get("to", [""])[0]
    if request.path == LINK_PAGE:
        target = request.query.get("target", [""])[0]
        target_attribute = f' target="{html.escape(target)}"' if target else ""
        return _link_page(server, request, f'<a id="enlace" href="{html.escape(to)}"{target_attribute} '
                                           f'style="{_WHOLE_WINDOW}">Enlace</a>')
    if request.path == OPEN_PAGE:
        return _link_page(server, request,
                          f'<button id="abrir" style="{_WHOLE_WINDOW}">Abrir</button>',
                          _OPEN_SCRIPT % (int(request.query.get("times", ["1"])[0]), json.dumps(to)))
    if request.path == POPUPS_PAGE:
        auto = bool(request.query.get("auto"))
        script = _POPUPS_SCRIPT % (json.dumps(to or None), POPUP_CHILD, *POPUP_SIZE, json.dumps(auto))
        return _link_page(server, request, f'<button id="abrir" style="{_WHOLE_WINDOW}">Abrir</button>', script)
    if request.path == POPUP_CHILD:
        markup = f'<a id="enlace" href="{html.escape(to)}" style="{_WHOLE_WINDOW}">Enlace</a>' if to else ""
        return _link_page(server, request, markup, _POPUP_CHILD_SCRIPT)
    if request.path == SIGN_IN_PAGE:
        sso = request.query.get("sso", [""])[0]
        start = f"{SIGN_IN_START}?sso={urllib.parse.quote(sso, safe='')}"
        return _link_page(server, request, f'<a id="entrar" href="{html.escape(start)}" '
                                           f'style="{_WHOLE_WINDOW}">Entrar</a>')
    if request.path == SIGN_IN_START:
        sso = request.query.get("sso", [""])[0]
        back = urllib.parse.quote(server.origin + SIGN_IN_DONE, safe="")
        return 302, b"", "text/html; charset=utf-8", [("Location", f"{sso}{SIGN_IN_FORM}?back={back}")]
    if request.path == SIGN_IN_FORM:
        back = request.query.get("back", [""])[0]
        return _link_page(server, request,
                          f'<form method="post" action="{html.escape(back)}">'
                          f'<input type="hidden" name="token" value="sso-ok">'
                          f'<button id="volver" style="{_WHOLE_WINDOW}">Volver</button></form>')
    return None
