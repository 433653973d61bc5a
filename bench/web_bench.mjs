// Web figures: download size (raw and gzip), time to the first frame on a first visit (loopback,
// then a phone: CPU slowed 4 times, 10 Mbit/s, 40 ms round trips), when the rest of the assets
// are in, and the frame time on each stage. Prints a Markdown table for BENCHMARKS.md.
//
// Usage: node bench/web_bench.mjs SITE_DIR   (after scripts/build_web.sh; uses tests/web's driver)
// PIZZA_BENCH_RUNS=N visits each network N times (3); PIZZA_BENCH_STAGES=0 leaves out the stages;
// PIZZA_BENCH_LANG=ar makes the visits in that language (?lang=ar: its two packs come too).
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';

// Chromium's sandbox cannot start as root (as in CI); for anyone else it stays on.
const sandboxArgs = process.getuid?.() === 0 ? ['--no-sandbox'] : [];

const require = createRequire(new URL('../tests/web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');
const site = path.resolve(process.argv[2] || 'build-web/site');

// Sizes: what a first visit downloads.
const files = ['index.html', 'page.js', 'pizza.js', 'pizza.wasm', 'pizza.data', 'pizza-rest.js', 'pizza-rest.data',
  'manifest.webmanifest', 'sw.js', 'icon-192.png', 'icon-512.png'];
let rawTotal = 0, gzTotal = 0;
console.log('| file | raw | gzip -9 |\n|---|---|---|');
for (const f of files) {
  const data = fs.readFileSync(path.join(site, f));
  const gz = zlib.gzipSync(data, { level: 9 }).length;
  rawTotal += data.length, gzTotal += gz;
  console.log(`| ${f} | ${(data.length / 1024).toFixed(0)} KB | ${(gz / 1024).toFixed(0)} KB |`);
}
console.log(`| everything | ${(rawTotal / 1048576).toFixed(2)} MB | ${(gzTotal / 1048576).toFixed(2)} MB |\n`);

// What a language other than English adds: its first pack (with the main menu's words) and the rest.
const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
const sizeOf = (names) => names.reduce((s, f) => {
  const data = fs.readFileSync(path.join(site, f));
  return { raw: s.raw + data.length, gz: s.gz + zlib.gzipSync(data, { level: 9 }).length };
}, { raw: 0, gz: 0 });
console.log('| language | first pack, raw / gzip | rest pack, raw / gzip | everything, gzip |\n|---|---|---|---|');
console.log(`| en | (none) | (none) | ${(gzTotal / 1048576).toFixed(2)} MB |`);
for (const tag of fs.readdirSync(site).filter((f) => /^lang-.*-first\.data$/.test(f)).map((f) => f.slice(5, -11)).sort()) {
  const first = sizeOf([`lang-${tag}-first.js`, `lang-${tag}-first.data`]);
  const rest = sizeOf([`lang-${tag}-rest.js`, `lang-${tag}-rest.data`]);
  console.log(`| ${tag} | ${kb(first.raw)} / ${kb(first.gz)} | ${kb(rest.raw)} / ${kb(rest.gz)} | ${((gzTotal + first.gz + rest.gz) / 1048576).toFixed(2)} MB |`);
}
console.log('');
const lang = process.env.PIZZA_BENCH_LANG || '';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
const server = http.createServer((req, res) => {
  let name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(site, path.normalize(name));
  if (!file.startsWith(site) || !fs.existsSync(file)) return res.writeHead(404).end();
  const type = types[path.extname(file)] || 'application/octet-stream';
  // As a static host does: scripts, wasm and the page go compressed; the packs of pictures and
  // sounds (which barely compress) as they are.
  if (/gzip/.test(req.headers['accept-encoding'] || '') && !file.endsWith('.data') && !file.endsWith('.png')) {
    if (!gzipped.has(file)) gzipped.set(file, zlib.gzipSync(fs.readFileSync(file), { level: 9 }));
    res.writeHead(200, { 'Content-Type': type, 'Content-Encoding': 'gzip' });
    return res.end(gzipped.get(file));
  }
  res.writeHead(200, { 'Content-Type': type });
  fs.createReadStream(file).pipe(res);
});
const gzipped = new Map();
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const base = `http://127.0.0.1:${server.address().port}/`;

async function visit(url, { phone = false, frames = false } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pizza-web-bench-'));
  const browser = await puppeteer.launch({ executablePath: process.env.PIZZA_CHROMIUM || '/usr/bin/chromium', headless: true,
    userDataDir: profile, args: [...sandboxArgs, '--lang=en-US', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'] });
  const page = await browser.newPage();
  await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const cdp = await page.createCDPSession();
  if (phone) {
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 40,
      downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  }
  const got = {};
  const done = new Promise((resolve) => page.on('console', (m) => {
    const t = m.text();
    const n = (s) => Number(s);
    let k;
    if ((k = /^pizza: first frame (\d+) ms$/.exec(t))) got.first = n(k[1]);
    if (t === 'pizza: all assets in') page.evaluate(() => performance.now()).then((v) => { got.rest = v; resolve(); });
    if (got.first && url.includes('start=')) resolve();
  }));
  await page.goto(url);
  await done;
  let frameStats = null;
  if (frames) {
    // Two seconds of the stage as it plays by itself, after its first second.
    await page.evaluate(() => new Promise((r) => setTimeout(r, 1000)));
    // The time inside each frame of the game (the browser's own work around it is not counted).
    await page.evaluate(() => {
      window.pizzaFrames = [];
      Module.preMainLoop = () => { window.t0 = performance.now(); };
      Module.postMainLoop = () => { window.pizzaFrames.push(performance.now() - window.t0); };
    });
    await page.evaluate(() => new Promise((r) => setTimeout(r, 2000)));
    const f = await page.evaluate(() => window.pizzaFrames);
    f.sort((a, b) => a - b);
    frameStats = { count: f.length, median: f[Math.floor(f.length / 2)], p95: f[Math.floor(f.length * 0.95)] };
  }
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
  return { ...got, frameStats };
}

const runs = Number(process.env.PIZZA_BENCH_RUNS || 3);
for (const [label, opts] of [['loopback', {}], ['phone: CPU 4x slower, 10 Mbit/s, 40 ms RTT', { phone: true }]]) {
  const firsts = [], rests = [];
  for (let i = 0; i < runs; i++) {
    const r = await visit(base + (lang ? `?lang=${lang}` : ''), opts);
    firsts.push(r.first), rests.push(Math.round(r.rest));
  }
  console.log(`first visit${lang ? ' in ' + lang : ''}, ${label}: first frame ${firsts.join(', ')} ms; all assets in ${rests.join(', ')} ms`);
}
if (process.env.PIZZA_BENCH_STAGES !== '0') {
console.log('\n| stage | frames in 2 s | frame time median | 95th percentile |\n|---|---|---|---|');
for (const scene of ['Home', 'Selection1', 'Play1', 'Play2', 'Play3', 'Play4', 'Play5', 'Play6', 'Play7', 'Play8', 'Play9', 'Play10']) {
  const r = await visit(`${base}?start=${scene}`, { frames: true });
  const s = r.frameStats;
  console.log(`| ${scene} | ${s.count} | ${s.median.toFixed(2)} ms | ${s.p95.toFixed(2)} ms |`);
}
}
server.close();
