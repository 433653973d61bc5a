// Web figures, as a visitor of the project's own server (scripts/serve_web.py) gets them: the
// download of a first and of a second visit, raw and as served (the build's brotli copies), the
// time to the first frame and to the first accepted tap (Play tapped as soon as the menu shows,
// timed to the game's scene change it starts), on loopback and on a phone (CPU slowed 4 times,
// 10 Mbit/s, 40 ms round trips), and the frame time on each stage. Prints Markdown for BENCHMARKS.md.
//
// Usage: node bench/web_bench.mjs SITE_DIR [REFERENCE_DIR]   (after scripts/build_web.sh; uses
// tests/web's driver). A reference (an older build) is visited in turn with the site, served as
// the project's server served before: Python's plain http.server, nothing compressed.
// PIZZA_BENCH_RUNS=N visits each network N times (5); PIZZA_BENCH_STAGES=0 leaves out the stages;
// PIZZA_BENCH_LANG=ar makes the visits in that language (?lang=ar: its packs come too).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';

// Chromium's sandbox cannot start as root (as in CI); for anyone else it stays on.
const sandboxArgs = process.getuid?.() === 0 ? ['--no-sandbox'] : [];

const require = createRequire(new URL('../tests/web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');
const site = path.resolve(process.argv[2] || 'build-web/site');
const reference = process.argv[3] && path.resolve(process.argv[3]);
const serverScript = new URL('../scripts/serve_web.py', import.meta.url).pathname;

// What the build made: each file raw, and as the server sends it to a browser that takes brotli.
const sizes = (f) => {
  const raw = fs.statSync(path.join(site, f)).size;
  const br = path.join(site, f + '.br');
  return { raw, served: fs.existsSync(br) ? fs.statSync(br).size : raw };
};
const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
let rawTotal = 0, servedTotal = 0;
// A small screen's files (a dense screen's packs, -2x-, are counted by scripts/web_sizes.py).
const everyFile = fs.readdirSync(site).filter((n) => !/\.(br|gz)$/.test(n) && !/-2x-/.test(n)).sort();
console.log('| file | raw | as served (brotli) |\n|---|---|---|');
for (const f of everyFile.filter((n) => !n.startsWith('lang-'))) {
  const { raw, served } = sizes(f);
  rawTotal += raw, servedTotal += served;
  console.log(`| ${f} | ${kb(raw)} | ${kb(served)} |`);
}
console.log(`| everything (English) | ${(rawTotal / 1048576).toFixed(2)} MB | ${(servedTotal / 1048576).toFixed(2)} MB |\n`);
// What a language other than English adds: its part of each of the game's packs.
const tags = [...new Set(everyFile.filter((n) => n.startsWith('lang-')).map((n) => n.slice(5).replace(/-(first|next|rest)\..*$/, '')))].sort();
if (tags.length) {
  console.log('| language | first, raw / served | next, raw / served | rest, raw / served | everything, served |\n|---|---|---|---|---|');
  for (const tag of tags) {
    const part = (p) => everyFile.filter((n) => n.startsWith(`lang-${tag}-${p}.`)).map(sizes)
      .reduce((a, b) => ({ raw: a.raw + b.raw, served: a.served + b.served }), { raw: 0, served: 0 });
    const [first, next, rest] = ['first', 'next', 'rest'].map(part);
    console.log(`| ${tag} | ${kb(first.raw)} / ${kb(first.served)} | ${kb(next.raw)} / ${kb(next.served)} | ` +
      `${kb(rest.raw)} / ${kb(rest.served)} | ${((servedTotal + first.served + next.served + rest.served) / 1048576).toFixed(2)} MB |`);
  }
  console.log('');
}
const lang = process.env.PIZZA_BENCH_LANG || '';
// PIZZA_BENCH_PHONE=390x844x3: the page's size in points and its pixel ratio (360x640x2).
const screenSize = (process.env.PIZZA_BENCH_PHONE || '360x640x2').split('x').map(Number);

const server = spawn('python3', [serverScript, site, process.env.PIZZA_BENCH_PORT ? String(Number(process.env.PIZZA_BENCH_PORT) + 1) : '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const base = await new Promise((resolve) => server.stdout.once('data', (d) => resolve(String(d).trim())));
const query = lang ? `?lang=${lang}` : '';
const sites = [['this build', base + query]];
let plain = null;
if (reference) {
  const port = Number(process.env.PIZZA_BENCH_PORT) || 20000 + (process.pid % 20000);
  plain = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', reference],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  await new Promise((resolve) => plain.stdout.once('data', resolve));
  sites.push(['reference', `http://127.0.0.1:${port}/${query}`]);
}
process.on('exit', () => { server.kill(); if (plain) plain.kill(); });
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(1));

const phoneNet = { offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 };
// Design point (491, 272) of 640 x 1096, the main menu's Play, on the page (stretched over it).
const play = { x: (491 * screenSize[0]) / 640, y: ((1096 - 272) * screenSize[1]) / 1096 };

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pizza-web-bench-'));
  const browser = await puppeteer.launch({ executablePath: process.env.PIZZA_CHROMIUM || '/usr/bin/chromium', headless: true,
    userDataDir: profile, args: [...sandboxArgs, '--lang=en-US', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'] });
  return { browser, done: async () => { await browser.close(); fs.rmSync(profile, { recursive: true, force: true }); } };
}

// One visit; `tapPlay` taps Play at the first frame and waits for the offline copy to be made.
// Times are from the start of the navigation.
async function visit(browser, url, { phone = false, tapPlay = false } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width: screenSize[0], height: screenSize[1], deviceScaleFactor: screenSize[2], isMobile: true, hasTouch: true });
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  let bytes = 0;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  if (phone) {
    await cdp.send('Network.emulateNetworkConditions', phoneNet);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  }
  // The page's own clock at the lines that matter.
  await page.evaluateOnNewDocument(() => {
    window.pizzaSeen = {};
    const log = console.log.bind(console);
    console.log = (text, ...rest) => {
      const t = String(text);
      if (t.includes('"to":"Selection1"') && !window.pizzaSeen.tap) window.pizzaSeen.tap = performance.now();
      if (t === 'pizza: all assets in') window.pizzaSeen.rest = performance.now();
      if (t === 'pizza: ready offline') window.pizzaSeen.offline = performance.now();
      log(text, ...rest);
    };
  });
  const got = {};
  let tapped = false, offline = false;
  const seen = new Promise((resolve) => page.on('console', (m) => {
    const t = m.text();
    if (process.env.PIZZA_BENCH_VERBOSE) console.log('  console:', t.slice(0, 160));
    let k;
    if ((k = /^pizza: first frame (\d+) ms$/.exec(t))) {
      got.first = Number(k[1]);
      if (!tapPlay) return resolve();
      cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: play.x, y: play.y, id: 0 }] })
        .then(() => cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }));
    }
    if (t.includes('"to":"Selection1"')) tapped = true;
    if (t === 'pizza: ready offline') offline = true;
    if (tapped && offline) resolve();
  }));
  await page.goto(url);
  await seen;
  Object.assign(got, await page.evaluate(() => window.pizzaSeen));
  got.bytes = bytes;
  return { got, page };
}

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const runs = Number(process.env.PIZZA_BENCH_RUNS || 5);
for (const [label, phone] of [['loopback', false], ['phone: CPU 4x slower, 10 Mbit/s, 40 ms RTT', true]]) {
  const figures = sites.map(() => ({ firsts: [], taps: [], rests: [], firstBytes: [], againBytes: [] }));
  for (let i = 0; i < runs; i++) {
    // In turn, so that the machine's load falls on both alike.
    for (const [k, [, url]] of sites.entries()) {
      const f = figures[k];
      const { browser, done } = await launch();
      const { got, page } = await visit(browser, url, { phone, tapPlay: true });
      f.firsts.push(got.first), f.taps.push(Math.round(got.tap)), f.rests.push(Math.round(got.rest));
      f.firstBytes.push(got.bytes);
      await page.close();
      // The same visitor again, the offline copy made (the worker's own check of sw.js is not seen here).
      const { got: again } = await visit(browser, url, { phone });
      f.againBytes.push(again.bytes);
      await done();
    }
  }
  for (const [k, [name]] of sites.entries()) {
    const f = figures[k];
    console.log(`${label}, ${name}: first frame ${f.firsts.join(', ')} ms (median ${median(f.firsts)}); Play acts at ` +
      `${f.taps.join(', ')} ms (median ${median(f.taps)}); every asset in ${f.rests.join(', ')} ms`);
    console.log(`  download as served: first visit with its offline copy ${(median(f.firstBytes) / 1048576).toFixed(2)} MB, ` +
      `a visit after it ${(median(f.againBytes) / 1024).toFixed(1)} KB`);
  }
}

if (process.env.PIZZA_BENCH_STAGES !== '0') {
  console.log('\n| stage | frames in 2 s | frame time median | 95th percentile |\n|---|---|---|---|');
  const { browser, done } = await launch();
  for (const scene of ['Home', 'Selection1', 'Play1', 'Play2', 'Play3', 'Play4', 'Play5', 'Play6', 'Play7', 'Play8', 'Play9', 'Play10']) {
    const { page } = await visit(browser, `${base}?start=${scene}`);
    // Two seconds of the stage as it plays by itself, after its first second; the time inside
    // each frame of the game (the browser's own work around it is not counted).
    const f = await page.evaluate(() => new Promise((resolve) => setTimeout(() => {
      const frames = [];
      Module.preMainLoop = () => { window.t0 = performance.now(); };
      Module.postMainLoop = () => { frames.push(performance.now() - window.t0); };
      setTimeout(() => resolve(frames), 2000);
    }, 1000)));
    await page.close();
    f.sort((a, b) => a - b);
    console.log(`| ${scene} | ${f.length} | ${f[Math.floor(f.length / 2)].toFixed(2)} ms | ${f[Math.floor(f.length * 0.95)].toFixed(2)} ms |`);
  }
  await done();
}
server.kill();
