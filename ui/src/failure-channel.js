// The failure page is shown in the server's window at the address that failed, where the program's bridge takes every
// page for one of the server's. The program listens to the failure page on a channel of its own and believes a
// message only when it starts with the token it wrote into this page; the message is the bridge's {command, args}.

// Taken before anything else runs in the page.
const channel = globalThis.webkit?.messageHandlers?.ivroFailure;

// Resolves with the command's value, rejects with its error value unchanged (undefined outside the program).
export function callProgram(token, command, args = {}) {
  if (!channel || typeof token !== 'string' || token === '') return Promise.reject(undefined);
  try {
    return Promise.resolve(channel.postMessage(token + JSON.stringify({ command, args }))).then((reply) =>
      reply?.ok === true ? reply.value : Promise.reject(reply?.error),
    );
  } catch (error) {
    return Promise.reject(error);
  }
}
