// Writes a brotli (.br) and a gzip (.gz) copy beside every file of a built web folder that
// shrinks by compression (not the pictures, already compressed), at the strongest settings: they
// are made once and sent to every visitor. The same files give the same bytes.
// Usage: node compress_web.mjs SITE_DIR
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const site = process.argv[2];
const worth = new Set(['.html', '.js', '.wasm', '.data', '.webmanifest', '.json']);
for (const name of fs.readdirSync(site).sort()) {
  const file = path.join(site, name);
  if (!worth.has(path.extname(name)) || !fs.statSync(file).isFile()) continue;
  const raw = fs.readFileSync(file);
  const br = zlib.brotliCompressSync(raw, { params: {
    [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
    [zlib.constants.BROTLI_PARAM_SIZE_HINT]: raw.length } });
  const gz = zlib.gzipSync(raw, { level: 9 });  // no name and no time in node's gzip header
  // A copy no smaller than the file itself is left out; the server then sends the file.
  if (br.length < raw.length) fs.writeFileSync(file + '.br', br);
  if (gz.length < raw.length) fs.writeFileSync(file + '.gz', gz);
}
