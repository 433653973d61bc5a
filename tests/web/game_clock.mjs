// Waiting on the game's own clock in a page (Module._pizza_web_clock), for the browser test and
// the web benchmark alike: `run` evaluates an expression in the page and returns its value.
// The waiter takes the seconds the clock must move on; 0 waits for one frame that starts after
// the call. It fails when the clock stands still for `stillMs` (the game stopped).
export function gameClockWaiter(run, stillMs) {
  return (seconds) => run(`new Promise((resolve, reject) => {
  const start = Module._pizza_web_clock(), end = start + ${seconds} - 1e-6;
  let last = start, still = performance.now();
  const poll = () => {
    const t = Module._pizza_web_clock();
    if (t > start && t >= end) return resolve();
    if (t !== last) last = t, still = performance.now();
    if (performance.now() - still > ${stillMs}) return reject(new Error('the game clock stood still at ' + t));
    requestAnimationFrame(poll);
  };
  poll();
})`);
}
