// Splits the web pack for the page: what the game asks for up to the loading
// screen after Play (found by playing the native game that far), so the title
// shows early; the rest, fetched while the title is up; the other languages.
// Each part is one file of concatenated pack files and a list of where each lies.
// Usage: node pack-site.mjs PACK_DIR NATIVE_SCHOOLDAY OUT_DIR
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startNative } from './tests/native-driver.mjs';
import { Player } from './tests/playthrough.mjs';

const [packDir, exe, outDir] = process.argv.slice(2);
// Every file under the pack, by its path inside it ("lang/de.po").
function walk(dir, prefix = '') {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    if (e.name.startsWith('.')) return [];
    if (e.isDirectory()) return walk(path.join(dir, e.name), prefix + e.name + '/');
    return e.isFile() ? [prefix + e.name] : [];
  });
}
const pack = new Set(walk(packDir));

const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'sd-pack-'));
const cmd = startNative(exe, ['--seed', '1', '--data-dir', dataDir, '--mute']);
const player = new Player(cmd);
let asked;
try {
  await player.waitForScene('Main_Scrren', 15);
  await player.settled('mainscreen_Play_2.png', 10);
  await player.tapToLeave('mainscreen_Play_2.png');
  await player.waitForScene('Loading_Screen', 5);
  await player.step(0.5);
  asked = (await player.run('files')).files;
} finally {
  cmd.close();
  fs.rmSync(dataDir, { recursive: true, force: true });
}

// Sounds are asked for as "x.mp3" and found as "x.ogg" or "x.wav".
const shell = new Set();
for (const name of asked) {
  const stem = name.replace(/\.(mp3|ogg|wav)$/, '');
  for (const candidate of [name, stem + '.ogg', stem + '.wav']) {
    if (pack.has(candidate)) { shell.add(candidate); break; }
  }
}
// The catalogues come with the title: the language is chosen when the game
// starts, and a child whose browser speaks French must not get English for
// want of a 20 KB file still on its way.
for (const f of pack) if (f.startsWith('lang/')) shell.add(f);
// The other languages' pictures and voices (top folders but "lang") come last:
// a child playing in the pack's own language never waits for them.
const isVariant = (f) => f.includes('/') && !f.startsWith('lang/');
const rest = [...pack].filter((f) => !shell.has(f) && !isVariant(f)).sort();
const voices = [...pack].filter((f) => !shell.has(f) && isVariant(f)).sort();

function write(part, names) {
  const list = [];
  const chunks = [];
  let at = 0;
  for (const name of names) {
    const bytes = fs.readFileSync(path.join(packDir, name));
    list.push({ name, start: at, end: at + bytes.length });
    chunks.push(bytes);
    at += bytes.length;
  }
  fs.writeFileSync(path.join(outDir, `pack-${part}.bin`), Buffer.concat(chunks));
  fs.writeFileSync(path.join(outDir, `pack-${part}.json`), JSON.stringify({ size: at, files: list }));
  return at;
}
fs.mkdirSync(outDir, { recursive: true });
const a = write('shell', [...shell].sort());
const b = write('rest', rest);
const c = write('voices', voices);
console.log(`pack: ${shell.size} files (${a} bytes) before the title, ${rest.length} (${b} bytes) after, ` +
            `${voices.length} (${c} bytes) of other languages last`);
