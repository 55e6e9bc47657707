// Plays the browser build in headless Chromium through the DevTools protocol, with real touch events.
//   node play.mjs --url URL --out DIR [--figures] [--native PATH]
// The test: the page opens and draws its first frame; a tap on the home pose (later: the play button)
// flies down to the overview; the raise tool drags a hill; the game's own snapshot and a screenshot
// must show the world. --figures measures instead: download size, start-up cold and warm, and frame
// times of the overview and the zoom view against the native --gles build on this machine.
import { chromium } from 'playwright-core';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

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
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    const r = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (r.status === 0 && r.stdout.trim()) return r.stdout.trim();
  }
  throw new Error('no Chromium on PATH (set FLORIMO_CHROMIUM to its path)');
}

// Software WebGL 2 (SwiftShader behind ANGLE), and none of the browser's own network traffic.
const browserArgs = [
  '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
  '--no-first-run', '--autoplay-policy=user-gesture-required',
];

async function openBrowser() {
  return chromium.launch({ executablePath: findChromium(), headless: true, args: browserArgs });
}

// A page of the game, with its console collected and a wait for a console line.
async function openGame(context, query) {
  const page = await context.newPage();
  const lines = [];
  const waiters = [];
  page.on('console', (m) => {
    const text = m.text();
    lines.push(text);
    for (const w of waiters) if (!w.done && w.test(text)) { w.done = true; w.resolve(text); }
  });
  page.on('pageerror', (e) => lines.push('page error: ' + e.message));
  const waitFor = (re, ms) => new Promise((resolve, reject) => {
    const hit = lines.find((l) => re.test(l));
    if (hit) return resolve(hit);
    const w = { test: (t) => re.test(t), resolve, done: false };
    waiters.push(w);
    setTimeout(() => { if (!w.done) { w.done = true; reject(new Error(`no console line ${re} within ${ms} ms; the page said:\n` + lines.slice(-30).join('\n'))); } }, ms);
  });
  await page.goto(url + (query ? '?' + query : ''), { waitUntil: 'load' });
  return { page, lines, waitFor };
}

const state = async (page) => JSON.parse(await page.evaluate(() => Module.ccall('florimo_state', 'string')));
const frames = async (page) => page.evaluate(() => Module.ccall('florimo_frame_count', 'number'));
async function waitState(page, test, ms, what) {
  const until = Date.now() + ms;
  let s;
  while (Date.now() < until) {
    s = await state(page);
    if (test(s)) return s;
    await page.waitForTimeout(100);
  }
  throw new Error(`${what} did not happen within ${ms} ms; last state: ${JSON.stringify(s).slice(0, 600)}`);
}

// Touches through the DevTools protocol, as a finger sends them.
async function touch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y]) => ({ x, y, id: 1 })) });
}
async function tap(cdp, page, x, y) {
  await touch(cdp, 'touchStart', [[x, y]]);
  await page.waitForTimeout(80);
  await touch(cdp, 'touchEnd', []);
}
async function drag(cdp, page, from, to, steps, stepMs) {
  await touch(cdp, 'touchStart', [from]);
  for (let i = 1; i <= steps; ++i) {
    const t = i / steps;
    await touch(cdp, 'touchMove', [[from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t]]);
    await page.waitForTimeout(stepMs);
  }
  await touch(cdp, 'touchEnd', []);
}

// --- PNG reading (8-bit RGB or RGBA, as Chromium writes its screenshots) ---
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

// What a picture of the world has: many colours, green ground or trees, nothing of one flat colour.
function describePicture(png) {
  const { w, h, channels, px } = png;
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
function differingShare(a, b) {
  let diff = 0, n = 0;
  for (let i = 0; i < a.px.length; i += a.channels * 7, ++n)
    if (Math.abs(a.px[i] - b.px[i]) + Math.abs(a.px[i + 1] - b.px[i + 1]) + Math.abs(a.px[i + 2] - b.px[i + 2]) > 24) diff++;
  return diff / n;
}

function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  (ok ? passes : failures).push(what);
}
const passes = [], failures = [];

async function playTest() {
  const browser = await openBrowser();
  try {
    const context = await browser.newContext({ viewport: { width, height }, hasTouch: true, deviceScaleFactor: 1 });
    const started = Date.now();
    const { page, lines, waitFor } = await openGame(context, 'seed=5');
    const cdp = await context.newCDPSession(page);
    await waitFor(/^florimo: first frame after/, 180000);
    console.log(`web-test: first frame ${Date.now() - started} ms after opening the page`);
    check(await page.evaluate(() => crossOriginIsolated), 'the page is cross-origin isolated (threads)');
    let s = await state(page);
    check(s.camera && s.camera.view === 'Home', `the game starts on the home pose (${s.camera && s.camera.view})`);
    const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    check(canvas[0] === width && canvas[1] === height, `the canvas fills the window (${canvas})`);

    // The play button once the interface has one; until then a tap anywhere on the home pose.
    const button = s.interface && Array.isArray(s.interface.buttons) ? s.interface.buttons.find((b) => b.name === 'PlayButton') : null;
    const at = button && button.screen ? [button.screen[0], height - button.screen[1]] : [width / 2, height / 2];
    await tap(cdp, page, at[0], at[1]);
    s = await waitState(page, (x) => x.camera.view === 'Overview' && !x.camera.switching, 60000, 'the flight down to the overview');
    check(true, 'a touch tap flies down to the overview');
    await page.waitForTimeout(500);
    const before = readPng(await page.screenshot());

    // The raise tool (key 1 until its button is on the screen), then a slow drag across the middle.
    await page.keyboard.press('1');
    await page.waitForTimeout(200);
    const creditBefore = (s.populations || []).reduce((sum, p) => sum + (p.credit || 0), 0);
    for (let k = 0; k < 3; ++k) await drag(cdp, page, [width * 0.4, height * 0.55], [width * 0.6, height * 0.5], 30, 33);
    await page.waitForTimeout(800);
    const shot = await page.screenshot({ path: path.join(out, 'web-test.png') });
    const after = readPng(shot);
    s = await state(page);
    const creditAfter = (s.populations || []).reduce((sum, p) => sum + (p.credit || 0), 0);
    const changed = differingShare(before, after);
    check(changed > 0.01, `the drag with the raise tool changed the ground (${(100 * changed).toFixed(1)} % of the picture)`);
    console.log(`web-test: population credit ${creditBefore} -> ${creditAfter}, ${s.animals ? s.animals.length : 0} animals, ${s.trees ? s.trees.length : 0} trees`);
    const pic = describePicture(after);
    check(pic.colours > 200 && pic.greenShare > 0.05, `the screenshot shows the world (${pic.colours} colours, ${(100 * pic.greenShare).toFixed(0)} % green)`);
    check(!lines.some((l) => /page error|Aborted|RuntimeError/.test(l)), 'no error on the page');
    const framesNow = await frames(page);
    check(framesNow > 60, `the game keeps drawing (${framesNow} frames)`);
    console.log('web-test: screenshot ' + path.join(out, 'web-test.png'));
  } finally {
    await browser.close();
  }
}

// --- Figures ---
function downloadSize(dir) {
  let raw = 0, packed = 0;
  const parts = [];
  for (const f of fs.readdirSync(dir)) {
    if (!/^florimo\.(html|js|wasm|data|worker\.js)$/.test(f)) continue;
    const bytes = fs.readFileSync(path.join(dir, f));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length; packed += gz;
    parts.push(`${f} ${(bytes.length / 1048576).toFixed(2)} MB (${(gz / 1048576).toFixed(2)} MB gzip)`);
  }
  return { raw, packed, parts };
}

// Frame cost in the page: frames as fast as the page lets them come, over `seconds`.
async function pageFrameMs(browser, query, seconds) {
  const context = await browser.newContext({ viewport: { width, height }, hasTouch: true, deviceScaleFactor: 1 });
  const { page, waitFor } = await openGame(context, query + '&timing=immediate');
  await waitFor(/^florimo: first frame after/, 180000);
  await page.waitForTimeout(3000);  // past the first frames' shader and texture work
  const f0 = await frames(page), t0 = Date.now();
  await page.waitForTimeout(seconds * 1000);
  const f1 = await frames(page), t1 = Date.now();
  await context.close();
  return (t1 - t0) / Math.max(1, f1 - f0);
}

function nativeFrameMs(binary, args, framesToRun) {
  const run = (n) => {
    const r = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1280x800x24', binary, '--gles', '--width', String(width), '--height', String(height), ...args, '--frames', String(n)],
      { encoding: 'utf8', env: { ...process.env, SDL_AUDIODRIVER: 'dummy' }, timeout: 600000 });
    const m = /ran (\d+) frames \(([\d.]+) ms per frame/.exec((r.stdout || '') + (r.stderr || ''));
    if (!m) throw new Error('native run gave no frame time: ' + (r.stderr || '').slice(-400));
    return { frames: +m[1], ms: +m[2] };
  };
  // The difference of a long and a short run takes the start-up out.
  const short = run(180), long = run(180 + framesToRun);
  return (long.ms * long.frames - short.ms * short.frames) / (long.frames - short.frames);
}

async function startTimes(browser) {
  // Cold: a new profile (no HTTP cache, no compiled code, no sound cache); warm: the same profile again.
  const context = await browser.newContext({ viewport: { width, height }, hasTouch: true, deviceScaleFactor: 1 });
  const result = [];
  for (const run of ['cold', 'warm', 'warm']) {
    const { page, waitFor } = await openGame(context, 'seed=5');
    await waitFor(/^florimo: first frame after/, 180000);
    const first = await page.evaluate(() => Module.florimoFirstFrameMs);
    const home = await waitState(page, (x) => x.camera && x.camera.view === 'Home' && (!x.interface || (x.interface.buttons || []).some((b) => b.name === 'PlayButton')), 60000, 'the home screen');
    const homeMs = await page.evaluate(() => performance.now());
    result.push({ run, first, home: homeMs, interface: !!home.interface });
    await page.close();
  }
  await context.close();
  return result;
}

async function measure() {
  const native = option('--native', path.join(path.dirname(out), '..', 'build', 'app', 'florimo'));
  const size = downloadSize(path.join(path.dirname(out), 'app'));
  const browser = await openBrowser();
  try {
    const times = await startTimes(browser);
    const views = [
      { name: 'overview', query: 'seed=5&view=overview&time=day', args: ['--seed', '5', '--view', 'overview', '--time', 'day'] },
      { name: 'zoom view with animals', query: 'seed=5&scene=AnimalSlope&view=zoom&time=day', args: ['--seed', '5', '--scene', 'AnimalSlope', '--view', 'zoom', '--time', 'day'] },
    ];
    const rows = [];
    for (const v of views) {
      const web = await pageFrameMs(browser, v.query, 8);
      const nat = fs.existsSync(native) ? nativeFrameMs(native, v.args, 480) : NaN;
      rows.push({ ...v, web, nat });
    }
    const lines = [];
    lines.push(`download: ${(size.packed / 1048576).toFixed(2)} MB gzip-compressed (${(size.raw / 1048576).toFixed(2)} MB as served), goal <= 4 MB`);
    for (const p of size.parts) lines.push('  ' + p);
    for (const t of times) lines.push(`start ${t.run}: first frame ${t.first.toFixed(0)} ms, home screen ${t.home.toFixed(0)} ms after opening${t.interface ? '' : ' (home pose; no interface in the snapshot)'}`);
    for (const r of rows) lines.push(`frame, ${r.name}, ${width}x${height}: page ${r.web.toFixed(2)} ms, native --gles ${r.nat.toFixed(2)} ms: ${(r.web / r.nat).toFixed(2)}x (goal <= 1.5x)`);
    const text = lines.join('\n');
    console.log(text);
    fs.writeFileSync(path.join(out, 'figures.txt'), text + '\n');
  } finally {
    await browser.close();
  }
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
