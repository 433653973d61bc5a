// A whole game in the web build as a phone plays it: the saved whole-game script played by touch
// in headless Chromium on a 19.5:9 page of 360 x 780 at two device pixels a point (the picture's
// shape kept, as the page does by default), with the CPU slowed 4 times. By stage: the time the
// game's own work took in each frame (Module.preMainLoop to postMainLoop), the time from one
// animation frame to the next, the frames more than 33 ms apart, and the long tasks (over 50 ms)
// the browser saw. Prints Markdown for BENCHMARKS.md.
//
// Usage: node bench/web_game_bench.mjs [SITE_DIR]   (after scripts/build_web.sh; uses tests/web's
// driver). PIZZA_BENCH_CPU=N slows the CPU N times instead (4). With PIZZA_BENCH_START=1 the CPU
// is slowed from the page's start, and the long tasks up to the game's first half second are
// listed too (the start-up's, and what the first frames set off: the music's decoding).
// Each time the worklet's queue ran dry is listed with its stage, the game's clock, the time since
// the fill before it and the depth that fill left, and the wait for the next fill by the page's
// clock and by the audio context's (SDL2.audio.dryLog, where the build keeps one).
// PIZZA_BENCH_AUDIO='{"fewest":2560}' sets fields of the output's queue policy (SDL2.audio) first.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { gameClockWaiter } from '../tests/web/game_clock.mjs';

const sandboxArgs = process.getuid?.() === 0 ? ['--no-sandbox'] : [];
const require = createRequire(new URL('../tests/web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');
const site = path.resolve(process.argv[2] || 'build-web/site');
const serverScript = new URL('../scripts/serve_web.py', import.meta.url).pathname;
const scriptPath = new URL('../tests/data/whole_game_script.txt', import.meta.url).pathname;
const cpu = Number(process.env.PIZZA_BENCH_CPU || 4);
const STEP = 120000;

// PIZZA_BENCH_PHONE=390x844x3 plays on another page (width x height in points x pixel ratio).
const [phoneW, phoneH, phoneDpr] = (process.env.PIZZA_BENCH_PHONE || '360x780x2').split('x').map(Number);
const phone = { width: phoneW, height: phoneH, dpr: phoneDpr };
const design = { width: 640, height: 1096 };
// The kept shape: one factor, centred; the margins' split falls on a whole canvas pixel.
const s = Math.min(phone.width / design.width, phone.height / design.height);
const top = Math.floor((phone.height * phone.dpr - design.height * s * phone.dpr) / 2) / phone.dpr;
const left = Math.floor((phone.width * phone.dpr - design.width * s * phone.dpr) / 2) / phone.dpr;
const toPage = (x, y) => ({ x: left + x * s, y: top + (design.height - y) * s });

const server = spawn('python3', [serverScript, site, process.env.PIZZA_BENCH_PORT || '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const base = await new Promise((resolve) => server.stdout.once('data', (d) => resolve(String(d).trim().split('\n')[0])));
process.on('exit', () => server.kill());
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(1));

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pizza-web-game-bench-'));
const browser = await puppeteer.launch({ executablePath: process.env.PIZZA_CHROMIUM || '/usr/bin/chromium',
  headless: true, userDataDir: profile, protocolTimeout: STEP * 2,
  args: [...sandboxArgs, '--lang=en-US', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'] });
const page = await browser.newPage();
page.setDefaultTimeout(STEP);
await page.emulate({ viewport: { width: phone.width, height: phone.height, deviceScaleFactor: phone.dpr, isMobile: true,
  hasTouch: true }, userAgent: (await browser.userAgent()).replace('Headless', '') });
const cdp = await page.createCDPSession();
// In the page, from its start: when each scene began, by the page's clock.
await page.evaluateOnNewDocument(() => {
  window.pizzaScenes = [];
  const log = console.log.bind(console);
  console.log = (text, ...rest) => {
    const t = String(text);
    if (t.startsWith('{') && t.includes('"ev":"scene"')) {
      try { window.pizzaScenes.push({ t: performance.now(), name: JSON.parse(t).name }); } catch { /* not a trace line */ }
    }
    log(text, ...rest);
  };
});
let firstFrame = null;
const firstSeen = new Promise((resolve) => page.on('console', (m) => {
  if (/^pizza: first frame/.test(m.text())) firstFrame = m.text(), resolve();
}));

async function run(expression) {
  const r = await cdp.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true, userGesture: false });
  if (r.exceptionDetails) throw new Error(`in the page: ${r.exceptionDetails.text} ${expression}`);
  return r.result.value;
}
async function touch(type, x, y) {
  const p = toPage(x, y);
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x: p.x, y: p.y, id: 0 }] });
}
// Until the game's clock has moved `seconds` on (0: one frame).
const waitGame = gameClockWaiter(run, STEP / 2);
const nextFrame = () => waitGame(0);

const fromStart = process.env.PIZZA_BENCH_START === '1';
if (fromStart) {
  await page.evaluateOnNewDocument(() => {
    window.pizzaStartLong = [];
    new PerformanceObserver((l) => window.pizzaStartLong.push(...l.getEntries().map((e) => ({ t: e.startTime, d: e.duration }))))
      .observe({ type: 'longtask', buffered: true });
  });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
}
await page.goto(base + '?seed=7');
await firstSeen;
await waitGame(0.5);
if (fromStart) {
  const [early, shown] = await run('[window.pizzaStartLong, window.pizzaScenes.length ? window.pizzaScenes[0].t : 0]');
  console.log(`${firstFrame}; at CPU ${cpu}x from the start, long tasks to the game's first half second: ` +
    (early.map((l) => `${Math.round(l.d)} ms at ${Math.round(l.t)} ms`).join(', ') || 'none') +
    ` (the first scene began at ${Math.round(shown)} ms)`);
}
await run(`window.pizzaLong = []; new PerformanceObserver((l) => window.pizzaLong.push(...l.getEntries().map((e) =>
    ({ t: e.startTime, d: e.duration })))).observe({ type: 'longtask' });
  window.pizzaFrames = []; Module.preMainLoop = () => { window.pizzaT0 = performance.now(); };
  Module.postMainLoop = () => { window.pizzaFrames.push({ t: window.pizzaT0, d: performance.now() - window.pizzaT0,
    c: Module._pizza_web_clock() }); };
  window.pizzaGaps = []; (() => { let last = 0; const f = (t) => { if (last) window.pizzaGaps.push({ t, d: t - last });
    last = t; requestAnimationFrame(f); }; requestAnimationFrame(f); })(); 0`);
if (process.env.PIZZA_BENCH_AUDIO) await run(`Object.assign(Module.SDL2.audio, ${process.env.PIZZA_BENCH_AUDIO}), 0`);
await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
const started = Date.now();
const steps = fs.readFileSync(scriptPath, 'utf8').split('\n').map((l) => l.trim()).filter((l) => l && !l.startsWith('#'));
for (const step of steps) {
  const [word, ...rest] = step.split(/\s+/);
  const n = rest.map(Number);
  if (word === 'wait') await waitGame(n[0]);
  else if (word === 'tap') { await touch('touchStart', n[0], n[1]); await nextFrame(); await touch('touchEnd', n[0], n[1]); await nextFrame(); }
  else if (word === 'down') { await touch('touchStart', n[0], n[1]); await nextFrame(); }
  else if (word === 'move') { await touch('touchMove', n[0], n[1]); await nextFrame(); }
  else if (word === 'up') { await touch('touchEnd', n[0], n[1]); await nextFrame(); }
}
await waitGame(1);
await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
const seconds = (Date.now() - started) / 1000;
const { scenes, frames, gaps, long, dries, asked, queueMs } = await run(
  `({ scenes: window.pizzaScenes, frames: window.pizzaFrames, gaps: window.pizzaGaps, long: window.pizzaLong,
     dries: (Module.SDL2 && Module.SDL2.audio && Module.SDL2.audio.dryLog) || null,
     asked: Module.SDL2 && Module.SDL2.audio ? Module.SDL2.audio.askedFills : undefined,
     queueMs: Module.SDL2 && Module.SDL2.audio && Module.SDL2.audio.aheadCount ?
       Module.SDL2.audio.aheadSum / Module.SDL2.audio.aheadCount / Module.SDL2.audio.rate * 1000 : 0 })`);
// The sound: underruns over the game and the effect latency the mixer counts (to the pass that
// mixed an effect's first samples, and, where the output plays a queue, to the end of that queue),
// with the context's own latencies beside it. (Builds before the engine's names: _pizza_web_audio.)
const sound = await run(`(() => { const f = Module._engine_web_audio || Module._pizza_web_audio;
  const ctx = Module.SDL2 && Module.SDL2.audioContext;
  return { figures: [0, 1, 2, 3].map((k) => f(k)), base: ctx ? ctx.baseLatency || 0 : 0, output: ctx ? ctx.outputLatency || 0 : 0,
    worklet: !!(Module.SDL2 && Module.SDL2.audio && Module.SDL2.audio.node) }; })()`);
await browser.close();
fs.rmSync(profile, { recursive: true, force: true });
server.kill();

// Each figure to the scene that began last before it.
const order = [];
const by = new Map();
const sceneAt = (t) => {
  let name = scenes.length ? scenes[0].name : '';
  for (const sc of scenes) if (sc.t <= t) name = sc.name;
  if (!by.has(name)) by.set(name, { frames: [], gaps: [], long: [] }), order.push(name);
  return by.get(name);
};
for (const f of frames) sceneAt(f.t).frames.push(f.d);
for (const g of gaps) sceneAt(g.t).gaps.push(g.d);
for (const l of long) sceneAt(l.t).long.push(l.d);
const pct = (v, p) => { const a = [...v].sort((x, y) => x - y); return a.length ? a[Math.min(a.length - 1, Math.round(p * (a.length - 1)))] : 0; };
const ms = (v) => v.toFixed(1);
const visits = scenes.map((sc) => sc.name);
console.log(`${firstFrame}; a whole game by touch at CPU ${cpu}x, ${phone.width} x ${phone.height} at DPR ${phone.dpr}: ` +
  `${seconds.toFixed(0)} s; scenes ${visits.join(' ')}`);
console.log(`sound (${sound.worklet ? 'AudioWorklet' : 'ScriptProcessorNode'}): ${sound.figures[0]} underruns; effect latency ` +
  `${sound.figures[2].toFixed(1)} ms mean, ${sound.figures[3].toFixed(1)} ms worst over ${sound.figures[1]} effects, ` +
  `and the context's ${(sound.base * 1000).toFixed(1)} + ${(sound.output * 1000).toFixed(1)} ms; the queue held ` +
  `${queueMs.toFixed(1)} ms on average as the mixer filled it` +
  (asked === undefined ? '' : `; ${asked} fills when the worklet asked, between the timer's`));
if (dries) {
  // Each dry spell: its stage and the game's clock at the frame before it, what the fill before it
  // left, and the long tasks and frame gaps from that fill to the spell.
  const clockAt = (t) => { let c = 0; for (const f of frames) if (f.t <= t) c = f.c; return c; };
  const sceneName = (t) => { let name = ''; for (const sc of scenes) if (sc.t <= t) name = sc.name; return name; };
  for (const d of dries) {
    if (d.sinceFillMs === undefined) { console.log(`dry ${ms(d.ms)} ms at ${Math.round(d.t)} ms (no fill before it)`); continue; }
    const from = d.t - d.sinceFillMs;
    const tasks = long.filter((l) => l.t < d.t && l.t + l.d > from - 1).map((l) => `${Math.round(l.d)} ms at ${Math.round(l.t - d.t)}`);
    const apart = gaps.filter((g) => g.t > from && g.t - g.d < d.t + d.ms && g.d > 33.4).map((g) => Math.round(g.d));
    console.log(`dry ${ms(d.ms)} ms in ${sceneName(d.t)} at game time ${clockAt(d.t).toFixed(2)} s (page ${Math.round(d.t)} ms): ` +
      `${ms(d.sinceFillMs)} ms after the last fill, which left ${ms(d.depthMs)} ms queued (${ms(d.beforeMs)} before it, ` +
      `aiming at ${ms(d.targetMs)}); longest wait between fills in the second before ${ms(d.longestWaitMs)} ms, ` +
      `${d.fillsInSecond} fills; the next fill ${ms(d.nextFillMs)} ms later (${ms(d.nextFillContextMs)} ms of the context's); long tasks ${tasks.join(', ') || 'none'}; frames apart ${apart.join(', ') || '-'} ms`);
  }
}
console.log('\n| stage | frames | game\'s work a frame: median | 95th pct | worst | frame to frame: median | 99th pct | worst | over 33 ms | long tasks (longest) |');
console.log('|---|---|---|---|---|---|---|---|---|---|');
const all = { frames: [], gaps: [], long: [] };
for (const name of order) {
  const b = by.get(name);
  for (const k of Object.keys(all)) all[k].push(...b[k]);
  const row = (label, x) => console.log(`| ${label} | ${x.frames.length} | ${ms(pct(x.frames, 0.5))} | ${ms(pct(x.frames, 0.95))} | ` +
    `${ms(pct(x.frames, 1))} | ${ms(pct(x.gaps, 0.5))} | ${ms(pct(x.gaps, 0.99))} | ${ms(pct(x.gaps, 1))} | ` +
    `${x.gaps.filter((g) => g > 33.4).length} | ${x.long.length}${x.long.length ? ` (${Math.round(Math.max(...x.long))} ms)` : ''} |`);
  row(name, b);
  if (name === order[order.length - 1]) row('whole game', all);
}
