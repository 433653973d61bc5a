// The picture decoder's side of its worker (appended to the module's own script): each message
// from the game, { job, bytes }, is answered with { job, width, height, pixels, opaque } (straight
// RGBA rows, handed over, not copied, and the rectangle outside which they are clear, [x, y, w, h])
// or { job, problem }, in the order they came. It says
// { ready: true } once its module runs (decoder_pre.js takes the module from the page).
/* global Module, HEAPU8, UTF8ToString, _pizza_decode, _pizza_decoded_width, _pizza_decoded_height,
   _pizza_decoded_pixels, _pizza_decoded_opaque, _pizza_decoded_problem, _pizza_decoded_release, _malloc, _free, runtimeInitialized */
'use strict';
(function () {
  const waiting = [];
  let ready = false;
  function answer(m) {
    const at = _malloc(m.bytes.length);
    HEAPU8.set(m.bytes, at);
    const ok = _pizza_decode(at, m.bytes.length);
    _free(at);
    if (ok) {
      const w = _pizza_decoded_width(), h = _pizza_decoded_height(), from = _pizza_decoded_pixels();
      const pixels = HEAPU8.slice(from, from + w * h * 4);
      const opaque = [0, 1, 2, 3].map((k) => _pizza_decoded_opaque(k));
      _pizza_decoded_release();
      self.postMessage({ job: m.job, width: w, height: h, pixels: pixels.buffer, opaque: opaque }, [pixels.buffer]);
    } else {
      const problem = UTF8ToString(_pizza_decoded_problem());
      _pizza_decoded_release();
      self.postMessage({ job: m.job, problem: problem });
    }
  }
  self.addEventListener('message', (e) => {
    if (!e.data || !e.data.bytes) return;
    if (ready) answer(e.data);
    else waiting.push(e.data);
  });
  const start = () => {
    ready = true;
    while (waiting.length) answer(waiting.shift());
    self.postMessage({ ready: true });
  };
  if (runtimeInitialized) start();
  else Module.onRuntimeInitialized = start;
})();
