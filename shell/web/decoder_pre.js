// The picture decoder's wasm comes compiled from the page, in the worker's first message: the
// page fetches it as it fetches its other files (through the offline copy when there is one), so
// the worker fetches nothing itself.
/* global Module */
Module.instantiateWasm = (imports, receive) => {
  const take = (e) => {
    if (!e.data || !e.data.wasm) return;
    self.removeEventListener('message', take);
    WebAssembly.instantiate(e.data.wasm, imports).then((instance) => receive(instance),
      (err) => self.postMessage({ broken: 'its module did not start (' + err + ')' }));
  };
  self.addEventListener('message', take);
  return {};
};
