// Plays the browser build in headless Chromium (the system's) through the DevTools protocol, with
// touch events as a tablet's screen sends them.
//   node play.mjs --url URL --out DIR                 the test
//   node play.mjs --url URL --out DIR --app DIR --native PATH --figures   the figures
// The test: the page opens and draws its first frame; a tap on the play button flies down to the
// overview; the raise tool drags a hill; the tree bar plants a pine; the game's own snapshot and a
// screenshot must show it all. --figures measures instead: download size, start-up cold and warm,
// memory, frame times of the overview and the zoom view against the native --gles build, and the
// same seed's world in both.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { Browser, sleep } from './cdp.mjs';

const argv = process.argv.slice(2);
const option = (name, fallback) => {
  const i = argv.indexOf(name);
  return i >= 0 && i + 1 < argv.length ? argv[i + 1] : fallback;
};
const url = option('--url');
const out = option('--out', '.');
const figures = argv.includes('--figures');
const width = 960, height = 600;

function findChromium() {
  if (process.env.FLORIMO_CHROMIUM) return process.env.FLORIMO_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    const r = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (r.status === 0 && r.stdout.trim()) return r.stdout.trim();
  }
  throw new Error('no Chromium on PATH (scripts/setup --web installs it; FLORIMO_CHROMIUM names another)');
}

// Software WebGL 2 (SwiftShader behind ANGLE), none of the browser's own network traffic, and sound
// that waits for a touch as on a tablet.
const browserArgs = [
  '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows',
  '--no-first-run', '--no-default-browser-check', '--autoplay-policy=user-gesture-required',
];

const openBrowser = () => Browser.launch(findChromium(), browserArgs);

async function openGame(browser, context, query) {
  const page = await browser.newPage(context, { width, height });
  await page.goto(url + (query ? '?' + query : ''));
  return page;
}

const state = async (page) => JSON.parse(await page.evaluate("Module.ccall('florimo_state', 'string')"));
const frames = (page) => page.evaluate("Module.ccall('florimo_frame_count', 'number')");
// Where an object of the game shows on the page (CSS pixels from the top left), or null when it is
// not on the screen.
async function onScreen(page, name) {
  if (!(await page.evaluate("typeof Module._florimo_screen_point === 'function'"))) return fallbackPoints[name] || null;
  const r = await page.evaluate(`Module.ccall('florimo_screen_point', 'string', ['string'], [${JSON.stringify(name)}])`);
  if (!r) return null;
  const [x, y, w, h] = JSON.parse(r);
  return [x * width / w, (h - y) * height / h];  // the game counts from the bottom left, in its pixels
}
// Until the interface's buttons are on the page: the home pose takes a tap anywhere.
const fallbackPoints = { PlayButton: [width / 2, height / 2] };
async function waitUntil(probe, ms, what) {
  const until = Date.now() + ms;
  let last;
  while (Date.now() < until) {
    last = await probe();
    if (last && last.ok !== false) return last;
    await sleep(100);
  }
  throw new Error(`${what} did not happen within ${ms} ms` + (last ? `; last: ${JSON.stringify(last).slice(0, 600)}` : ''));
}
const waitState = (page, test, ms, what) => waitUntil(async () => { const s = await state(page); return test(s) ? s : { ok: false, s }; }, ms, what);
const waitOnScreen = (page, name, ms) => waitUntil(() => onScreen(page, name), ms, `${name} showing on the screen`);

// A tool picked by a tap on its button, or by its key while the interface has no buttons on the page.
async function pickTool(page, button, key) {
  const at = await onScreen(page, button);
  if (at) await tap(page, at);
  else if (key) await page.key(...key);
  await sleep(300);
}
async function tap(page, at) {
  await page.touch('touchStart', at);
  await sleep(80);
  await page.touch('touchEnd');
}
// A finger put down at `from` and slid to `to` at one step a frame, then lifted.
async function drag(page, from, to, steps, stepMs = 17) {
  await page.touch('touchStart', from);
  for (let i = 1; i <= steps; ++i) {
    const t = i / steps;
    await page.touch('touchMove', [from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t]);
    await sleep(stepMs);
  }
  await page.touch('touchEnd');
}

// --- PNG reading (8-bit RGB or RGBA without interlace, as Chromium and the game write them) ---
function readPng(buf) {
  let pos = 8, w = 0, h = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      w = data.readUInt32BE(0); h = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error('unexpected PNG format');
      channels = { 2: 3, 6: 4 }[data[9]];
      if (!channels) throw new Error('unexpected PNG colour type ' + data[9]);
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = w * channels, px = Buffer.alloc(h * stride);
  for (let y = 0; y < h; ++y) {
    const f = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? px[y * stride + x - channels] : 0, b = y > 0 ? px[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? px[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (f === 1) v += a; else if (f === 2) v += b; else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) { const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c); v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      px[y * stride + x] = v & 255;
    }
  }
  return { w, h, channels, px };
}

// What a picture of the world has: many colours and green ground or trees, not one flat colour.
function describePicture({ w, h, channels, px }) {
  const colours = new Set();
  let green = 0, n = 0;
  for (let y = 0; y < h; y += 3) for (let x = 0; x < w; x += 3) {
    const i = (y * w + x) * channels, r = px[i], g = px[i + 1], b = px[i + 2];
    colours.add((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
    if (g > r + 10 && g > b + 10) green++;
    n++;
  }
  return { colours: colours.size, greenShare: green / n };
}
// The share of sampled pixels whose colour differs by more than `tolerance` (summed over R, G, B).
function differingShare(a, b, tolerance = 24) {
  if (a.w !== b.w || a.h !== b.h) throw new Error(`pictures of different sizes: ${a.w}x${a.h} and ${b.w}x${b.h}`);
  let diff = 0, n = 0;
  for (let y = 0; y < a.h; y += 2) for (let x = 0; x < a.w; x += 2, ++n) {
    const i = (y * a.w + x) * a.channels, j = (y * b.w + x) * b.channels;
    if (Math.abs(a.px[i] - b.px[j]) + Math.abs(a.px[i + 1] - b.px[j + 1]) + Math.abs(a.px[i + 2] - b.px[j + 2]) > tolerance) diff++;
  }
  return diff / n;
}

const passes = [], failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  (ok ? passes : failures).push(what);
}

async function playTest() {
  const browser = await openBrowser();
  let page;
  try {
    const context = await browser.newContext();
    const started = Date.now();
    page = await openGame(browser, context, 'seed=5');
    await page.waitFor(/^florimo: first frame after/, 180000);
    console.log(`web-test: first frame ${Date.now() - started} ms after opening the page`);
    check(await page.evaluate('crossOriginIsolated'), 'the page is cross-origin isolated (threads)');
    const workers = await page.evaluate("Module.ccall('florimo_pool_workers', 'number')");
    check(workers > 0, `the worker pool has threads in the page (${workers})`);
    // The intro and the loader come first; the main scene opens on the home pose.
    let s = await waitState(page, (x) => x.camera && x.camera.view === 'Home', 180000, 'the home pose after the loader');
    console.log(`web-test: home pose ${Date.now() - started} ms after opening the page`);
    const canvas = await page.evaluate('[Module.canvas.width, Module.canvas.height]');
    check(canvas[0] === width && canvas[1] === height, `the canvas fills the window (${canvas})`);

    // The home screen's play button, tapped.
    const play = await waitOnScreen(page, 'PlayButton', 60000);
    if (!(await page.evaluate("typeof Module._florimo_screen_point === 'function'"))) await sleep(5000);  // the home screen's fade
    await tap(page, play);
    s = await waitState(page, (x) => x.camera.view === 'Overview' && !x.camera.switching, 60000, 'the flight down to the overview');
    check(true, `a touch tap on the play button at (${play.map(Math.round)}) flies down to the overview`);
    const sound = await page.evaluate("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'");
    check(sound === 'running', `the first touch started the sound (${sound})`);
    await sleep(500);
    const before = readPng(await page.screenshot());

    // A hill: the raise tool's button, then a finger to and fro across the middle of the map.
    const groundBefore = s.ground ? s.ground.highest : NaN;
    await pickTool(page, 'RaiseToolButton', ['1', 'Digit1', 49]);
    await sleep(300);
    const a = [width * 0.42, height * 0.5], b = [width * 0.58, height * 0.45];
    for (let k = 0; k < 4; ++k) await drag(page, k % 2 ? b : a, k % 2 ? a : b, 40);
    if (s.ground) {
      s = await waitState(page, (x) => x.ground.highest > groundBefore + 0.5, 10000, 'the hill');
      check(true, `dragging with the raise tool lifts the ground (highest ${groundBefore.toFixed(2)} -> ${s.ground.highest.toFixed(2)})`);
    } else {
      s = await state(page);  // a snapshot without the ground's heights: the picture tells below
    }

    // A pine: the tree bar's button, the pine, and a finger held on the new hill.
    const pinesBefore = (s.trees || []).filter((t) => t.kind === 'Pine').length;
    await pickTool(page, 'TreeToolButton', null);
    await pickTool(page, 'PineButton', ['p', 'KeyP', 80]);
    await sleep(300);
    const spot = [width * 0.5, height * 0.48];
    await page.touch('touchStart', spot);
    for (let i = 0; i < 20; ++i) { await sleep(50); await page.touch('touchMove', [spot[0] + (i % 2), spot[1]]); }
    await page.touch('touchEnd');
    s = await waitState(page, (x) => (x.trees || []).filter((t) => t.kind === 'Pine').length > pinesBefore, 10000, 'a planted pine');
    check(true, `holding a finger with the pine chosen plants pines (${pinesBefore} -> ${s.trees.filter((t) => t.kind === 'Pine').length})`);

    await sleep(1000);
    const shot = await page.screenshot(path.join(out, 'web-test.png'));
    const after = readPng(shot);
    const changed = differingShare(before, after);
    check(changed > 0.01, `the hill and the pines changed the picture (${(100 * changed).toFixed(1)} % of it)`);
    const pic = describePicture(after);
    check(pic.colours > 200 && pic.greenShare > 0.05, `the screenshot shows the world (${pic.colours} colours, ${(100 * pic.greenShare).toFixed(0)} % green)`);
    const framesNow = await frames(page);
    check(framesNow > 60, `the game keeps drawing (${framesNow} frames)`);
    console.log('web-test: screenshot ' + path.join(out, 'web-test.png'));

    // The preferences and the sound cache reach IndexedDB, and a second visit reads them back.
    await sleep(1500);
    await page.close();
    page = await openGame(browser, context, 'seed=5');
    await page.waitFor(/^florimo: first frame after/, 180000);
    const cached = await page.evaluate(`(() => {
      const count = (dir) => FS.readdir(dir).filter((f) => f !== '.' && f !== '..').reduce((n, f) => {
        const p = dir + '/' + f;
        return n + (FS.isDir(FS.stat(p).mode) ? count(p) : 1);
      }, 0);
      try { return count('/home/web_user/.cache/florimo/sounds'); } catch (e) { return -1; }
    })()`);
    check(cached > 0, `a second visit finds the sound cache in IndexedDB (${cached} files)`);
    const errors = page.lines.concat(browser.pageLines || []).filter((l) => /page error|Aborted|RuntimeError|exception thrown/i.test(l));
    check(errors.length === 0, 'no error on the page' + (errors.length ? ': ' + errors.slice(0, 3).join(' | ') : ''));
  } catch (e) {
    if (page) {
      try { await page.screenshot(path.join(out, 'web-test-failed.png')); } catch (_) {}
      console.error('web-test: the page said:\n' + page.lines.slice(-40).join('\n'));
    }
    throw e;
  } finally {
    await browser.close();
  }
}

// --- Figures ---
function downloadSize(dir) {
  let raw = 0, packed = 0;
  const parts = [];
  for (const f of fs.readdirSync(dir).sort()) {
    if (!/^florimo\.(html|js|wasm|data|worker\.js)$/.test(f)) continue;
    const bytes = fs.readFileSync(path.join(dir, f));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length; packed += gz;
    parts.push(`${f} ${(bytes.length / 1048576).toFixed(2)} MB (${(gz / 1048576).toFixed(2)} MB gzip)`);
  }
  return { raw, packed, parts };
}

// The page's memory: the wasm heap and what the browser's renderer and GPU processes hold.
const heapMB = async (page) => ({
  used: await page.evaluate("Module.ccall('florimo_heap_used', 'number') / 1048576"),
  memory: await page.evaluate('HEAP8.length / 1048576'),
});

// Frame cost in the page: frames as fast as they come (no wait for the display), over `seconds`.
async function pageFrameMs(browser, query, seconds) {
  const context = await browser.newContext();
  const page = await openGame(browser, context, query + '&timing=immediate');
  await page.waitFor(/^florimo: first frame after/, 180000);
  await sleep(4000);  // past the first frames' shader and texture work
  const f0 = await frames(page), t0 = Date.now();
  await sleep(seconds * 1000);
  const f1 = await frames(page), t1 = Date.now();
  const heap = await heapMB(page);
  await browser.disposeContext(context);
  return { ms: (t1 - t0) / Math.max(1, f1 - f0), heap };
}

function native(binary, args, extraEnv = {}) {
  const r = spawnSync('/usr/bin/time', ['-v', 'xvfb-run', '-a', '-s', '-screen 0 1280x800x24', binary, '--gles', '--width', String(width), '--height', String(height), ...args],
    { encoding: 'utf8', env: { ...process.env, SDL_AUDIODRIVER: 'dummy', ...extraEnv }, timeout: 900000 });
  const text = (r.stdout || '') + (r.stderr || '');
  if (r.status !== 0) throw new Error(`native ${args.join(' ')} failed: ${text.slice(-600)}`);
  return text;
}
function nativeFrameMs(binary, args, framesToRun) {
  const run = (n) => {
    const text = native(binary, [...args, '--frames', String(n)]);
    const m = /ran (\d+) frames \(([\d.]+) ms per frame/.exec(text);
    if (!m) throw new Error('native run gave no frame time: ' + text.slice(-400));
    const rss = /Maximum resident set size \(kbytes\): (\d+)/.exec(text);
    return { frames: +m[1], ms: +m[2], rssMB: rss ? +rss[1] / 1024 : NaN };
  };
  // The difference of a long and a short run takes the start-up out.
  const short = run(240), long = run(240 + framesToRun);
  return { ms: (long.ms * long.frames - short.ms * short.frames) / (long.frames - short.frames), rssMB: long.rssMB };
}

async function startTimes(browser) {
  // Cold: a fresh context (no HTTP cache, no sound cache in IndexedDB); warm: the same context again.
  const context = await browser.newContext();
  const result = [];
  for (const run of ['cold', 'warm', 'warm']) {
    const page = await openGame(browser, context, 'seed=5');
    await page.waitFor(/^florimo: first frame after/, 180000);
    const first = await page.evaluate('Module.florimoFirstFrameMs');
    await waitState(page, (x) => x.camera && x.camera.view === 'Home', 180000, 'the home pose');
    await waitOnScreen(page, 'PlayButton', 60000);
    const home = await page.evaluate('performance.now()');
    result.push({ run, first, home });
    await sleep(2000);  // lets the sound cache reach IndexedDB before the next visit
    await page.close();
  }
  await browser.disposeContext(context);
  return result;
}

// The same seed, the same fixed step and the same frames in both builds, each writing its own
// screenshot and snapshot; the worlds must agree and the pictures should show the same scene.
async function sameSeed(browser, binary) {
  const frameCount = 300;
  const options = { seed: 5, view: 'overview', time: 'day', 'fixed-step': '0.0166667', frames: frameCount };
  const query = Object.entries(options).map(([k, v]) => `${k}=${v}`).join('&') + '&screenshot=/same-seed.png&dump-state=/same-seed.json';
  const context = await browser.newContext();
  const page = await openGame(browser, context, query);
  await page.waitFor(/^florimo: ran \d+ frames/, 300000);
  const webPng = Buffer.from(await page.evaluate("btoa(Array.from(FS.readFile('/same-seed.png'), (c) => String.fromCharCode(c)).join(''))"), 'base64');
  const webState = JSON.parse(await page.evaluate("FS.readFile('/same-seed.json', { encoding: 'utf8' })"));
  await browser.disposeContext(context);
  fs.writeFileSync(path.join(out, 'same-seed-web.png'), webPng);
  const nativePng = path.join(out, 'same-seed-native.png'), nativeJson = path.join(out, 'same-seed-native.json');
  native(binary, [...Object.entries(options).flatMap(([k, v]) => [`--${k}`, String(v)]), '--screenshot', nativePng, '--dump-state', nativeJson]);
  const nativeState = JSON.parse(fs.readFileSync(nativeJson, 'utf8'));
  const key = (t) => `${t.kind} ${t.position.map((v) => v.toFixed(2)).join(' ')}`;
  const webTrees = new Set((webState.trees || []).map(key)), nativeTrees = (nativeState.trees || []).map(key);
  const sharedTrees = nativeTrees.filter((t) => webTrees.has(t)).length;
  const animals = (st) => (st.animals || []).map((a) => a.species).sort().join(',');
  return {
    trees: `${sharedTrees} of ${nativeTrees.length} native trees at the same place in the page (which has ${webTrees.size})`,
    animals: animals(webState) === animals(nativeState) ? `the same ${(nativeState.animals || []).length} animals` : `different animals: page ${animals(webState)}; native ${animals(nativeState)}`,
    ground: webState.ground && nativeState.ground ? `ground highest ${webState.ground.highest.toFixed(3)} / ${nativeState.ground.highest.toFixed(3)}, mean ${webState.ground.mean.toFixed(3)} / ${nativeState.ground.mean.toFixed(3)} (page / native)` : 'no ground heights in the snapshot',
    picture: `${(100 * differingShare(readPng(webPng), readPng(fs.readFileSync(nativePng)))).toFixed(1)} % of the pixels differ by more than 24 levels`,
  };
}

async function measure() {
  const binary = option('--native');
  if (!fs.existsSync(binary)) throw new Error(`no native build at ${binary} (make build)`);
  const size = downloadSize(option('--app'));
  const lines = [];
  const say = (line) => { console.log(line); lines.push(line); };  // as it comes: a run takes minutes
  say(`machine: ${os.cpus().length} cores (${os.cpus()[0].model}), load ${os.loadavg()[0].toFixed(1)}; ${width}x${height}`);
  say(`download: ${(size.packed / 1048576).toFixed(2)} MB gzip-compressed (${(size.raw / 1048576).toFixed(2)} MB as served), goal <= 4 MB`);
  for (const p of size.parts) say('  ' + p);
  const browser = await openBrowser();
  try {
    for (const t of await startTimes(browser)) say(`start ${t.run}: first frame ${t.first.toFixed(0)} ms, home screen (play button showing) ${t.home.toFixed(0)} ms after opening (goal warm <= 2000 ms)`);
    const views = [
      { name: 'overview', query: 'seed=5&view=overview&time=day', args: ['--seed', '5', '--view', 'overview', '--time', 'day'] },
      { name: 'zoom view with animals', query: 'seed=5&scene=AnimalSlope&view=zoom&time=day', args: ['--seed', '5', '--scene', 'AnimalSlope', '--view', 'zoom', '--time', 'day'] },
    ];
    for (const v of views) {
      const web = await pageFrameMs(browser, v.query, 10);
      const nat = nativeFrameMs(binary, v.args, 600);
      say(`frame, ${v.name}: page ${web.ms.toFixed(2)} ms, native --gles ${nat.ms.toFixed(2)} ms: ${(web.ms / nat.ms).toFixed(2)}x (goal <= 1.5x)`);
      say(`memory, ${v.name}: page's heap in use ${web.heap.used.toFixed(0)} MB of its ${web.heap.memory.toFixed(0)} MB memory; native peak resident ${nat.rssMB.toFixed(0)} MB`);
    }
    const same = await sameSeed(browser, binary);
    say('same seed (5, overview, 300 frames of 1/60 s): ' + same.trees);
    say('  ' + same.animals + '; ' + same.ground);
    say('  pictures (same-seed-web.png, same-seed-native.png): ' + same.picture);
  } finally {
    await browser.close();
  }
  const text = lines.join('\n');
  fs.writeFileSync(path.join(out, 'figures.txt'), text + '\n');
}

try {
  if (figures) await measure();
  else {
    await playTest();
    console.log(`web-test: ${passes.length} passed, ${failures.length} failed`);
  }
} catch (e) {
  console.error('web-test: ' + (e.stack || e));
  process.exit(1);
}
process.exit(failures.length ? 1 : 0);
