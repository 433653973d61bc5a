// The picture decoder's wasm file, by the name the page gave after '#' in the worker's address.
/* global Module */
Module.locateFile = (name) => (name.endsWith('.wasm') && self.location.hash.length > 1
  ? decodeURIComponent(self.location.hash.slice(1)) : name);
