// The machine's Chromium, driven through puppeteer-core (which downloads no browser of its own),
// opening the browser build served on the loopback address. Shared by the end-to-end test and
// the benchmarks.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";
import { defaultDir, startServer } from "../../../scripts/serve-web.mjs";

// A phone's screen: 390 x 844 CSS pixels, touch, three pixels a CSS pixel (the page draws it with
// two). `phoneAt(ratio)` is the same screen at another pixel ratio.
export const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const phoneAt = (ratio) => ({ ...phone, deviceScaleFactor: ratio });

// The browser to drive: $BREAKWALL_CHROMIUM, else chromium (or chromium-browser) on the PATH.
export function findChromium() {
  const setting = process.env.BREAKWALL_CHROMIUM;
  if (setting) {
    if (!existsSync(setting)) throw new Error(`BREAKWALL_CHROMIUM names ${setting}, which does not exist`);
    return setting;
  }
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error("no Chromium on the PATH (scripts/install-deps.sh installs it; BREAKWALL_CHROMIUM may name one)");
}

// Headless Chromium with software WebGL 2, quiet (no network of its own) and a fresh profile,
// which goes when the browser is closed.
export async function launchBrowser(extraArgs = []) {
  const profile = mkdtempSync(join(tmpdir(), "breakwall-chromium-"));
  const args = [
    "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
    `--user-data-dir=${profile}`, ...extraArgs,
  ];
  // Chromium's sandbox cannot start as root; users' own runs keep it.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, protocolTimeout: 120000 });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Serves build/web on a free loopback port.
export async function servePage() {
  if (!existsSync(join(defaultDir, "index.html"))) {
    throw new Error(`${defaultDir}/index.html is missing: build it with scripts/build-web.sh`);
  }
  return startServer({ dir: defaultDir, port: 0 });
}

// Opens the game at `url` in a new phone-sized page. The returned trace fills with the game's
// trace lines (JSON on the console) as they come; `console` keeps every console line.
export async function openGame(browser, url, { viewport = phone } = {}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const trace = [];
  const lines = [];
  const errors = [];
  page.on("console", (message) => {
    const text = message.text();
    lines.push(`${message.type()}: ${text}`);
    if (text.startsWith("{")) {
      try {
        trace.push(JSON.parse(text));
      } catch {
        // not a trace line
      }
    }
  });
  page.on("pageerror", (error) => errors.push(error.message));
  const opened = performance.now();
  await page.goto(url);
  return { page, trace, lines, errors, opened };
}

// Waits until `predicate` holds for a trace line; the line. Fails after `seconds` with the
// trace so far.
export async function waitForTrace(game, predicate, seconds, what) {
  const deadline = performance.now() + seconds * 1000;
  for (;;) {
    const found = game.trace.find(predicate);
    if (found) return found;
    if (game.errors.length) throw new Error(`the page failed: ${game.errors.join("; ")}`);
    if (performance.now() > deadline) {
      throw new Error(`no ${what} within ${seconds} s; the trace so far:\n` +
        game.trace.map((line) => JSON.stringify(line)).join("\n"));
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// Waits for a trace line after the first `from` lines that satisfies `predicate`; the line.
export async function waitForNext(game, from, predicate, seconds, what) {
  let index = -1;
  await waitForTrace(game, (line) => {
    const at = game.trace.indexOf(line);
    if (at >= from && predicate(line)) index = at;
    return index >= 0;
  }, seconds, what);
  return game.trace[index];
}

// Fingers on the page's touch screen, through the DevTools protocol as a phone's touches come:
// each finger by an id of its own, at CSS pixels from the top-left; no mouse event is made.
export class Touchscreen {
  constructor(session) {
    this.session = session;
    this.fingers = new Map(); // id -> [x, y]
  }

  static async of(page) {
    return new Touchscreen(await page.createCDPSession());
  }

  static point(id, [x, y]) {
    return { id, x, y, radiusX: 8, radiusY: 8, force: 1 };
  }

  // A start or a move lists every finger down; an end lists the fingers that lift.
  async send(type, points = [...this.fingers].map(([id, at]) => Touchscreen.point(id, at))) {
    await this.session.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  }

  async down(id, x, y) {
    this.fingers.set(id, [x, y]);
    await this.send("touchStart");
  }

  async move(id, x, y) {
    this.fingers.set(id, [x, y]);
    await this.send("touchMove");
  }

  // A finger lifted; the others stay where they are.
  async up(id) {
    const at = this.fingers.get(id);
    this.fingers.delete(id);
    await this.send("touchEnd", [Touchscreen.point(id, at)]);
  }

  async tap(id, x, y) {
    await this.down(id, x, y);
    await new Promise((resolve) => setTimeout(resolve, 80));
    await this.up(id);
  }
}

// The widgets that take a finger now (Module._BreakwallListWidgets), each with its middle in
// CSS pixels: [{ name, x, y, option }] (option: an entry of an open list).
export async function widgetsOf(page) {
  return page.evaluate(() => {
    window.Module._BreakwallListWidgets();
    return window.Module.widgets.map((widget) => ({
      name: widget.name,
      option: widget.option,
      x: (widget.x + widget.width / 2) * window.innerWidth,
      y: (widget.y + widget.height / 2) * window.innerHeight,
    }));
  });
}

// Milliseconds from opening the page to its first frame on the canvas.
export async function waitForFirstFrame(game, seconds) {
  await game.page.waitForFunction("window.breakwallFirstFrameAt !== undefined", { timeout: seconds * 1000 });
  return game.page.evaluate(() => window.breakwallFirstFrameAt);
}

// Waits until the browser's storage holds every file the game wrote (no write under way).
export async function waitForStorage(game, seconds) {
  await game.page.waitForFunction(
    () => { const s = window.Module && window.Module.pageStorage; return s && s.flushes > 0 && !s.syncing && !s.pending; },
    { timeout: seconds * 1000 });
}

// Waits until the page's service worker has kept the page's own build whole and taken over
// (its cache is the only one the game keeps); the build's name.
export async function waitForKeptBuild(page, seconds) {
  await page.waitForFunction(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    const names = (await caches.keys()).filter((name) => name.startsWith("breakwall-"));
    return registration?.active?.state === "activated" && !registration.installing && !registration.waiting &&
      names.length === 1 && names[0] === `breakwall-${window.breakwallBuild}`;
  }, { timeout: seconds * 1000, polling: 200 });
  return page.evaluate(() => window.breakwallBuild);
}

// Takes the network away from (or gives it back to) `page` and every service worker of the
// browser, through the DevTools protocol.
export async function setOffline(browser, page, offline) {
  const conditions = { offline, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };
  const sessions = [await page.createCDPSession()];
  for (const target of browser.targets()) {
    if (target.type() === "service_worker") sessions.push(await target.createCDPSession());
  }
  for (const session of sessions) {
    await session.send("Network.enable");
    await session.send("Network.emulateNetworkConditions", conditions);
  }
}

export { defaultDir };
