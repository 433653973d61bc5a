// The menu music's loop seam and late start as the browser really plays them: records what SDL's
// mixer hands the page's audio (each pass it queues for the AudioWorklet, left channel) while the main
// menu plays `m_bg.mp3` in a loop, then finds where the music's first sample lies in the pass that
// started it, and how far each turn of the loop lies from exactly one encoded length after it.
//
// Usage: node bench/web_audio_bench.mjs SITE_DIR   (after scripts/build_web.sh; about 40 s)
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

// Chromium's sandbox cannot start as root (as in CI); for anyone else it stays on.
const sandboxArgs = process.getuid?.() === 0 ? ['--no-sandbox'] : [];

const require = createRequire(new URL('../tests/web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');
const site = path.resolve(process.argv[2] || 'build-web/site');
// The encoder's input, in samples at 44.1 kHz (the LAME tag of m_bg.mp3: 64.000 s).
const musicLength = Number(process.env.PIZZA_MUSIC_SAMPLES || 2822400);
const loops = 2;

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = http.createServer((req, res) => {
  let name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(site, path.normalize(name));
  if (!file.startsWith(site) || !fs.existsSync(file)) return res.writeHead(404).end();
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(Number(process.env.PIZZA_BENCH_PORT) || 0, '127.0.0.1', r));

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pizza-web-audio-'));
// The output starts at the first gesture (a key), and its very first pass is recorded.
const browser = await puppeteer.launch({ executablePath: process.env.PIZZA_CHROMIUM || '/usr/bin/chromium', headless: true,
  userDataDir: profile, args: [...sandboxArgs, '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--autoplay-policy=no-user-gesture-required'] });
const page = await browser.newPage();
await page.evaluateOnNewDocument(() => {
  window.pizzaTap = { passes: [], rate: 0 };
  // The mixer's passes go to the worklet as interleaved stereo: a copy of the left channel of
  // each, taken before it is handed over.
  const post = MessagePort.prototype.postMessage;
  MessagePort.prototype.postMessage = function (message, ...rest) {
    if (message instanceof Float32Array && window.Module && Module.SDL2 && Module.SDL2.audio) {
      const channels = Module.SDL2.audio.channels, left = new Float32Array(message.length / channels);
      for (let i = 0; i < left.length; ++i) left[i] = message[i * channels];
      window.pizzaTap.rate = Module.SDL2.audio.rate;
      window.pizzaTap.passes.push(left);
    }
    return post.call(this, message, ...rest);
  };
});
await page.goto(`http://127.0.0.1:${server.address().port}/`);
await page.waitForFunction(() => window.Module && Module.SDL2 && Module.SDL2.audio && Module.SDL2.audio.start, { timeout: 30000 });
await page.keyboard.press('Shift');
const rate = await page.waitForFunction(() => window.pizzaTap.rate, { timeout: 30000 }).then((h) => h.jsonValue());
const period = Math.round(musicLength * rate / 44100);
// Until the music has gone round `loops` times and a little more.
await page.waitForFunction((need) => {
  const p = window.pizzaTap.passes;
  const first = p.findIndex((b) => b.some((x) => x !== 0));
  return first >= 0 && (p.length - first) * p[0].length > need;
}, { timeout: 120000, polling: 500 }, period * loops + rate);

const result = await page.evaluate((period, loops) => {
  const passes = window.pizzaTap.passes;
  const size = passes[0].length;
  const all = new Float32Array(passes.length * size);
  passes.forEach((b, i) => all.set(b, i * size));
  const firstPass = passes.findIndex((b) => b.some((x) => x !== 0));
  const start = firstPass * size;
  // The music's first sample lies at the start of the pass that started it unless the decoder's
  // own silence still leads it.
  let late = 0;
  while (all[start + late] === 0) ++late;
  const span = 4096;
  const seams = [];
  for (let k = 1; k <= loops; ++k) {
    let best = null;
    for (let gap = -3000; gap <= 6000; ++gap) {
      let worst = 0;
      const at = start + late + k * period + gap;
      for (let j = 0; j < span && worst < 1; ++j) worst = Math.max(worst, Math.abs(all[at + j] - all[start + late + j]));
      if (!best || worst < best.worst) best = { gap, worst };
      if (worst === 0) break;
    }
    seams.push(best);
  }
  return { size, late, seams };
}, period, loops);
await browser.close();
fs.rmSync(profile, { recursive: true, force: true });
server.close();

const ms = (samples) => (samples * 1000 / rate).toFixed(2);
console.log(`output ${rate} Hz, mixer passes of ${result.size} frames; m_bg.mp3 is ${period} frames at this rate`);
console.log(`music late in its first pass: ${result.late} frames (${ms(result.late)} ms)`);
result.seams.forEach((s, i) => console.log(`seam ${i + 1}: the loop turns ${s.gap} frames (${ms(s.gap)} ms) ` +
  `from one length on; largest difference there ${s.worst} of full scale`));
