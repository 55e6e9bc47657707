// A small DevTools-protocol client for the system's Chromium, spoken over the pipe Chromium opens with
// --remote-debugging-pipe (file descriptors 3 and 4, one JSON message per NUL-terminated chunk). It
// needs nothing but Node itself: no package to install, no browser to download.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export class Browser {
  static async launch(executable, args, { timeoutMs = 60000 } = {}) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'florimo-chromium-'));
    const child = spawn(executable, [
      '--headless=new', '--remote-debugging-pipe', `--user-data-dir=${profile}`,
      // Root may not use Chromium's sandbox; the page is our own, served on the loopback address.
      ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
      ...args, 'about:blank',
    ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const b = new Browser(child, profile);
    await b.call('Browser.getVersion', {}, undefined, timeoutMs);
    return b;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.stderr = '';
    this.closed = false;
    child.stderr.on('data', (d) => { this.stderr = (this.stderr + d).slice(-4000); });
    let buffered = '';
    child.stdio[4].on('data', (chunk) => {
      buffered += chunk.toString('utf8');
      for (let end; (end = buffered.indexOf('\0')) >= 0;) {
        const text = buffered.slice(0, end);
        buffered = buffered.slice(end + 1);
        this.receive(JSON.parse(text));
      }
    });
    child.on('exit', (code, signal) => {
      this.closed = true;
      for (const { reject } of this.pending.values())
        reject(new Error(`Chromium ended (${signal || code}) while a call was open: ${this.stderr.slice(-800)}`));
      this.pending.clear();
    });
  }

  receive(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      if (!waiting) return;
      this.pending.delete(message.id);
      clearTimeout(waiting.timer);
      if (message.error) waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
      else waiting.resolve(message.result);
      return;
    }
    for (const l of this.listeners) if (l.method === message.method && l.session === message.sessionId) l.handler(message.params);
  }

  call(method, params = {}, session = undefined, timeoutMs = 60000) {
    if (this.closed) return Promise.reject(new Error(`Chromium has ended; ${method} not sent`));
    const id = this.nextId++;
    const message = { id, method, params };
    if (session) message.sessionId = session;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.pending.delete(id);
        reject(new Error(`${method}: no answer within ${timeoutMs} ms`));
      }, timeoutMs);
      this.pending.set(id, { resolve, reject, timer, method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  on(method, session, handler) { this.listeners.push({ method, session, handler }); }

  // A fresh context (its own cache and storage, like a new profile) or, given one, a further tab in it.
  async newContext() { return (await this.call('Target.createBrowserContext', { disposeOnDetach: true })).browserContextId; }
  async disposeContext(context) { await this.call('Target.disposeBrowserContext', { browserContextId: context }); }

  async newPage(context, { width, height }) {
    const { targetId } = await this.call('Target.createTarget', { url: 'about:blank', browserContextId: context });
    const { sessionId } = await this.call('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, targetId, sessionId);
    await page.call('Page.enable');
    await page.call('Runtime.enable');
    await page.call('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
    await page.call('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    return page;
  }

  async close() {
    if (!this.closed) {
      const ended = new Promise((resolve) => this.child.once('exit', resolve));
      this.call('Browser.close').catch(() => {});
      const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
      await ended;
      clearTimeout(timer);
    }
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

export class Page {
  constructor(browser, target, session) {
    this.browser = browser;
    this.target = target;
    this.session = session;
    this.lines = [];
    this.waiters = [];
    browser.on('Runtime.consoleAPICalled', session, (p) => {
      this.line(p.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' '));
    });
    browser.on('Runtime.exceptionThrown', session, (p) => {
      const d = p.exceptionDetails;
      this.line('page error: ' + ((d.exception && d.exception.description) || d.text));
    });
  }

  line(text) {
    this.lines.push(text);
    for (const w of this.waiters) if (!w.done && w.re.test(text)) { w.done = true; w.resolve(text); }
  }

  call(method, params = {}, timeoutMs = 60000) { return this.browser.call(method, params, this.session, timeoutMs); }

  async goto(url) {
    const loaded = new Promise((resolve) => this.browser.on('Page.loadEventFired', this.session, resolve));
    const r = await this.call('Page.navigate', { url });
    if (r.errorText) throw new Error(`opening ${url}: ${r.errorText}`);
    await loaded;
  }

  // Waits for a console line matching re (also one already seen).
  waitFor(re, ms) {
    const hit = this.lines.find((l) => re.test(l));
    if (hit) return Promise.resolve(hit);
    return new Promise((resolve, reject) => {
      const w = { re, resolve, done: false };
      this.waiters.push(w);
      setTimeout(() => {
        if (w.done) return;
        w.done = true;
        reject(new Error(`no console line ${re} within ${ms} ms; the page said:\n` + this.lines.slice(-30).join('\n')));
      }, ms);
    });
  }

  async evaluate(expression) {
    const r = await this.call('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${(r.exceptionDetails.exception && r.exceptionDetails.exception.description) || r.exceptionDetails.text}`);
    return r.result.value;
  }

  async screenshot(file) {
    const { data } = await this.call('Page.captureScreenshot', { format: 'png' });
    const bytes = Buffer.from(data, 'base64');
    if (file) fs.writeFileSync(file, bytes);
    return bytes;
  }

  // One finger (id 1) as a touch screen sends it: touchStart and touchMove with a point, touchEnd without.
  async touch(type, point) {
    await this.call('Input.dispatchTouchEvent', { type, touchPoints: point ? [{ x: point[0], y: point[1], id: 1 }] : [] });
  }

  async key(text, code, keyCode) {
    await this.call('Input.dispatchKeyEvent', { type: 'keyDown', key: text, code, text, windowsVirtualKeyCode: keyCode });
    await this.call('Input.dispatchKeyEvent', { type: 'keyUp', key: text, code, windowsVirtualKeyCode: keyCode });
  }

  async close() { await this.browser.call('Target.closeTarget', { targetId: this.target }); }
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
