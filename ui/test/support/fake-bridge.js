// Stands in for the bridge the program injects at document start. Each command answers as the test says:
//   { value }   resolve with value          { error }   reject with error
//   { hold: true }  stay pending until the test calls window.__settleHeld(command, { value } | { error })
// Every call is recorded in window.__bridgeCalls.
function installFakeBridge({ label, replies }) {
  const calls = [];
  const held = {};
  window.__bridgeCalls = calls;
  window.__settleHeld = (command, outcome) => {
    const waiting = held[command].shift();
    if ('error' in outcome) waiting.reject(outcome.error);
    else waiting.resolve(outcome.value);
  };
  window.__ivroBridge = Object.freeze({
    label,
    invoke(command, args) {
      calls.push({ command, args: JSON.parse(JSON.stringify(args)) });
      const reply = replies[command] ?? { value: null };
      if (reply.hold) {
        return new Promise((resolve, reject) => {
          (held[command] ??= []).push({ resolve, reject });
        });
      }
      if ('error' in reply) return Promise.reject(reply.error);
      return Promise.resolve(reply.value);
    },
  });
}

export async function addFakeBridge(page, { label = 'onboarding', replies = {} } = {}) {
  await page.addInitScript(installFakeBridge, { label, replies });
}

export function bridgeCalls(page) {
  return page.evaluate(() => window.__bridgeCalls);
}
