// The page around the game: passes the URL's options on as the command line, keeps the settings
// in the browser's lasting storage, unlocks audio on the first real gesture, fetches the pictures
// past the main menu while the menu plays, shows the goodbye state, and installs the offline cache.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  // ?start=Play8&seed=3 reads as --start Play8 --seed 3; a bare ?headless-free flag as --flag.
  const args = [];
  for (const [key, value] of params) {
    args.push('--' + key);
    if (value !== '') args.push(value);
  }
  const startsDeep = params.has('start');  // a jump past the menu needs every picture before it starts

  // The language of the pictures' words: ?lang= (tags best first, commas between), else the
  // browser's languages. Only that language's two packs are fetched, beside the game's own, and
  // the game is told the one chosen; English, or a language without packs, fetches none.
  const languagePacks = @LANGUAGES@;  // filled in by the build
  function packFor(tags) {
    const wanted = tags.map((t) => t.trim().toLowerCase().replace(/_/g, '-')).filter((t) => t);
    for (const tag of wanted) {
      const primary = tag.split('-')[0];
      if (primary === 'en') return null;
      const same = languagePacks.find((p) => p.toLowerCase() === tag) ||
                   languagePacks.find((p) => p.toLowerCase().split('-')[0] === primary);
      if (same) return same;
    }
    return null;
  }
  const language = packFor(params.has('lang') ? params.get('lang').split(',')
                                              : (navigator.languages || [navigator.language || 'en']));
  const langAt = args.indexOf('--lang');
  if (langAt >= 0) args.splice(langAt, params.get('lang') === '' ? 1 : 2);
  args.push('--lang', language || 'en');
  function loadLanguage(part, before) {
    if (!language) return;
    const script = document.createElement('script');
    script.src = 'lang-' + language + '-' + part + '.js';
    script.async = false;  // runs before the script added after it, so the game waits for both
    document.body.appendChild(script);
  }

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
    loadLanguage('rest', before);
    const script = document.createElement('script');
    script.src = 'pizza-rest.js';
    // Behind the language's pack when there is one, so that "all assets in" waits for both.
    script.async = !before && !language;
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
      .then((reg) => new Promise((resolve, reject) => {
        if (!language || !reg.active) return resolve();
        // The worker answers once it has this language's packs too.
        const packs = [];
        for (const part of ['first', 'rest']) packs.push(`lang-${language}-${part}.js`, `lang-${language}-${part}.data`);
        const channel = new MessageChannel();
        channel.port1.onmessage = (e) => (e.data === 'kept' ? resolve() : reject(new Error(e.data)));
        reg.active.postMessage({ keep: packs }, [channel.port2]);
      }))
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
    printErr: (text) => console.warn(text),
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

  loadLanguage('first', true);
  const game = document.createElement('script');
  game.src = 'pizza.js';
  game.async = false;  // after the early pack, when there is one
  document.body.appendChild(game);
})();
