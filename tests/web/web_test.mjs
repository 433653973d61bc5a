// The web build in headless Chromium, served by the project's own server, played by touch on a
// phone-sized page: two builds of one tree are the same bytes; the server sends the compressed
// copies with the right headers; the main menu comes up, Play and a shape answer real touch
// events, the audio starts on the first touch's end (not its start), a save finds the storage
// cleared under it and opens it again, the choice survives a reload; version B deployed over A
// runs at the next start, whole, and with the server gone; shared links with tags and bad
// values open the menu; a whole game is played to the celebration on a phone's CPU; a hidden
// tab pauses the game; Yes in the exit dialog leaves the goodbye state; the game plays with no
// IndexedDB, and says when its offline copy cannot be made. Links wait for the parental gate,
// and on a 19.5:9 phone the picture keeps its shape (a block of its own); a browser in French
// gets French words and only the French packs. A page on a dense screen fetches the double-size
// packs (and no small screen's), draws from them, keeps them offline; a small screen fetches none.
// Waits are on the page's own events (its console carries the game's trace) and on the game's
// clock, never on the wall clock.
//
// Usage: node web_test.mjs SITE_DIR SITE_B_DIR WHOLE_GAME_SCRIPT [SHOTS_DIR]
// SITE_B_DIR is the same tree built again under another label: the update deployed over the first.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { spawn, spawnSync } from 'node:child_process';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { gameClockWaiter } from './game_clock.mjs';

// Chromium's sandbox cannot start as root (as in CI); for anyone else it stays on.
const sandboxArgs = process.getuid?.() === 0 ? ['--no-sandbox'] : [];

const [siteArg, siteBArg, scriptPath, shotsArg] = process.argv.slice(2);
const siteDir = path.resolve(siteArg);
const siteBDir = path.resolve(siteBArg);
const serverScript = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../scripts/serve_web.py');
const chromium = process.env.PIZZA_CHROMIUM || '/usr/bin/chromium';
const shots = shotsArg || fs.mkdtempSync(path.join(os.tmpdir(), 'pizza-web-shots-'));
fs.mkdirSync(shots, { recursive: true });
// Generous: a loaded two-core machine draws this page in software, slowly.
const STEP = Number(process.env.PIZZA_WEB_STEP_MS || 120000);

// A small screen to the engine (720 x 1280 pixels); the 3x phones are the dense screen's part.
const phone = { width: 360, height: 640, dpr: 2 };
const design = { width: 640, height: 1096 };
// Design points (origin bottom left) to page points: the canvas fills the page exactly.
const toPage = (x, y) => ({ x: (x * phone.width) / design.width, y: ((design.height - y) * phone.height) / design.height });

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
  return ok;
}

// The project's own server (scripts/serve_web.py) on a folder the test deploys into, as a host
// would: version A first, then B over it at the same address. Each server is its own origin.
const servers = [];
process.on('exit', () => { for (const child of servers) child.kill(); });
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(1));
// PIZZA_WEB_PORT=N serves on N, N+1, ... (else on ports the system chooses).
let nextPort = Number(process.env.PIZZA_WEB_PORT) || 0;
async function serve(dir) {
  const port = nextPort ? String(nextPort++) : '0';
  const child = spawn('python3', [serverScript, dir, port], { stdio: ['ignore', 'pipe', 'inherit'] });
  servers.push(child);
  const url = await new Promise((resolve, reject) => {
    child.once('exit', (code) => reject(new Error(`the server stopped (${code})`)));
    child.stdout.once('data', (d) => resolve(String(d).trim().split('\n')[0]));
  });
  return { url, stop: () => new Promise((r) => { child.once('exit', r); child.kill(); }) };
}
function deploy(from, to) {
  fs.rmSync(to, { recursive: true, force: true });
  fs.cpSync(from, to, { recursive: true });
}
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'pizza-web-deploy-'));
const live = path.join(scratch, 'live');
deploy(siteDir, live);
const server = await serve(live);
const base = server.url;

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pizza-web-profile-'));
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  userDataDir: profile,
  protocolTimeout: STEP * 2,
  // English unless a step says otherwise, whatever the machine's locale.
  args: [...sandboxArgs, '--lang=en-US', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    // As on a phone: audio may start only after an accepted gesture.
    '--autoplay-policy=document-user-activation-required',
    // Nothing but this machine's own server answers: a link the game opens goes nowhere.
    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'],
});

// Every console line, in order; trace lines also parsed. Waiters are woken by each new line.
const lines = [];
const waiters = new Set();
function onLine(text, type = 'log') {
  let event = null;
  if (text.startsWith('{')) try { event = JSON.parse(text); } catch { /* not a trace line */ }
  lines.push({ text, event, type });
  if (process.env.PIZZA_WEB_VERBOSE) console.log('  console:', text.slice(0, 160));
  for (const w of [...waiters]) w();
}
// Resolves with the first line at or after `from` that matches; fails after the timeout.
function waitLine(match, what, from = 0, timeout = STEP) {
  return new Promise((resolve, reject) => {
    const test = () => {
      for (let i = from; i < lines.length; i++) {
        if (match(lines[i])) {
          waiters.delete(test);
          clearTimeout(timer);
          resolve(i);
          return;
        }
      }
    };
    const timer = setTimeout(() => { waiters.delete(test); reject(new Error(`timed out waiting for ${what}`)); }, timeout);
    waiters.add(test);
    test();
  });
}
const isEvent = (ev, fields = {}) => (l) => l.event && l.event.ev === ev &&
  Object.entries(fields).every(([k, v]) => l.event[k] === v);
const isText = (t) => (l) => l.text === t;
const isWarning = (l) => ['warn', 'warning', 'error'].includes(l.type);
const waitScene = (name, from) => waitLine(isEvent('scene', { name }), `scene ${name}`, from);

// A phone-sized page whose console comes to `lines`; `page` and `cdp` are the one in use.
let page, cdp;
async function openPage() {
  if (page) await page.close();
  page = await browser.newPage();
  page.setDefaultTimeout(STEP);
  await page.emulate({ viewport: { width: phone.width, height: phone.height, deviceScaleFactor: phone.dpr, isMobile: true, hasTouch: true },
    userAgent: (await browser.userAgent()).replace('Headless', '') });
  page.on('console', (m) => onLine(m.text(), m.type()));
  page.on('pageerror', (e) => onLine('pageerror: ' + e.message));
  cdp = await page.createCDPSession();
}
await openPage();

// Real touch events, as a finger makes them: start, then end a frame or more later.
async function touch(type, x, y, id = 0) {
  const p = toPage(x, y);
  const points = type === 'touchEnd' || type === 'touchCancel' ? [] : [{ x: p.x, y: p.y, id }];
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
}
// Runs an expression in the page the way a script of the page would, not as a gesture: the
// driver's usual evaluate counts as one and would unlock the audio, hiding the fault under test.
async function run(expression) {
  const r = await cdp.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true, userGesture: false });
  if (r.exceptionDetails) throw new Error(`in the page: ${r.exceptionDetails.text} ${expression}`);
  return r.result.value;
}
// Waits until the game's clock has moved `seconds` on (0: one frame).
const waitGame = gameClockWaiter(run, STEP / 2);
const nextFrame = () => waitGame(0);
// Back opens the exit dialog and Yes ends the game: the page says goodbye. No frame wait after
// the touch's end: the game stops in the frame that handles it.
async function sayGoodbye(from) {
  await page.keyboard.press('Escape');
  await nextFrame();
  await waitGame(0.2);
  await touch('touchStart', 240, 498);
  await nextFrame();
  await touch('touchEnd', 240, 498);
  await waitLine(isText('pizza: goodbye'), 'the goodbye state', from);
}
async function tap(x, y) {
  await touch('touchStart', x, y);
  await nextFrame();
  await touch('touchEnd', x, y);
  await nextFrame();
}
async function shot(name) {
  await page.screenshot({ path: path.join(shots, name), type: 'jpeg', quality: 70,
    clip: { x: 0, y: 0, width: phone.width, height: phone.height, scale: 1 / phone.dpr } });
}

// A request as a browser (or not) makes it: the status, the headers and the decoded body.
function get(url, encoding) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers: encoding ? { 'Accept-Encoding': encoding } : {} }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => {
        let body = Buffer.concat(parts);
        const coding = res.headers['content-encoding'];
        if (coding === 'br') body = zlib.brotliDecompressSync(body);
        else if (coding === 'gzip') body = zlib.gunzipSync(body);
        resolve({ status: res.statusCode, headers: res.headers, body, sent: Buffer.concat(parts).length });
      });
    }).on('error', reject);
  });
}
const build = (dir) => JSON.parse(/const BUILD = (\{.*\});/.exec(fs.readFileSync(path.join(dir, 'page.js'), 'utf8'))[1]);
const buildA = build(siteDir), buildB = build(siteBDir);

// --- The parental gate and the shape-keeping fit -------------------------------------------
// The gate's keypad, key k at gateKeys[k], and its close button, in design points.
const gateKeys = [[320, 238], [170, 568], [320, 568], [470, 568], [170, 458], [320, 458], [470, 458],
  [170, 348], [320, 348], [470, 348]];
const gateClose = [548, 898];
// A grown-up reads the digits the gate asks (the trace names them) and taps them on its keypad.
// The last key opens the link as it is touched, and the new tab hides the page, which takes no
// touch then: that finger is lifted (`lift`) once the page is in front again.
async function passGate(from, tapAt, pressAt) {
  const asked = await waitLine(isEvent('gate', { event: 'opened' }), 'the parental gate', from);
  check(!lines.slice(from).some(isEvent('url')), 'the link waits for the parental gate');
  const digits = [...lines[asked].event.asks].map(Number);
  for (const d of digits.slice(0, -1)) await tapAt(...gateKeys[d]);
  const lift = await pressAt(...gateKeys[digits[digits.length - 1]]);
  await waitLine(isEvent('gate', { event: 'passed' }), 'the gate to be passed', asked);
  return lift;
}

// Most phones sold today are 19.5:9; `auto` keeps the picture's shape there, centred with the
// scene continued above and below. The page's taps land where the buttons are drawn, the gate
// closes by its button and by the Back key with nothing opened, and a grown-up passes it.
async function gateAndFitOnATallPhone() {
  const tall = { width: 360, height: 780, dpr: 2 };
  const p = await browser.newPage();
  p.setDefaultTimeout(STEP);
  await p.emulate({ viewport: { width: tall.width, height: tall.height, deviceScaleFactor: tall.dpr, isMobile: true,
    hasTouch: true }, userAgent: (await browser.userAgent()).replace('Headless', '') });
  p.on('console', (m) => onLine(m.text()));
  const session = await p.createCDPSession();
  // The kept shape: one factor, centred; the margins' split falls on a whole canvas pixel.
  const s = Math.min(tall.width / design.width, tall.height / design.height);
  const top = Math.floor((tall.height * tall.dpr - design.height * s * tall.dpr) / 2) / tall.dpr;
  const left = Math.floor((tall.width * tall.dpr - design.width * s * tall.dpr) / 2) / tall.dpr;
  const kept = (x, y) => ({ x: left + x * s, y: top + (design.height - y) * s });
  const evalIn = async (expression) => {
    const r = await session.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error(`in the page: ${r.exceptionDetails.text}`);
    return r.result.value;
  };
  const frame = () => evalIn('new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))');
  const tapKept = async (x, y) => {
    const at = kept(x, y);
    await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: at.x, y: at.y, id: 0 }] });
    await frame();
    await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await frame();
  };
  let from = lines.length;
  await p.goto(base + '?seed=5');
  await waitScene('Home', from);
  await waitLine(isText('pizza: all assets in'), 'the rest of the assets', from);
  check(top > 60, `auto keeps the shape at 19.5:9: the design space starts ${top} points down`);
  // The margins show the scene continued, not black: the page's pixels above the play area.
  const shotPath = path.join(shots, 'web_fit_tall.png');
  await p.screenshot({ path: shotPath, type: 'png', clip: { x: 0, y: 0, width: tall.width, height: tall.height, scale: 1 / tall.dpr } });
  const margin = await evalIn(`(async () => {
    const img = new Image(); img.src = 'data:image/png;base64,${fs.readFileSync(shotPath).toString('base64')}';
    await img.decode();
    const c = document.createElement('canvas'); c.width = img.width; c.height = img.height;
    const g = c.getContext('2d'); g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, img.width, Math.floor(${top / 2})).data;
    let black = 0; for (let i = 0; i < px.length; i += 4) black += Math.max(px[i], px[i + 1], px[i + 2]) < 24;
    return { black, all: px.length / 4 };
  })()`);
  check(margin.all > 0 && margin.black === 0, `the top margin holds no black (${margin.black} of ${margin.all} pixels)`);
  // More Games where it is drawn: its click and command, then the gate; its close button shuts it.
  from = lines.length;
  await tapKept(420, 122);
  await waitLine(isEvent('gate', { event: 'opened' }), 'the gate from More Games at its kept place', from);
  const order = lines.slice(from).filter((l) => l.event && ['effect', 'bridge', 'gate'].includes(l.event.ev))
    .map((l) => l.event.ev + ' ' + (l.event.file || l.event.command || l.event.event));
  check(JSON.stringify(order.slice(0, 3)) === JSON.stringify(['effect m_click.mp3', 'bridge moreGames', 'gate opened']),
    `More Games clicks and sends its command, then the gate opens (${order.join(', ')})`);
  await tapKept(...gateClose);
  await waitLine(isEvent('gate', { event: 'cancelled', by: 'close' }), 'the gate closed by its button', from);
  // The Back key closes it too, and the exit dialog beneath stays shut.
  from = lines.length;
  await tapKept(420, 122);
  const again = await waitLine(isEvent('gate', { event: 'opened' }), 'the gate again', from);
  await p.keyboard.press('Escape');
  await waitLine(isEvent('gate', { event: 'cancelled', by: 'back' }), 'the gate closed by the Back key', from);
  await frame();
  // The exit dialog's Back key clicks twice; none of it here.
  check(!lines.slice(from).some(isEvent('url')) && !lines.slice(again).some(isEvent('effect', { file: 'm_click.mp3' })),
    'closed, the gate opened nothing and the Back key reached no dialog beneath');
  // A grown-up passes it, and the developer's page opens in a new tab.
  const opened = browser.waitForTarget((t) => t.url().includes('/store/apps/developer'), { timeout: STEP });
  from = lines.length;
  await tapKept(420, 122);
  const lift = await passGate(from, tapKept, async (x, y) => {
    const at = kept(x, y);
    await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: at.x, y: at.y, id: 0 }] });
    return () => session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  });
  const tab = await opened;
  check(true, `past the gate, More Games opens ${tab.url()}`);
  await (await tab.page())?.close();
  await p.bringToFront();
  await lift();
  // The URL turns both off: the stretch and the link at once, as on the desktop.
  from = lines.length;
  await p.goto(base + '?seed=5&fit=exact&parental-gate=off');
  await waitScene('Home', from);
  await waitLine(isText('pizza: all assets in'), 'the rest of the assets', from);
  from = lines.length;
  const stretched = { x: (420 * tall.width) / design.width, y: ((design.height - 122) * tall.height) / design.height };
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...stretched, id: 0 }] });
  await frame();
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await waitLine(isEvent('url'), 'the link at once with ?parental-gate=off&fit=exact', from);
  check(!lines.slice(from).some(isEvent('gate')), '?parental-gate=off&fit=exact: no gate, and the stretched place is hit');
  await p.close();
  await page.bringToFront();
}

// A picture's sharpness, in a page: the mean square of the brightness steps between neighbouring
// pixels (an edge drawn soft over k pixels gives 1/k of a sharp one's).
const sharpness = (evalIn, png) => evalIn(`(async () => {
  const img = new Image(); img.src = 'data:image/png;base64,${png.toString('base64')}';
  await img.decode();
  const c = document.createElement('canvas'); c.width = img.width; c.height = img.height;
  const g = c.getContext('2d'); g.drawImage(img, 0, 0);
  const px = g.getImageData(0, 0, img.width, img.height).data;
  const lum = (x, y) => { const i = (y * img.width + x) * 4; return px[i] * 0.3 + px[i + 1] * 0.59 + px[i + 2] * 0.11; };
  let sum = 0, n = 0;
  for (let y = 0; y + 1 < img.height; y++) for (let x = 0; x + 1 < img.width; x++, n++)
    sum += (lum(x + 1, y) - lum(x, y)) ** 2 + (lum(x, y + 1) - lum(x, y)) ** 2;
  return sum / n;
})()`);
// The packs a page asked for (the game's and the languages'), by their plain names.
const packsAsked = (evalIn) => evalIn(`[...new Set(performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname)
  .filter((p) => /^\\/(pizza-|lang-)/.test(p)).map((p) => p.replace(/\\.[0-9a-f]{16}\\./, '.')))].sort()`);

// A dense screen, 1080 x 1920 pixels (a 540 x 960 page at pixel ratio 2), on a site of its own:
// the page fetches the double-size packs in place of the small screen's, English's words in
// packs of their own, the engine takes the double pictures and draws the main menu sharper than
// the same page with the double main-menu packs held back; its offline copy keeps what it
// fetched, and with no network it draws from the double pictures still. A phone of 390 x 844 at
// pixel ratio 3 draws at its own pixels (1170 x 2532), a dense screen to the page and the engine.
async function denseScreen() {
  const dense = { width: 540, height: 960, dpr: 2 };
  const open = async (at, screen, hold) => {
    const p = await browser.newPage();
    p.setDefaultTimeout(STEP);
    await p.emulate({ viewport: { width: screen.width, height: screen.height, deviceScaleFactor: screen.dpr, isMobile: true,
      hasTouch: true }, userAgent: (await browser.userAgent()).replace('Headless', '') });
    p.on('console', (m) => onLine(m.text(), m.type()));
    if (hold) {
      await p.setRequestInterception(true);
      p.on('request', (r) => (hold.test(new URL(r.url()).pathname)
        ? r.respond({ status: 200, contentType: 'text/javascript', body: '' }) : r.continue()));
    }
    const session = await p.createCDPSession();
    const evalIn = async (expression) => {
      const r = await session.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
      if (r.exceptionDetails) throw new Error(`in the page: ${r.exceptionDetails.text}`);
      return r.result.value;
    };
    const from = lines.length;
    await p.goto(at + '?seed=5&fit=exact');
    await waitScene('Home', from);
    await waitLine(isText('pizza: all assets in'), 'the rest of the assets', from);
    await evalIn('new Promise((resolve) => { const end = Module._pizza_web_clock() + 1.5; const f = () => ' +
      '(Module._pizza_web_clock() >= end ? resolve() : requestAnimationFrame(f)); f(); })');  // the logo has flown in
    // The words on More Games and Rate Us, which stand still, in the screen's own pixels.
    const x = (v) => (v * screen.width) / design.width, y = (v) => ((design.height - v) * screen.height) / design.height;
    const crop = (x0, y0, x1, y1) => p.screenshot({ type: 'png', clip: { x: x(x0), y: y(y1), width: x(x1) - x(x0),
      height: y(y0) - y(y1), scale: 1 } });
    const words = [await crop(380, 100, 460, 144), await crop(537, 100, 617, 144)];
    const pictures = await evalIn('[0, 1, 2].map((k) => Module._engine_web_pictures(k))');
    return { p, evalIn, from, words, pictures };
  };
  const site = await serve(siteDir);
  const sharp = await open(site.url, dense);
  check(lines.slice(sharp.from).some(isText('pizza: dense screen (1080x1920)')), 'a 540x960 page at 2x is a dense screen to the page');
  const want = ['pizza-2x', 'lang-en-2x'].flatMap((p) => ['first', 'next', 'rest']
    .flatMap((part) => [`/${p}-${part}.data`, `/${p}-${part}.js`])).sort();
  const got = await packsAsked(sharp.evalIn);
  check(JSON.stringify(got) === JSON.stringify(want), `the dense page fetches the double-size packs and no other (${got.join(' ')})`);
  check(sharp.pictures[0] === 2 && sharp.pictures[1] > 0,
    `the engine takes pictures at 2x: ${sharp.pictures[1]} of the ${sharp.pictures[2]} pictures held are double-size`);
  const heldSite = await serve(siteDir);
  const held = await open(heldSite.url, dense, /^\/(pizza|lang-en)-2x-first\./);
  const sharper = [];
  for (let k = 0; k < 2; k++) sharper.push([await sharpness(sharp.evalIn, sharp.words[k]), await sharpness(sharp.evalIn, held.words[k])]);
  check(held.pictures[0] === 2 && held.pictures[1] === 0 && sharper.every(([a, b]) => a > b * 1.1),
    `the double-size pictures draw More Games and Rate Us sharper: ${sharper.map(([a, b]) => `${a.toFixed(0)} against ${b.toFixed(0)}`)
      .join(', ')} without them`);
  await held.p.close();
  await heldSite.stop();
  await waitLine(isText('pizza: ready offline'), 'the dense page\'s offline copy', sharp.from);
  const cached = await sharp.evalIn(`(async () => { const names = [];
    for (const key of await caches.keys()) for (const r of await (await caches.open(key)).keys()) names.push(new URL(r.url).pathname);
    return names.filter((p) => /^\\/(pizza-|lang-)/.test(p)).map((p) => p.replace(/\\.[0-9a-f]{16}\\./, '.')).sort(); })()`);
  check(JSON.stringify(cached) === JSON.stringify(want),
    `its offline copy keeps the packs it fetched and no other (${cached.join(' ')})`);
  await sharp.p.setOfflineMode(true);
  let from = lines.length;
  await sharp.p.reload();
  await waitScene('Home', from);
  const offline = await sharp.evalIn('[0, 1].map((k) => Module._engine_web_pictures(k))');
  check(offline[0] === 2 && offline[1] > 0, `offline, the dense page draws from its double-size pictures (${offline[1]})`);
  // Turned to a small screen since, still offline: the page takes the packs its copy holds, and
  // the shape choice's pictures that are there at double size only are drawn at their design size.
  await sharp.p.setViewport({ width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await site.stop();
  from = lines.length;
  await sharp.p.goto(site.url + '?start=Selection1&seed=5&fit=exact');
  await waitScene('Selection1', from);
  await sharp.evalIn('new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))');
  const turned = await sharp.evalIn('[0, 1].map((k) => Module._engine_web_pictures(k))');
  check(lines.slice(from).some(isText("pizza: offline: the dense screen's packs, which the offline copy holds")) &&
    turned[0] === 1 && turned[1] > 0 && !lines.slice(from).some((l) => l.text.includes('missing picture')),
    `offline on a small screen, it plays the shape choice on the dense packs it keeps (${turned[1]} double pictures)`);
  await sharp.p.close();
  // Most phones: 390 x 844 at pixel ratio 3, drawn at the device's own pixels with the
  // double-size pictures.
  const phone3 = await open(base, { width: 390, height: 844, dpr: 3 });
  const asked = await packsAsked(phone3.evalIn);
  const canvas3 = await phone3.evalIn("[document.getElementById('canvas').width, document.getElementById('canvas').height]");
  check(lines.slice(phone3.from).some(isText('pizza: dense screen (1170x2532)')) && canvas3.join('x') === '1170x2532' &&
    phone3.pictures[0] === 2 && phone3.pictures[1] > 0 && JSON.stringify(asked) === JSON.stringify(want),
    `a 390x844 page at 3x draws a ${canvas3.join('x')} canvas with ${phone3.pictures[1]} double-size pictures ` +
    `from the double-size packs (${asked.join(' ')})`);
  await phone3.p.close();
  await page.bringToFront();
}

try {
  // The same tree builds the same bytes: the second build, under another label, differs from the
  // first only in the page and the worker that carry the label and the version.
  const labelled = /^(page\.js|sw\.js)(\.br|\.gz)?$/;
  const namesA = fs.readdirSync(siteDir).filter((n) => !labelled.test(n)).sort();
  const namesB = fs.readdirSync(siteBDir).filter((n) => !labelled.test(n)).sort();
  const same = JSON.stringify(namesA) === JSON.stringify(namesB) &&
    namesA.every((n) => fs.readFileSync(path.join(siteDir, n)).equals(fs.readFileSync(path.join(siteBDir, n))));
  check(same && buildA.version !== buildB.version,
    `two builds of one tree give the same files (${namesA.length}), only the labelled version differs`);

  // The build checked what one device downloads against the budget; the same check with a budget
  // the site cannot meet fails.
  const sizes = (...extra) => spawnSync('python3', [path.join(path.dirname(serverScript), 'web_sizes.py'), siteDir, ...extra],
    { encoding: 'utf8' });
  const listed = sizes();
  check(sizes('--check').status === 0 && sizes('--check', '--budget', '2000000').status === 1 &&
    /^dense +en +\d+ KB/m.test(listed.stdout), `every screen and language within the budget:${listed.stdout.split('\n').slice(-3).join(' |')}`);

  // The project's server sends the build's precompressed copies to a browser that takes them,
  // lets browsers keep the hashed files for good and checks the others at every visit.
  const wasm = buildA.files['pizza.wasm'];
  const raw = fs.readFileSync(path.join(siteDir, wasm));
  for (const [accept, coding] of [['br, gzip, deflate', 'br'], ['gzip, deflate', 'gzip'], ['', undefined], ['br;q=0, gzip', 'gzip']]) {
    const r = await get(base + wasm, accept);
    check(r.status === 200 && r.headers['content-encoding'] === coding && r.body.equals(raw) &&
      r.headers['content-type'] === 'application/wasm' && /immutable/.test(r.headers['cache-control']) &&
      (coding ? r.sent < raw.length * 0.6 : r.sent === raw.length),
      `the wasm module for "${accept}": ${coding || 'as it is'}, ${r.sent} of ${raw.length} bytes, ${r.headers['cache-control']}`);
  }
  for (const name of ['', 'page.js', 'sw.js']) {
    const r = await get(base + name, 'br');
    check(r.status === 200 && r.headers['cache-control'] === 'no-cache' && r.headers['content-encoding'] === 'br' &&
      r.body.equals(fs.readFileSync(path.join(siteDir, name || 'index.html'))), `/${name} is checked at each visit, sent compressed`);
  }
  const outside = await new Promise((resolve, reject) => http.get({ host: '127.0.0.1', port: new URL(base).port,
    path: '/../' + path.basename(siteDir) + '/index.html' }, (res) => { res.resume(); resolve(res.statusCode); }).on('error', reject));
  check((await get(base + wasm + '.br')).status === 404 && outside === 404,
    'the compressed copies and paths outside the site are not served as files');

  // 1. First visit: the menu, with the audio still locked.
  let from = lines.length;
  await page.goto(base + '?seed=3');
  await waitScene('Home', from);
  await waitLine((l) => l.text.startsWith('pizza: first frame'), 'the first frame', from);
  const audioAtStart = await waitLine((l) => l.text.startsWith('pizza: audio '), 'the audio state', from);
  check(lines[audioAtStart].text === 'pizza: audio suspended', `audio waits for a gesture (${lines[audioAtStart].text})`);
  const size = await run("[document.getElementById('canvas').width, document.getElementById('canvas').height]");
  check(size[0] === phone.width * phone.dpr && size[1] === phone.height * phone.dpr,
    `canvas fills the page at the device's pixels (${size.join('x')} for a ${phone.width}x${phone.height} page at ${phone.dpr}x)`);
  await waitGame(1.5);  // the logo has flown in
  await shot('web_home.jpg');
  const warned = lines.slice(from).filter(isWarning);
  check(warned.length === 0, `a plain load warns of nothing${warned.length ? ': ' + warned[0].text : ''}`);

  // 2. Play by touch. A touch's start is no gesture for audio; its end is.
  from = lines.length;
  const play = toPage(491, 272);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: play.x, y: play.y, id: 0 }] });
  await nextFrame();
  await nextFrame();
  const endAt = lines.length;
  check(!lines.slice(from).some(isText('pizza: audio running')), 'the audio is still locked after the touch start');
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await waitLine(isText('pizza: audio running'), 'the audio to run after the touch end', endAt);
  check(true, 'the audio runs after the first touch end');
  await waitScene('Selection1', from);
  check(true, 'Play leads to the shape choice');
  await nextFrame();
  await shot('web_selection.jpg');
  // The site's data is cleared while the game runs: the next save opens the storage anew.
  await cdp.send('Storage.clearDataForOrigin', { origin: base.replace(/\/$/, ''), storageTypes: 'indexeddb' });
  from = lines.length;
  await tap(420, 308);
  await waitLine(isEvent('store', { key: 'Pizza' }), 'the shape to be stored', from);
  check(true, '"Pizza" is stored after the shape is tapped');
  await waitLine(isText('pizza: lasting storage opened again, settings kept'), 'the storage to be opened again', from);
  check(true, 'with the site data cleared under it, the save opens the storage again');
  await waitScene('Play1', from);
  check(true, 'the shape leads to the dough stage');
  await waitGame(2.2);
  await shot('web_dough.jpg');

  // A hidden tab (another tab in front) sends the game to the background and quiets it; back in
  // front, the game and its sound go on.
  from = lines.length;
  const other = await browser.newPage();
  await other.bringToFront();
  await waitLine(isEvent('background'), 'the game to go to the background', from);
  await waitLine(isText('pizza: audio suspended'), 'the audio to pause', from);
  check(true, 'a hidden tab sends the game to the background and pauses the audio');
  from = lines.length;
  await page.bringToFront();
  await waitLine(isEvent('foreground'), 'the game to come back', from);
  await waitLine(isText('pizza: audio running'), 'the audio to go on', from);
  check(true, 'back in front, the game and the audio go on');
  await other.close();

  // 3. A reload keeps the choice: the file the game reads at start came back from lasting storage.
  const stored = lines.filter(isEvent('store', { key: 'Pizza' })).pop().event.value;
  from = lines.length;
  await page.reload();
  await waitScene('Home', from);
  const kept = JSON.parse(await run("Module.FS.readFile('/persist/settings.json', { encoding: 'utf8' })"));
  check(kept.Pizza === stored, `the choice survives a reload (Pizza = ${kept.Pizza}, stored ${stored})`);

  // Rate Us opens the store's web page in a new tab (a page has no store app for market: links),
  // once a grown-up has passed the parental gate, on by default in a page.
  await waitLine(isText('pizza: all assets in'), 'the rest of the assets', from);
  const opened = browser.waitForTarget((t) => t.url().includes('/store/apps/details'), { timeout: STEP });
  from = lines.length;
  await tap(577, 122);
  const lift = await passGate(from, tap, async (x, y) => {
    await touch('touchStart', x, y);
    return () => touch('touchEnd', x, y);
  });
  const tab = await opened;
  const link = lines.slice(from).find(isEvent('url'));
  check(link && link.event.url.startsWith('market://details?id=') &&
    tab.url().includes('/store/apps/details?id=' + link.event.url.split('id=')[1]),
    `Rate Us opens ${tab.url()} in a new tab for ${link && link.event.url}`);
  await (await tab.page())?.close();
  await page.bringToFront();
  await lift();

  // An update: B is deployed over A at the same address. The page that starts next is still A
  // (from the offline copy, whole), and fetches B; the start after it is B, whole.
  await waitLine(isText('pizza: ready offline'), 'the offline copy');
  const smallPacks = await packsAsked(run);
  check(lines.some(isText('pizza: small screen (720x1280)')) && smallPacks.length > 0 && !smallPacks.some((n) => n.includes('2x')) &&
    await run('Module._engine_web_pictures(0)') === 1, `a small screen fetches no double-size pack (${smallPacks.join(' ')})`);
  const version = (b) => `pizza: version ${b.version} (${b.label})`;
  check(lines.some(isText(version(buildA))), `version A runs (${buildA.version})`);
  deploy(siteBDir, live);
  from = lines.length;
  await page.goto(base);
  await waitScene('Home', from);
  // The browser looks for a new worker as the page comes; it may be quick enough to be taken at
  // this very start, else it is kept for the next.
  if (!lines.slice(from).some(isText(version(buildB)))) {
    check(lines.slice(from).some(isText(version(buildA))), 'the start after the deploy is still A, from its offline copy');
    await waitLine(isText('pizza: update ready for the next start'), 'the update to be kept', from);
    from = lines.length;
    await page.goto(base);
    await waitScene('Home', from);
  }
  const ran = lines.slice(from).filter((l) => l.text.startsWith('pizza: version ')).map((l) => l.text);
  check(ran[ran.length - 1] === version(buildB) && lines.slice(from).some(isText('pizza: taking the new version')),
    `the next start is B (${ran.join(', ')})`);
  const mixed = await run(`performance.getEntriesByType('resource').map((e) => e.name).filter((n) => /pizza[-.]/.test(n) &&
    !Object.values(${JSON.stringify(buildB.files)}).some((f) => n.endsWith('/' + f)))`);
  check(mixed.length === 0, `B's page asks for B's files only${mixed.length ? ': ' + mixed.join(' ') : ''}`);
  const keptAfter = JSON.parse(await run("Module.FS.readFile('/persist/settings.json', { encoding: 'utf8' })"));
  check(keptAfter.Pizza === stored, 'the settings outlive the update');

  // 3b. The parental gate and the fit on a 19.5:9 phone, in a page of its own (above).
  await gateAndFitOnATallPhone();
  // 3c. A dense screen and a 3x phone (above).
  await denseScreen();

  // 3d. A browser in French: the pictures' words are French, and of the language packs only the
  // French ones are fetched. The showing hand comes after six idle seconds and goes at a touch.
  const clip = async (x0, y0, x1, y1) => {
    const a = toPage(x0, y1), b = toPage(x1, y0);
    return page.screenshot({ type: 'png', clip: { x: a.x, y: a.y, width: b.x - a.x, height: b.y - a.y, scale: 1 } });
  };
  const moreButton = () => clip(380, 100, 460, 144);  // the word on More Games, which never moves
  const abovePlay = () => clip(470, 360, 500, 420);  // where the hand comes down onto Play from above
  const englishMore = await moreButton();
  const french = await page.evaluateOnNewDocument(() => {
    Object.defineProperty(navigator, 'languages', { get: () => ['fr-FR', 'fr', 'en'], configurable: true });
    Object.defineProperty(navigator, 'language', { get: () => 'fr-FR', configurable: true });
  });
  const packsFetched = [];
  const onRequest = (r) => { const p = new URL(r.url()).pathname; if (p.includes('/lang-')) packsFetched.push(p); };
  page.on('request', onRequest);
  from = lines.length;
  await page.goto(base + '?seed=3');
  await waitScene('Home', from);
  await waitLine((l) => l.text.startsWith('pizza: first frame'), 'the first frame in French', from);
  await waitLine(isText('pizza: all assets in'), 'the French rest', from);
  const frenchArgs = await run('Module.arguments.join(" ")');
  check(frenchArgs.includes('--lang fr') && await run("Module.FS.analyzePath('/assets/fr/p5_text.png').exists") &&
    !await run("Module.FS.analyzePath('/assets/de').exists"), `the game is told French and has its pictures (${frenchArgs})`);
  const wantPacks = ['first', 'next', 'rest'].flatMap((part) => [`/lang-fr-${part}.js`, `/lang-fr-${part}.data`]);
  const gotPacks = [...new Set(packsFetched.map((p) => p.replace(/\.[0-9a-f]{16}\./, '.')))];
  check(JSON.stringify(gotPacks.sort()) === JSON.stringify(wantPacks.sort()),
    `only the French packs are fetched (${gotPacks.join(' ')})`);
  const frenchMore = await moreButton();
  check(!frenchMore.equals(englishMore), 'the main menu shows French words ("PLUS" for "MORE")');
  const clock = await run('Module._pizza_web_clock()');
  if (clock < 5) await waitGame(5 - clock);
  const before = await abovePlay();
  await waitGame(2.2);  // past six seconds without a touch
  const handShown = await abovePlay();
  check(!handShown.equals(before), 'after six idle seconds the hand shows above Play');
  await tap(301, 544);  // the chef: nothing there answers
  await waitGame(0.5);
  check((await abovePlay()).equals(before), 'a touch sends the hand away');
  await shot('web_french_home.jpg');
  page.off('request', onRequest);
  // The page's own words follow the pictures' language: its <html lang> and the goodbye screen.
  const frenchBye = lines.length;
  check(await run('document.documentElement.lang') === 'fr', 'a French page is <html lang="fr">');
  await sayGoodbye(frenchBye);
  const bye = await run("['bye', 'again', 'no-offline'].map((id) => document.getElementById(id).textContent)");
  check(JSON.stringify(bye) === JSON.stringify(['Au revoir !', 'Touche pour rejouer', '(non gardé pour jouer hors ligne)']),
    `the goodbye screen in French (${bye.join(' / ')})`);
  await shot('web_goodbye_fr.jpg');

  // The installed app starts at the manifest's address, which carries no options: it takes the
  // checked ones the page was last opened with (but for the screen and the seed of one link).
  const manifest = JSON.parse(fs.readFileSync(path.join(siteBDir, 'manifest.webmanifest'), 'utf8'));
  const withOptions = lines.length;
  await page.goto(base + '?lang=de&hints=off&seed=4&start=Nope&fit=sideways');
  await waitScene('Home', withOptions);
  const appFrom = lines.length;
  await page.goto(new URL(manifest.start_url, base).href);
  await waitScene('Home', appFrom);
  await waitLine(isText('pizza: all assets in'), 'the German rest', appFrom);
  const app = await run("[Module.arguments.join(' '), document.documentElement.lang, document.getElementById('bye').textContent]");
  check(manifest.start_url === './?installed' && app[0] === '--hints off --lang de' && app[1] === 'de' && app[2] === 'Tschüss!' &&
    await run("Module.FS.analyzePath('/assets/de/p5_text.png').exists"),
    `after ?lang=de&hints=off, the installed app (${manifest.start_url}) starts in German with hints off (${app.join(' | ')})`);

  // Chinese by its script: Taiwan, Hong Kong and Macao take the Traditional pictures, the
  // mainland and Singapore the Simplified ones; a script without a pack takes the other.
  const zh = await run(`(() => { const both = ['fr', 'zh-Hans', 'zh-Hant'], one = ['fr', 'zh-Hans'];
    return [['zh-TW'], ['zh-HK'], ['zh-MO'], ['zh-Hant'], ['zh-Hant-CN'], ['zh_TW'], ['zh-CN'], ['zh-SG'], ['zh-Hans'], ['zh'],
      ['zh-Hans-TW']].map((t) => pageLanguageFor(t, both)).concat([pageLanguageFor(['zh-TW'], one), pageLanguageFor(['en', 'zh-TW'], both)]); })()`);
  check(JSON.stringify(zh) === JSON.stringify([...Array(6).fill('zh-Hant'), ...Array(5).fill('zh-Hans'), 'zh-Hans', null]),
    `the page's language choice reads Chinese by its script (${zh.join(' ')})`);
  if (buildB.languages.includes('zh-Hant')) {
    const taiwan = await page.evaluateOnNewDocument(() => {
      // Over the French browser's languages, which the next steps keep.
      Object.defineProperty(navigator, 'languages', { get: () => ['zh-TW', 'zh'], configurable: true });
      Object.defineProperty(navigator, 'language', { get: () => 'zh-TW', configurable: true });
    });
    const twFrom = lines.length;
    await page.goto(base + '?seed=3');
    await waitScene('Home', twFrom);
    await waitLine(isText('pizza: all assets in'), 'the Traditional Chinese rest', twFrom);
    const tw = await run("[Module.arguments.join(' '), document.documentElement.lang, Module.FS.analyzePath('/assets/zh-Hant').exists]");
    check(tw[0].includes('--lang zh-Hant') && tw[1] === 'zh-Hant' && tw[2], `a browser in zh-TW gets the Traditional Chinese pictures (${tw.join(' | ')})`);
    await page.removeScriptToEvaluateOnNewDocument(taiwan.identifier);
  } else {
    console.log('info this build has no zh-Hant pack: zh-TW checked through the page\'s language choice only');
  }

  // 4. Offline: the server is gone and the network is off; the page still comes up (as B, and
  // still in French: the worker keeps the page's own language's packs too).
  await waitLine(isText('pizza: ready offline'), 'the offline copy', from);
  await server.stop();
  await page.setOfflineMode(true);
  from = lines.length;
  await page.goto(base + '?seed=7');
  await waitScene('Home', from);
  await waitGame(0.2);
  check(lines.slice(from).some(isText(version(buildB))) && (await moreButton()).equals(frenchMore),
    'with no network a reload reaches the main menu, as B and in French');
  await page.removeScriptToEvaluateOnNewDocument(french.identifier);

  // Shared links: the tags mail, chat and ad links add are not the game's; a bad value of the
  // game's own keys is said on the console and the game starts as if it were absent; keys that
  // name files and the engine's test scene are out of a link's reach.
  const settingsBefore = await run("Module.FS.readFile('/persist/settings.json', { encoding: 'utf8' })");
  for (const [query, warns] of [
    ['?fbclid=IwAR0abc&utm_source=mail&utm_medium=email&utm_campaign=x', false], ['?gclid=Cj0KCQ', false],
    ['?start=', true], ['?start=Nope', true], ['?seed=-1', true], ['?seed=abc', true], ['?fit=sideways', true],
    ['?start=EngineTestScene', true],
    ['?trace=/persist/settings.json&store=/persist/other.json&assets=/nowhere&script=/persist/settings.json&shots=/', false],
  ]) {
    from = lines.length;
    await page.goto(base + query);
    await waitScene('Home', from);
    await waitGame(0.2);
    const said = lines.slice(from).filter((l) => isWarning(l) && l.text.startsWith('pizza: '));
    check(said.length === (warns ? 1 : 0), `${query} opens the main menu${warns ? ', said on the console' : ''}` +
      (said.length ? ` (${said.map((l) => l.text).join(' | ')})` : ''));
  }
  // An option the page lets through and the game refuses (an older game behind a newer page)
  // starts the game again without the address's options: here the page's own arguments get one
  // the game cannot take.
  const refuse = await page.evaluateOnNewDocument(() => {
    if (!location.search.includes('refused')) return;
    let held;
    Object.defineProperty(window, 'Module', { configurable: true, get: () => held,
      set: (m) => { m.arguments.push('--seed', 'refused'); held = m; } });
  });
  from = lines.length;
  await page.goto(base + '?refused=1');
  await waitScene('Home', from);
  check(lines.slice(from).some(isText("pizza: the game did not start with this address's options; starting without them")) &&
    !(await run('location.search')), 'options the game refuses: it starts again without them, and says so');
  await page.removeScriptToEvaluateOnNewDocument(refuse.identifier);
  const settingsAfter = await run("Module.FS.readFile('/persist/settings.json', { encoding: 'utf8' })");
  check(settingsAfter === settingsBefore && !lines.some((l) => l.event && l.event.ev === 'scene' && l.event.name === 'EngineTestScene'),
    'no link wrote over the settings or reached the engine\'s test scene');

  // The command line's options in the URL: a jump straight to a stage, every picture there.
  // A jump fetches before its first frame only what its screen needs: the shape choice the next
  // pack, a name the game does not know (it opens the menu) nothing past the first.
  const beforeFirstFrame = () => run(`performance.getEntriesByType('resource').filter((e) => e.startTime < window.pizzaFirstFrameAt)
    .map((e) => new URL(e.name).pathname.replace(/\\.[0-9a-f]{16}\\./, '.')).filter((p) => /^\\/(pizza-|lang-)/.test(p)).sort()`);
  from = lines.length;
  await page.goto(base + '?start=Play8&seed=3');
  await waitScene('Play8', from);
  await waitGame(0.5);
  check(!lines.slice(from).some((l) => l.text.includes('missing picture')), '?start=Play8 opens the meat stage whole');
  for (const [query, scene, want] of [['?start=Nope', 'Home', []], ['?start=Selection1', 'Selection1', ['/pizza-next.data', '/pizza-next.js']]]) {
    from = lines.length;
    await page.goto(base + query);
    await waitScene(scene, from);
    await waitLine((l) => l.text.startsWith('pizza: first frame'), 'the first frame', from);
    const early = await beforeFirstFrame();
    await waitLine(isText('pizza: all assets in'), 'the rest of the assets', from);
    check(JSON.stringify(early) === JSON.stringify(want) && !lines.slice(from).some((l) => l.text.includes('missing picture')),
      `${query} reaches ${scene} having fetched before its first frame ${early.join(' ') || 'only the first pack'}, then the rest`);
  }
  from = lines.length;
  await page.goto(base + '?seed=7');
  await waitScene('Home', from);

  // 5. A whole game by touch, still offline, from the saved whole-game script, on a phone's CPU
  // (4 times slower unless PIZZA_WEB_CPU says otherwise): its underruns, long tasks and the
  // heap it leaves behind are reported, not judged (they are the benchmark's).
  const steps = fs.readFileSync(scriptPath, 'utf8').split('\n').map((l) => l.trim()).filter((l) => l && !l.startsWith('#'));
  const cpu = Number(process.env.PIZZA_WEB_CPU || 4);
  // The heap after a collection, with the copies of console lines that the driver's session
  // keeps (a visitor without developer tools keeps none), and without them.
  const heap = async () => {
    await cdp.send('HeapProfiler.collectGarbage');
    const kept = (await cdp.send('Runtime.getHeapUsage')).usedSize;
    await cdp.send('Runtime.discardConsoleEntries');
    await cdp.send('HeapProfiler.collectGarbage');
    return [kept, (await cdp.send('Runtime.getHeapUsage')).usedSize];
  };
  const heapBefore = await heap();
  await run(`window.pizzaLong = []; new PerformanceObserver((l) => window.pizzaLong.push(...l.getEntries().map((e) => e.duration)))
    .observe({ type: 'longtask' }); window.pizzaFrameGaps = []; (() => { let last = 0; const f = (t) => {
      if (last) window.pizzaFrameGaps.push(t - last); last = t; requestAnimationFrame(f); }; requestAnimationFrame(f); })(); 0`);
  const underrunsBefore = await run('Module._engine_web_audio(0)');
  // Pictures decoded on the page's thread, and by the decoder's worker.
  const decodes = () => run('[Module._engine_web_pictures(3), Module.picturesDecoded || 0]');
  const decodesBefore = await decodes();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  from = lines.length;
  const scenesSeen = [];
  // A picture of every stage as the browser draws it (kept when a shots folder is given).
  const wanted = { Play5: 'web_sauce.jpg' };
  for (let k = 1; k <= 10; ++k) wanted[`Play${k}`] = wanted[`Play${k}`] || `web_play${k}.jpg`;
  // The celebration: the star burst's sparkle on the serving stage, once the pizza is eaten.
  const celebrated = () => {
    const serving = lines.findIndex((l, i) => i >= from && isEvent('scene', { name: 'Play10' })(l));
    return serving >= 0 && lines.slice(serving).some(isEvent('effect', { file: 'm_sparkle.mp3' }));
  };
  for (const step of steps) {
    const [word, ...rest] = step.split(/\s+/);
    const n = rest.map(Number);
    if (word === 'wait') await waitGame(n[0]);
    else if (word === 'tap') await tap(n[0], n[1]);
    else if (word === 'down') { await touch('touchStart', n[0], n[1]); await nextFrame(); }
    else if (word === 'move') { await touch('touchMove', n[0], n[1]); await nextFrame(); }
    else if (word === 'up') { await touch('touchEnd', n[0], n[1]); await nextFrame(); }
    else if (word === 'dump' || word === 'shot') {
      const scene = lines.filter(isEvent('scene')).pop().event.name;
      // The last picture of each stage stays: the stage as the child leaves it, its work done.
      if (wanted[scene]) await shot(wanted[scene]);
      if (scene === 'Play10' && celebrated() && !scenesSeen.includes('party')) {
        scenesSeen.push('party');
        await shot('web_celebration.jpg');
      }
    } else throw new Error(`the web test cannot play "${step}"`);
  }
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  const audio = await run('[0, 1, 2, 3, 4, 5, 6].map((k) => Module._engine_web_audio(k))');
  const decodesAfter = await decodes();
  const ctxLatency = await run('Module.SDL2.audioContext ? [Module.SDL2.audioContext.baseLatency || 0, Module.SDL2.audioContext.outputLatency || 0] : [0, 0]');
  const long = await run('window.pizzaLong');
  const gaps = await run('window.pizzaFrameGaps.splice(0)');
  const heapAfter = await heap();
  const dry = lines.slice(from).filter(isEvent('audio_underrun')).map((l) => l.event.dry_ms);
  console.log(`info whole game at CPU ${cpu}x: ${audio[0] - underrunsBefore} underruns (dry ${dry.join(', ') || '-'} ms); ` +
    `effect latency to the output (the mixer and the worklet's queue) ${audio[2].toFixed(1)} ms mean, ${audio[3].toFixed(1)} ms worst over ${audio[1]} effects, ` +
    `plus the context's ${(ctxLatency[0] * 1000).toFixed(1)} + ${(ctxLatency[1] * 1000).toFixed(1)} ms; ` +
    `${long.length} long tasks (longest ${Math.round(Math.max(0, ...long))} ms); ` +
    `${gaps.filter((g) => g > 33.4).length} of ${gaps.length} frames over 33 ms apart; ` +
    `${decodesAfter[0] - decodesBefore[0]} pictures decoded on the page's thread, ` +
    `${decodesAfter[1] - decodesBefore[1]} by the decoder's worker; ` +
    `JS heap after the game ${((heapAfter[0] - heapBefore[1]) / 1048576).toFixed(2)} MiB more, ` +
    `${((heapAfter[1] - heapBefore[1]) / 1048576).toFixed(2)} MiB without the console's copies`);
  const order = lines.slice(from).filter(isEvent('scene')).map((l) => l.event.name);
  check(JSON.stringify(order) === JSON.stringify(['Selection1', 'Play1', 'Play2', 'Play3', 'Play4', 'Play5', 'Play6',
    'Play7', 'Play8', 'Play9', 'Play10', 'Home']), `a whole game by touch: ${order.join(' ')}`);
  check(celebrated(), 'the pizza eaten, the celebration plays');
  // How many the worker gets to first depends on the machine's load; that it decodes is not.
  check(decodesAfter[1] - decodesBefore[1] > 0, `the pictures of the game are decoded by the decoder's worker ` +
    `(${decodesAfter[1] - decodesBefore[1]}; ${decodesAfter[0] - decodesBefore[0]} on the page's thread)`);
  // A minute of music decoded on the page's thread would stop the menu for a third of a second.
  // The effects follow it, one by one; one played before its turn is decoded on the page's thread.
  check(audio[4] >= 2 && audio[5] === 1, `the music and the effects are decoded by the browser, off the ` +
    `page's thread, and the music plays (${audio[4]} decoded so, ${audio[6]} on the page's thread; playing ${audio[5]})`);
  const missing = lines.filter((l) => l.text.includes('missing picture'));
  check(missing.length === 0, `no stage waited for a picture${missing.length ? ': ' + missing[0].text : ''}`);
  // The sound plays through an AudioWorklet fed ahead by the mixer: no ScriptProcessorNode, and
  // no context made or resumed before a gesture, in the console of every page so far.
  const output = await run(`[Module.SDL2.audio.node instanceof AudioWorkletNode, Module.SDL2.audio.posted,
    Module.SDL2.audio.played, Module.SDL2.audio.aheadCount ? Module.SDL2.audio.aheadSum / Module.SDL2.audio.aheadCount / 44.1 : 0]`);
  const audioWarnings = lines.filter((l) => /ScriptProcessorNode|AudioContext was not allowed to start/.test(l.text));
  check(output[0] && output[1] > 0 && output[2] > 0 && audio[1] > 0 && audio[5] === 1 && audioWarnings.length === 0,
    `music and effects play through the worklet (${output[1]} frames handed over, ${output[2]} played; ${audio[1]} effects), ` +
    `no ScriptProcessorNode and no AudioContext warning${audioWarnings.length ? ': ' + audioWarnings[0].text : ''}`);
  console.log(`info the worklet's queue held ${output[3].toFixed(1)} ms on average as the mixer filled it`);
  // The page's thread held for longer than the deepest queue while the music plays: the worklet
  // runs dry once, and logs the spell beside the last fill before the hold and the first after it.
  const stall = await run(`new Promise((resolve) => {
    const a = Module.SDL2.audio, before = a.underruns, logged = a.dryLog.length, started = performance.now();
    while (performance.now() < started + 600) { /* the page's thread held */ }
    const poll = () => (a.underruns > before && a.dryLog.length > logged) || performance.now() > started + 10000 ?
      resolve({ counted: a.underruns - before, log: a.dryLog.slice(logged) }) : setTimeout(poll, 20);
    poll();
  })`);
  const spell = stall.log[0] || {};
  check(stall.counted >= 1 && stall.log.length === stall.counted && spell.ms >= 100 && spell.nextFillMs >= 590 &&
    spell.depthMs > 40 && spell.depthMs < 200 && spell.sinceFillMs >= 0 && spell.sinceFillMs <= spell.depthMs + 30,
    `a 600 ms hold of the page's thread runs the worklet dry, counted and logged with the fills around it ` +
    `(${stall.counted} counted; ${JSON.stringify(stall.log.map((d) => [d.ms, d.sinceFillMs, d.depthMs, d.nextFillMs].map(Math.round)))})`);

  // 6. Yes in the exit dialog: the loop stops and the page says goodbye; a tap plays again.
  from = lines.length;
  await sayGoodbye(from);
  const exit = lines.slice(from).filter(isEvent('exit'));
  check(exit.length === 1 && exit[0].event.status === 0 && lines.slice(from).some(isEvent('end')),
    'Yes ends the game with the trace\'s end and exit events');
  check(await run("!document.getElementById('goodbye').hidden"), 'the goodbye state shows');
  await shot('web_goodbye.jpg');
  check(await run("document.getElementById('no-offline').hidden"), 'with its offline copy made, goodbye carries no mark');
  from = lines.length;
  await page.touchscreen.tap(phone.width / 2, phone.height / 2);
  await waitScene('Home', from);
  check(true, 'a tap on goodbye plays again');

  // No IndexedDB (some private modes, embedded browsers): the game plays, its settings in memory,
  // said once on the console.
  const bare = await serve(siteBDir);
  await openPage();
  await page.evaluateOnNewDocument(() => Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true }));
  from = lines.length;
  await page.goto(bare.url);
  await waitScene('Home', from);
  check(await run('window.indexedDB === undefined'), 'the page runs with no IndexedDB');
  await waitGame(1.5);
  await tap(491, 272);
  await waitScene('Selection1', from);
  await tap(420, 308);
  await waitScene('Play1', from);
  const told = lines.slice(from).filter((l) => l.text.startsWith('pizza: the settings last only until the page closes'));
  check(told.length === 1 && lines.slice(from).some(isEvent('store', { key: 'Pizza' })),
    `with no IndexedDB the game plays on, its settings in memory, said once (${told.length})`);

  // A browser set to block the site's data (or a private window that does) gives the page its
  // IndexedDB but opens no database: the page says so in a parent's words, and the game plays.
  const blockedSite = await serve(siteBDir);
  await openPage();
  await page.evaluateOnNewDocument(() => {
    IDBFactory.prototype.open = function () {
      const request = {};
      setTimeout(() => {
        request.error = new DOMException('The user denied permission to access the database.', 'UnknownError');
        if (request.onerror) request.onerror({ target: request, preventDefault() {} });
      });
      return request;
    };
  });
  from = lines.length;
  await page.goto(blockedSite.url);
  await waitScene('Home', from);
  await waitGame(1.5);
  await tap(491, 272);
  await waitScene('Selection1', from);
  await tap(420, 308);
  await waitScene('Play1', from);
  const blocked = lines.slice(from).filter((l) => l.text.startsWith('pizza: the settings last only until the page closes'));
  const faults = lines.slice(from).filter((l) => l.text.startsWith('pageerror') || l.text.includes('TypeError'));
  check(blocked.length === 1 && blocked[0].text.includes('keep no data for this site') && faults.length === 0 &&
    lines.slice(from).some(isEvent('store', { key: 'Pizza' })),
    `with the site's data blocked the game plays on and the page says why in a sentence (${blocked.map((l) => l.text).join(' ')}` +
    `${faults.length ? '; ' + faults[0].text : ''})`);

  // Too little storage for the offline copy: said on the console and by a mark on the goodbye
  // screen, and the game plays on.
  const tight = await serve(siteBDir);
  await openPage();
  await cdp.send('Storage.overrideQuotaForOrigin', { origin: tight.url.replace(/\/$/, ''), quotaSize: 400 * 1024 });
  from = lines.length;
  await page.goto(tight.url);
  await waitScene('Home', from);
  await waitLine((l) => l.text.startsWith('pizza: no offline copy'), 'the offline copy to fail', from);
  check(await run("document.getElementById('no-offline').getClientRects().length === 0"), 'the mark keeps out of the game');
  await sayGoodbye(from);
  check(await run("document.getElementById('no-offline').getClientRects().length === 1"), 'with no offline copy, goodbye carries the mark');
  await shot('web_goodbye_no_offline.jpg');
} catch (err) {
  check(false, err.message);
  console.log('last console lines:\n  ' + lines.slice(-15).map((l) => l.text.slice(0, 200)).join('\n  '));
} finally {
  await browser.close();
  for (const child of servers) child.kill();
  fs.rmSync(profile, { recursive: true, force: true });
  fs.rmSync(scratch, { recursive: true, force: true });
  if (!shotsArg) fs.rmSync(shots, { recursive: true, force: true });
}
console.log(failures ? `web test FAILED (${failures})` : 'web test passed');
process.exit(failures ? 1 : 0);
