// The page around the game: passes the URL's options on as the command line, keeps the settings
// in the browser's lasting storage, unlocks audio on the first real gesture, fetches the pictures
// its screen and language need (past the main menu while the menu plays), shows the goodbye
// state, starts the picture decoder's worker, and installs the offline cache.
'use strict';

// The language pack for the browser's (or the address's) languages, best first, of the packs the
// build made: a tag's own pack, else one of its language. Chinese goes by its script: Taiwan, Hong
// Kong and Macao write Traditional characters, the mainland and Singapore Simplified ones; a
// script without a pack of its own takes the other. English, or none found, is null.
function pageLanguageFor(tags, packs) {
  const has = (tag) => packs.find((p) => p.toLowerCase() === tag);
  for (const raw of tags) {
    const tag = raw.trim().toLowerCase().replace(/_/g, '-');
    if (!tag) continue;
    const primary = tag.split('-')[0];
    if (primary === 'en') return null;
    if (primary === 'zh') {
      const parts = tag.split('-').slice(1);
      const traditional = parts.includes('hant') ||
        (!parts.includes('hans') && parts.some((p) => p === 'tw' || p === 'hk' || p === 'mo'));
      const script = traditional ? 'zh-hant' : 'zh-hans';
      const same = has(script) || has(traditional ? 'zh-hans' : 'zh-hant') || has('zh');
      if (same) return same;
      continue;
    }
    const same = has(tag) || packs.find((p) => p.toLowerCase().split('-')[0] === primary);
    if (same) return same;
  }
  return null;
}

// The page's own words (its goodbye screen and the offline mark), in the pictures' languages.
const pageWords = {
  en: ['Goodbye!', 'Tap to play again', '(not kept for offline play)'],
  es: ['¡Adiós!', 'Toca para volver a jugar', '(no guardado para jugar sin conexión)'],
  fr: ['Au revoir !', 'Touche pour rejouer', '(non gardé pour jouer hors ligne)'],
  de: ['Tschüss!', 'Tippe, um noch mal zu spielen', '(nicht zum Spielen ohne Internet gespeichert)'],
  it: ['Ciao ciao!', 'Tocca per giocare ancora', '(non salvato per giocare offline)'],
  'pt-BR': ['Tchau!', 'Toque para jogar de novo', '(não salvo para jogar offline)'],
  nl: ['Dag!', 'Tik om opnieuw te spelen', '(niet bewaard om offline te spelen)'],
  pl: ['Do widzenia!', 'Dotknij, aby zagrać jeszcze raz', '(niezapisane do gry offline)'],
  tr: ['Hoşça kal!', 'Yeniden oynamak için dokun', '(çevrimdışı oynamak için saklanmadı)'],
  ru: ['До свидания!', 'Нажми, чтобы сыграть снова', '(не сохранено для игры без интернета)'],
  uk: ['До побачення!', 'Торкнись, щоб зіграти знову', '(не збережено для гри без інтернету)'],
  ar: ['مع السلامة!', 'المس لتلعب مرة أخرى', '(غير محفوظة للعب دون اتصال)'],
  hi: ['फिर मिलेंगे!', 'फिर से खेलने के लिए छुएँ', '(ऑफ़लाइन खेलने के लिए सहेजा नहीं गया)'],
  'zh-Hans': ['再见！', '轻触再玩一次', '（未保存，无法离线玩）'],
  'zh-Hant': ['再見！', '輕觸再玩一次', '（未儲存，無法離線玩）'],
  ja: ['またね！', 'タップしてもういちど あそぶ', '（オフライン用に保存されていません）'],
  ko: ['안녕!', '다시 하려면 누르세요', '(오프라인 플레이용으로 저장되지 않음)'],
};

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
    family: (v) => v === 'on' || v === 'off',
  };
  // The installed app starts at the manifest's address (?installed), which carries no options:
  // it takes those a page was last opened with in this browser (the checked ones, but for the
  // screen to start at and the seed, which belong to one link), so an app added to the home
  // screen from a page opened with ?lang=de plays in German. A page opened with options of its
  // own keeps them for the app, all together, in place of the ones kept before.
  const keptKey = 'pizza-options';
  const keepable = (key) => key !== 'start' && key !== 'seed';
  let params = new URLSearchParams(location.search);
  const installed = params.has('installed');
  const checked = [];
  for (const [key, check] of Object.entries(pageOptions)) {
    if (!params.has(key)) continue;
    const value = params.get(key);
    if (!check(value)) console.warn(`pizza: ?${key}=${value} is not a value it takes; starting without it`);
    else checked.push([key, value]);
  }
  try {
    const keep = checked.filter(([key]) => keepable(key));
    if (installed && checked.length === 0) {
      const kept = JSON.parse(localStorage.getItem(keptKey) || '[]');
      for (const [key, value] of kept) if (pageOptions[key] && keepable(key) && pageOptions[key](value)) checked.push([key, value]);
      if (checked.length) console.log('pizza: the installed app starts with ' + checked.map(([k, v]) => `${k}=${v}`).join('&'));
    } else if (keep.length) {
      localStorage.setItem(keptKey, JSON.stringify(keep));
    }
  } catch (err) { /* no site data: the app starts with the defaults */ }
  const args = [];
  let askedLanguages = null;
  for (const [key, value] of checked) {
    if (key === 'lang') askedLanguages = value.split(',');
    else args.push('--' + key, value);
  }

  // The language of the pictures' words: ?lang= (tags best first, commas between), else the
  // browser's languages. Only that language's packs are fetched, beside the game's own, and the
  // game is told the one chosen; English, or a language without packs, fetches none.
  const language = pageLanguageFor(askedLanguages || navigator.languages || [navigator.language || 'en'], BUILD.languages);
  args.push('--lang', language || 'en');
  // The page speaks the pictures' language too: its goodbye screen and the offline mark.
  const spoken = pageWords[language] ? language : 'en';
  document.documentElement.lang = spoken;
  document.documentElement.dir = spoken === 'ar' ? 'rtl' : 'ltr';
  [['bye', 0], ['again', 1], ['no-offline', 2]].forEach(([id, k]) => { document.getElementById(id).textContent = pageWords[spoken][k]; });
  let running = false;
  // A jump past the menu needs the pictures of the screen it shows before that screen starts:
  // the shape choice is in the next pack, every stage in the last. Any other name (the menu, one
  // the game does not know, which opens the menu) starts as the plain page does.
  const start = args[args.indexOf('--start') + 1];
  const startsDeep = args.includes('--start') && /^(Play([1-9]|10)|Selection1|ProgressClassScene)$/.test(start);

  const canvas = document.getElementById('canvas');
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  const log = (text) => console.log('pizza: ' + text);
  log('version ' + BUILD.version + (BUILD.label ? ' (' + BUILD.label + ')' : ''));

  // A dense screen gets the pictures that show an upscaling most at twice their size, in packs of
  // their own (2x-), by the rule the engine takes its pixel scale by: the canvas fills the page,
  // its pixels follow the device's pixel ratio up to 3 (runner_web.cpp), and it shows more than
  // 1.5 of them a design point both ways. A small screen never fetches them. Its packs keep the
  // words of every language apart, English's too; its language's first pack (lang-<tag>-2x-first)
  // is one of them.
  const design = [640, 1096];
  const ratio = Math.min(Math.max(window.devicePixelRatio || 1, 1), 3);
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

  // Browsers start audio only from a gesture they accept: a touch's end, not its start. The
  // game's sound output (SDL's, an AudioWorklet) makes its context at the first such gesture, so
  // that the browser never refuses one made before; it is resumed at each until it runs.
  const gestures = ['touchend', 'pointerup', 'click', 'keydown'];
  function audioContext() { return Module.SDL2 && Module.SDL2.audioContext; }
  let watched = null, said = null;
  const sayAudio = (state) => { if (state !== said) log('audio ' + (said = state)); };
  function watchContext(ctx) {
    if (watched === ctx) return;
    watched = ctx;
    ctx.addEventListener('statechange', () => sayAudio(ctx.state));
    sayAudio(ctx.state);
  }
  function unlockAudio() {
    const output = Module.SDL2 && Module.SDL2.audio;
    if (output && output.start) output.start();
    const ctx = audioContext();
    if (!ctx) return;
    watchContext(ctx);
    if (ctx.state === 'running') {
      for (const g of gestures) document.removeEventListener(g, unlockAudio, true);
      return;
    }
    ctx.resume();
  }
  for (const g of gestures) document.addEventListener(g, unlockAudio, true);
  function watchAudio() {
    const ctx = audioContext();
    if (ctx) watchContext(ctx);
    else sayAudio('suspended');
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
      // A browser set to block the site's data gives the page its IndexedDB but lets it open no
      // database: asked first, so that the store is not mounted on a database that is not there.
      Module.addRunDependency('persist');
      const blocked = () => {
        noLastingStore('this browser is set to keep no data for this site (a setting of its own, ' +
          'or a private window), so the choices made are forgotten when the page closes');
        Module.removeRunDependency('persist');
      };
      let asked;
      try { asked = idb.open('/persist'); } catch (err) { blocked(); return; }
      asked.onerror = (e) => { e.preventDefault(); blocked(); };
      asked.onsuccess = () => {
        asked.result.close();
        Module.FS.mount(IDBFS, {}, '/persist');
        Module.FS.syncfs(true, (err) => {
          if (err) noLastingStore(String(err));
          Module.removeRunDependency('persist');
        });
      };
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
      if (packsAsked < packs.length && packsIn === packsAsked) loadPack(packs[packsAsked], false);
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
      // The packs up to the one that holds the screen come before the game; the others follow
      // after the first frame, as the plain start's do.
      const needs = start === 'Selection1' ? 1 : packs.length;
      for (const name of packs.slice(0, needs)) loadPack(name, true);
      packsIn = needs;
      if (needs === packs.length) {
        Module.pizzaAssetsReady = true;
        keepOffline();
      }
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
