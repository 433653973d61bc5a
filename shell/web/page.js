// The page around the game: passes the URL's options on as the command line, keeps the settings
// in the browser's lasting storage, unlocks audio on the first real gesture, fetches the pictures
// its screen and language need (past the main menu while the menu plays), shows the goodbye
// state, starts the picture decoder's worker, and installs the offline cache.
'use strict';

(function () {
  // Written by the build: this version's name and the hashed name of each of its files.
  const BUILD = @BUILD@;
  const locate = (name) => BUILD.files[name] || name;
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
  let askedLanguages = null;
  for (const [key, check] of Object.entries(pageOptions)) {
    if (!params.has(key)) continue;
    const value = params.get(key);
    if (!check(value)) console.warn(`pizza: ?${key}=${value} is not a value it takes; starting without it`);
    else if (key === 'lang') askedLanguages = value.split(',');
    else args.push('--' + key, value);
  }

  // The language of the pictures' words: ?lang= (tags best first, commas between), else the
  // browser's languages. Only that language's packs are fetched, beside the game's own, and the
  // game is told the one chosen; English, or a language without packs, fetches none.
  const languagePacks = BUILD.languages;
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
  const language = packFor(askedLanguages || navigator.languages || [navigator.language || 'en']);
  args.push('--lang', language || 'en');
  let running = false;
  const startsDeep = args.includes('--start');  // a jump past the menu needs every picture before it starts

  const canvas = document.getElementById('canvas');
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  const log = (text) => console.log('pizza: ' + text);
  log('version ' + BUILD.version + (BUILD.label ? ' (' + BUILD.label + ')' : ''));

  // A dense screen gets the pictures that show an upscaling most at twice their size, in packs of
  // their own (2x-), by the rule the engine takes its pixel scale by: the canvas fills the page,
  // its pixels follow the device's pixel ratio up to 2 (runner_web.cpp), and it shows more than
  // 1.5 of them a design point both ways. A small screen never fetches them. Its packs keep the
  // words of every language apart, English's too; its language's first pack (lang-<tag>-2x-first)
  // is one of them.
  const design = [640, 1096];
  const ratio = Math.min(Math.max(window.devicePixelRatio || 1, 1), 2);
  const box = canvas.getBoundingClientRect();
  let dense = Math.min(Math.round(box.width * ratio) / design[0], Math.round(box.height * ratio) / design[1]) > 1.5;
  log(`${dense ? 'dense' : 'small'} screen (${Math.round(box.width * ratio)}x${Math.round(box.height * ratio)})`);
  let words, packs, waitsFor;
  function screenPacks() {
    words = dense ? language || 'en' : language;
    packs = dense ? ['2x-next', '2x-rest'] : ['next', 'rest'];
    waitsFor = { Home: packs[0] };
  }
  screenPacks();
  // With no network, a page whose screen's packs its offline copy lacks takes the other screen's
  // where the copy has those (a tablet turned since the copy was made): either set draws every
  // picture at its design size. The server is asked (past every cache; the worker leaves HEAD
  // alone) only then, rather than trusting navigator.onLine, which a network without a way out
  // leaves true.
  async function keptScreen() {
    if (!window.caches) return;
    const kept = async (name) => !!(await caches.match(locate(name)));
    const [mine, other] = dense ? ['pizza-2x-first.data', 'pizza-next.data'] : ['pizza-next.data', 'pizza-2x-first.data'];
    if (await kept(mine) || !await kept(other)) return;
    if (await fetch(locate(mine), { method: 'HEAD', cache: 'no-store' }).then((r) => r.ok, () => false)) return;
    dense = !dense;
    screenPacks();
    log(`offline: the ${dense ? 'dense' : 'small'} screen's packs, which the offline copy holds`);
  }

  // The settings file lives in IndexedDB; copied in before the game starts, out after each save.
  // Without IndexedDB (some private modes and embedded browsers) the game plays with its settings
  // in memory for this visit.
  let lasting = true;
  function noLastingStore(why) {
    if (!lasting) return;
    lasting = false;
    console.warn('pizza: the settings last only until the page closes: ' + why);
  }
  let syncing = false, syncAgain = false;
  function saveStore() {
    if (!lasting) return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    const push = (again) => Module.FS.syncfs(false, (err) => {
      if (err && !again && typeof IDBFS !== 'undefined') {
        // The browser closed the database under the game (site data cleared): open it anew.
        delete IDBFS.dbs['/persist'];
        push(true);
        return;
      }
      syncing = false;
      if (err) console.warn('pizza: cannot keep the settings: ' + err);
      else if (again) log('lasting storage opened again, settings kept');
      if (syncAgain) { syncAgain = false; saveStore(); }
    });
    push(false);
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

  // Pictures and sounds past the main menu come by screen, one pack after the other, while the
  // menu plays: first what the menu leads to, then the rest. A screen's touches wait (held, in
  // order) only for the pack that holds the screens it leads to: the menu's for the first, every
  // other screen's for the last.
  let packsIn = 0, packsAsked = 0;
  // Each pack of the game's comes with its part of the language's pictures, when there is one;
  // the two run in order, so that a pack is in only once both are. The offline copy keeps every
  // pack the page fetched.
  const fetched = [];
  function addScript(name, ordered) {
    fetched.push(locate(name), locate(name.replace(/\.js$/, '.data')));
    const script = document.createElement('script');
    script.src = locate(name);
    script.async = !ordered;
    document.body.appendChild(script);
  }
  function loadPack(name, before) {
    if (words) addScript(`lang-${words}-${name}.js`, true);
    addScript(`pizza-${name}.js`, before || !!words);
    packsAsked++;
  }
  function monitor(left) {
    if (left !== 0 || packsAsked === 0 || packsIn === packsAsked) return;
    packsIn = packsAsked;
    if (packsIn < packs.length) {
      loadPack(packs[packsIn], false);
      return;
    }
    Module.pizzaAssetsReady = true;
    log('all assets in');
    keepOffline();
  }
  function inputReady(scene) {
    const wanted = waitsFor[scene];
    return Module.pizzaAssetsReady || (wanted !== undefined && packsIn > packs.indexOf(wanted));
  }

  // Pictures are decoded by a worker of their own (shell/web/decoder.cpp), so that no frame waits
  // for one; once it runs, the game hands it each scene's pictures ahead of their drawing. Until
  // then, or without it, the game decodes them itself. The page fetches and compiles the worker's
  // module (off its thread) and hands it over.
  function startDecoder() {
    if (typeof Worker === 'undefined' || typeof WebAssembly === 'undefined') return;
    let worker = null;
    const stop = (why) => {
      console.warn('pizza: no picture decoder (' + why + '); pictures decode on the page');
      if (Module.pictureDecoder === worker) Module.pictureDecoder = null;
      if (worker) worker.terminate();
    };
    try {
      worker = new Worker(locate('picture-decoder.js'));
    } catch (err) {
      stop(String(err));
      return;
    }
    worker.addEventListener('message', (e) => {
      if (e.data && e.data.ready) Module.pictureDecoder = worker;
      else if (e.data && e.data.broken) stop(e.data.broken);
    });
    worker.addEventListener('error', (e) => stop(e.message || 'its script did not load'));
    fetch(locate('picture-decoder.wasm'))
      .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error('HTTP ' + r.status))))
      .then((bytes) => WebAssembly.compile(bytes))
      .then((wasm) => worker.postMessage({ wasm: wasm }), (err) => stop(String(err)));
  }

  // The offline copy is made once the game has what it needs, so that its downloads do not
  // compete with the first frame's. A copy that cannot be made (too little storage, site data
  // blocked) is said on the console and by a small mark on the goodbye screen, where a grown-up
  // looks, never in the child's way.
  function noOfflineCopy(why) {
    console.warn('pizza: no offline copy: ' + why);
    document.getElementById('no-offline').hidden = false;
  }
  // A worker that ends up redundant without having taken over failed to keep its files.
  function watchInstall(worker, update) {
    if (!worker) return;
    const seen = () => {
      if (worker.state === 'installed' && update) log('update ready for the next start');
      if (worker.state === 'redundant' && !navigator.serviceWorker.controller) noOfflineCopy('the files could not be kept');
      else if (worker.state === 'redundant' && update) console.warn('pizza: the update could not be kept; trying again next visit');
    };
    if (worker.state === 'installed') seen();
    worker.addEventListener('statechange', seen);
  }
  // The worker keeps the packs of this page's screen and language, which no list can name
  // beforehand.
  function keepPacks(worker) {
    const files = fetched.slice();
    return new Promise((resolve, reject) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = (e) => (e.data === 'kept' ? resolve() : reject(new Error(e.data)));
      worker.postMessage({ keep: files }, [channel.port2]);
    });
  }
  function keepOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').then((reg) => {
      const first = !reg.active;
      watchInstall(reg.installing || reg.waiting, !first);
      reg.addEventListener('updatefound', () => watchInstall(reg.installing, reg.active !== null));
      const kept = (worker) => keepPacks(worker).then(() => log('ready offline'))
        .catch((err) => noOfflineCopy(err.message || String(err)));
      if (first) navigator.serviceWorker.ready.then((ready) => kept(ready.active));
      else {
        kept(reg.active);
        reg.update().catch(() => { /* offline: the next visit looks again */ });
      }
    }).catch((err) => noOfflineCopy(err.message || String(err)));
  }

  window.Module = {
    arguments: args,
    canvas: canvas,
    locateFile: locate,
    preRun: [function () {
      Module.FS.mkdir('/persist');
      let idb = null;
      try { idb = window.indexedDB; } catch (err) { /* blocked site data throws here */ }
      if (!idb) {
        noLastingStore('this browser gives the page no IndexedDB');
        return;
      }
      Module.FS.mount(IDBFS, {}, '/persist');
      Module.addRunDependency('persist');
      Module.FS.syncfs(true, (err) => {
        if (err) noLastingStore(String(err));
        Module.removeRunDependency('persist');
      });
    }],
    // The game refused the options the page passed on (a value the page let through and the
    // game does not take) and did not start: it starts again without the address's options,
    // rather than leaving the page black.
    pizzaRunning: () => { running = true; },
    postRun: [function () {
      if (running || !location.search) return;
      console.warn('pizza: the game did not start with this address\'s options; starting without them');
      location.replace(location.pathname);
    }],
    monitorRunDependencies: monitor,
    print: (text) => console.log(text),
    // The platform log's own priority: the start-up hook's debug line is no warning.
    printErr: (text) => (/^(verbose|debug)\//.test(text) ? console.debug : /^info\//.test(text) ? console.info : console.warn)(text),
    pizzaAssetsReady: false,
    pizzaInputReady: inputReady,
    pizzaFirstFrame: function () {
      window.pizzaFirstFrameAt = performance.now();
      log('first frame ' + Math.round(window.pizzaFirstFrameAt) + ' ms');
      watchAudio();
      startDecoder();
      if (packsAsked === 0) loadPack(packs[0], false);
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

  function startGame() {
    if (language && !dense) addScript(`lang-${language}-first.js`, true);
    if (dense) {
      addScript(`lang-${words}-2x-first.js`, true);
      addScript('pizza-2x-first.js', true);
    }
    if (startsDeep) {
      for (const name of packs) loadPack(name, true);
      packsIn = packs.length;
      Module.pizzaAssetsReady = true;
      keepOffline();
    }
    const game = document.createElement('script');
    game.src = locate('pizza.js');
    game.async = false;  // after the early pack, when there is one
    document.body.appendChild(game);
  }
  // A new version waiting in the offline copy takes over now, at the start, before any file of
  // this one is loaded: the page comes again as the new version, whole.
  const sw = navigator.serviceWorker;
  if (sw && sw.controller) {
    sw.getRegistration().then((reg) => {
      if (!reg || !reg.waiting) return keptScreen().catch(() => {}).then(startGame);
      log('taking the new version');
      sw.addEventListener('controllerchange', () => location.reload());
      reg.waiting.postMessage('take-over');
    }).catch(startGame);
  } else {
    startGame();
  }
})();
