// The page around the game: passes the URL's options on as the command line, keeps the settings
// in the browser's lasting storage, unlocks audio on the first real gesture, fetches the pictures
// past the main menu while the menu plays, shows the goodbye state, and installs the offline cache.
'use strict';

(function () {
  // Only the options meant for a page come from its address: a shared link carries tags of its
  // own (fbclid, utm_*, gclid) and must still open the game, and no address may name a file of
  // the game's (the trace, the store, the assets, a script). A bad value is said on the console
  // and left out, so the game starts as if the key were absent.
  const pageOptions = {
    start: (v) => /^[A-Za-z][A-Za-z0-9_]{0,63}$/.test(v),  // the game checks the screen's name
    seed: (v) => /^[0-9]{1,10}$/.test(v) && Number(v) <= 0xffffffff,
    'parental-gate': (v) => v === 'on' || v === 'off',
    fit: (v) => v === 'exact' || v === 'keep' || v === 'auto',
    hints: (v) => v === 'on' || v === 'off',
    lang: (v) => /^[A-Za-z]{2,3}([-_][A-Za-z0-9]{1,8})*(,[A-Za-z]{2,3}([-_][A-Za-z0-9]{1,8})*)*$/.test(v),
  };
  const params = new URLSearchParams(location.search);
  const args = [];
  for (const [key, check] of Object.entries(pageOptions)) {
    if (!params.has(key)) continue;
    const value = params.get(key);
    if (check(value)) args.push('--' + key, value);
    else console.warn(`pizza: ?${key}=${value} is not a value it takes; starting without it`);
  }
  // The child's language is the browser's when the address names none, in the browser's order.
  if (!params.has('lang') && navigator.languages && navigator.languages.length) {
    const langs = navigator.languages.filter((l) => pageOptions.lang(l));
    if (langs.length) args.push('--lang', langs.join(','));
  }
  const startsDeep = args.includes('--start');  // a jump past the menu needs every picture before it starts

  const canvas = document.getElementById('canvas');
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  const log = (text) => console.log('pizza: ' + text);

  // The settings file lives in IndexedDB; copied in before the game starts, out after each save.
  let syncing = false, syncAgain = false;
  function saveStore() {
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.warn('pizza: cannot keep the settings: ' + err);
      if (syncAgain) { syncAgain = false; saveStore(); }
    });
  }

  // Browsers start audio only from a gesture they accept: a touch's end, not its start. Try on
  // each accepted one until the audio runs.
  const gestures = ['touchend', 'pointerup', 'click', 'keydown'];
  function audioContext() { return Module.SDL2 && Module.SDL2.audioContext; }
  function unlockAudio() {
    const ctx = audioContext();
    if (!ctx) return;
    if (ctx.state === 'running') {
      for (const g of gestures) document.removeEventListener(g, unlockAudio, true);
      return;
    }
    ctx.resume();
  }
  for (const g of gestures) document.addEventListener(g, unlockAudio, true);
  function watchAudio() {
    const ctx = audioContext();
    if (!ctx) return;
    log('audio ' + ctx.state);
    ctx.addEventListener('statechange', () => log('audio ' + ctx.state));
  }

  // Pictures and sounds past the main menu, fetched while the menu plays.
  function loadRest(before) {
    const script = document.createElement('script');
    script.src = 'pizza-rest.js';
    script.async = !before;
    document.body.appendChild(script);
  }
  let restRequested = false;
  function monitor(left) {
    if (restRequested && left === 0 && !Module.pizzaAssetsReady) {
      Module.pizzaAssetsReady = true;
      log('all assets in');
      keepOffline();
    }
  }

  // The offline copy is made once the game has what it needs, so that its downloads do not
  // compete with the first frame's.
  function keepOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').then(() => navigator.serviceWorker.ready)
      .then(() => log('ready offline'))
      .catch((err) => console.warn('pizza: no offline copy: ' + err));
  }

  window.Module = {
    arguments: args,
    canvas: canvas,
    preRun: [function () {
      Module.FS.mkdir('/persist');
      Module.FS.mount(IDBFS, {}, '/persist');
      Module.addRunDependency('persist');
      Module.FS.syncfs(true, (err) => {
        if (err) console.warn('pizza: no lasting settings: ' + err);
        Module.removeRunDependency('persist');
      });
    }],
    monitorRunDependencies: monitor,
    print: (text) => console.log(text),
    // The platform log's own priority: the start-up hook's debug line is no warning.
    printErr: (text) => (/^(verbose|debug)\//.test(text) ? console.debug : /^info\//.test(text) ? console.info : console.warn)(text),
    pizzaAssetsReady: false,
    pizzaFirstFrame: function () {
      window.pizzaFirstFrameAt = performance.now();
      log('first frame ' + Math.round(window.pizzaFirstFrameAt) + ' ms');
      watchAudio();
      if (!restRequested) {
        restRequested = true;
        loadRest(false);
      }
    },
    pizzaStoreSaved: saveStore,
    pizzaGoodbye: function () {
      saveStore();
      const ctx = audioContext();
      if (ctx) ctx.suspend();
      canvas.hidden = true;
      const bye = document.getElementById('goodbye');
      bye.hidden = false;
      bye.addEventListener('click', () => location.reload());
      log('goodbye');
    },
  };
  if (startsDeep) {
    restRequested = true;
    Module.pizzaAssetsReady = true;
    loadRest(true);
    keepOffline();
  }

  // Keep the settings and quiet the audio when the tab goes away; the game itself hears of it too.
  document.addEventListener('visibilitychange', () => {
    const ctx = audioContext();
    if (document.hidden) {
      saveStore();
      if (ctx && ctx.state === 'running') ctx.suspend();
    } else if (ctx && ctx.state === 'suspended' && navigator.userActivation && navigator.userActivation.hasBeenActive) {
      ctx.resume();
    }
  });
  window.addEventListener('pagehide', saveStore);

  const game = document.createElement('script');
  game.src = 'pizza.js';
  game.async = false;  // after the early pack, when there is one
  document.body.appendChild(game);
})();
