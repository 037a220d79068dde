// The page bridge over the engine's numbered messages, run in node against a stand-in for the
// engine's window.chrome.webview channel.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import test from "node:test";
import vm from "node:vm";

const script = execFileSync(process.env.IVRO_BRIDGE_SCRIPT_PRINTER, ['main"ventana']).toString();

function page({ inFrame = false } = {}) {
  const posted = [];
  const listeners = [];
  const webview = {
    postMessage: (message) => posted.push(message),
    addEventListener: (type, listener) => type === "message" && listeners.push(listener),
  };
  const context = vm.createContext({ chrome: { webview } });
  vm.runInContext("var window = globalThis;", context);
  context.top = inFrame ? {} : context.window;
  vm.runInContext(script, context);
  return {
    context,
    posted,
    listeners,
    webview,
    reply: (data) => listeners.forEach((listener) => listener({ data })),
    run: (code) => vm.runInContext(code, context),
  };
}

test("calls are numbered and each settles on the reply with its number", async () => {
  const { posted, reply, run } = page();
  assert.equal(run("window.__ivroBridge.label"), 'main"ventana');
  const first = run('window.__ivroBridge.invoke("get_server")');
  const second = run('window.__ivroBridge.invoke("save_server", { url: "https://a.example" })');
  assert.deepEqual(posted, [
    '1:{"command":"get_server","args":{}}',
    '2:{"command":"save_server","args":{"url":"https://a.example"}}',
  ]);
  reply({ id: 2, reply: { ok: false, error: "No se pudo guardar" } });
  reply({ id: 1, reply: { ok: true, value: "https://ivro.example" } });
  assert.equal(await first, "https://ivro.example");
  await assert.rejects(second, (error) => error === "No se pudo guardar");
});

test("replies that answer no pending call change nothing", async () => {
  const { reply, run } = page();
  const call = run('window.__ivroBridge.invoke("get_server")');
  for (const data of [null, "1", { id: "1", reply: { ok: true, value: "falso" } }, { id: 9 }, { reply: {} }]) {
    reply(data);
  }
  reply({ id: 1, reply: { ok: true, value: "bueno" } });
  // A second answer to a settled call is ignored.
  reply({ id: 1, reply: { ok: true, value: "tarde" } });
  assert.equal(await call, "bueno");
});

test("the bridge is frozen and keeps working after the page replaces what it uses", async () => {
  const { posted, reply, run, webview } = page();
  run('window.__ivroBridge = null; try { window.__ivroBridge.invoke = null; } catch {}');
  assert.equal(run("Object.isFrozen(window.__ivroBridge)"), true);
  webview.postMessage = () => assert.fail("the page's replacement was called");
  run("JSON.stringify = () => 'falso'; Promise = function () {};");
  const call = run('window.__ivroBridge.invoke("get_server")');
  assert.deepEqual(posted, ['1:{"command":"get_server","args":{}}']);
  reply({ id: 1, reply: { ok: true, value: "sigue" } });
  assert.equal(await call, "sigue");
});

test("frames get no bridge", () => {
  const { listeners, run } = page({ inFrame: true });
  assert.equal(run("typeof window.__ivroBridge"), "undefined");
  assert.equal(listeners.length, 0);
});
