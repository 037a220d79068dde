// Stands in for the channel the program listens to the failure page on (src/shell/load_failure.hpp): a script put
// first into the document's head, so it is there before the page's own script. Each message is recorded in
// window.__failureMessages as { token, call }; each command answers as the test says:
//   { value }   the program's value        { error }   the program's error value
//   { hold: true }  pending until the test calls window.__settleHeld(command, { value } | { error })
// Commands the test names no answer for answer null.
function installFakeChannel(replies, tokenLength) {
  const messages = [];
  const held = {};
  window.__failureMessages = messages;
  window.__settleHeld = (command, outcome) => held[command].shift()(outcome);
  const answer = (outcome) => ('error' in outcome ? { ok: false, error: outcome.error } : { ok: true, value: outcome.value });
  window.webkit = {
    messageHandlers: {
      ivroFailure: {
        postMessage(text) {
          const call = JSON.parse(text.slice(tokenLength));
          messages.push({ token: text.slice(0, tokenLength), call });
          const reply = replies[call.command] ?? { value: null };
          if (reply.hold) return new Promise((resolve) => (held[call.command] ??= []).push((outcome) => resolve(answer(outcome))));
          return Promise.resolve(answer(reply));
        },
      },
    },
  };
}

// The program's tokens are 32 hexadecimal digits.
export const TOKEN = '0123456789abcdef0123456789abcdef';

export function withFakeFailureChannel(html, replies = {}) {
  const script = `<script>(${installFakeChannel})(${JSON.stringify(replies)}, ${TOKEN.length});</script>`;
  return html.replace('<head>', () => `<head>${script}`);
}

export function failureMessages(page) {
  return page.evaluate(() => window.__failureMessages);
}
