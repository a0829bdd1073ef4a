// Benchmarks of the browser build (scripts/build-web.sh first), in the machine's headless
// Chromium drawing in software:
//   - the download: each file the page loads, compressed as the server sends it (the build's
//     Brotli copy), goal ≤ 5 MB;
//   - the time from opening the page to its first frame, a fresh load each time, goal ≤ 3 s;
//   - the frame time of a level played by the bot, in a 540 x 960 page at one pixel per CSS
//     pixel, the window benchmark's level and size (bench_window_frames --level 4).
//
//   node bench/web/web-bench.mjs [--loads N] [--seconds S] [--level K]
import { existsSync, readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { defaultDir, launchBrowser, openGame, phone, servePage, waitForFirstFrame, waitForTrace }
  from "../../tests/e2e/web/browser.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 && at + 1 < args.length ? Number(args[at + 1]) : fallback;
};
const loads = option("--loads", 5);
const seconds = option("--seconds", 20);
const level = option("--level", 4);

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (share) => sorted[Math.min(sorted.length - 1, Math.floor(share * sorted.length))];
  const mean = sorted.reduce((sum, value) => sum + value, 0) / sorted.length;
  return { mean, median: at(0.5), p95: at(0.95), worst: sorted[sorted.length - 1] };
}
const ms = (value) => `${value.toFixed(2)} ms`;
const line = (what, s) =>
  console.log(`  ${what.padEnd(10)} mean ${ms(s.mean)}, median ${ms(s.median)}, p95 ${ms(s.p95)}, worst ${ms(s.worst)}`);

// ---- the download
console.log("download, compressed as served (Brotli where the build has a copy, else gzip -9):");
let total = 0;
const loaded = ["index.html", ...readdirSync(defaultDir).filter((file) => /^breakwall\.[0-9a-f]{16}\.(js|wasm|data)$/.test(file))];
for (const file of loaded) {
  const bytes = readFileSync(join(defaultDir, file));
  const brotli = join(defaultDir, `${file}.br`);
  const packed = existsSync(brotli) ? readFileSync(brotli).length : gzipSync(bytes, { level: 9 }).length;
  total += packed;
  console.log(`  ${file.padEnd(32)} ${(bytes.length / 1e6).toFixed(2)} MB -> ${(packed / 1e6).toFixed(2)} MB`);
}
console.log(`  total                            ${(total / 1e6).toFixed(2)} MB (goal: at most 5 MB) ${total <= 5e6 ? "met" : "MISSED"}`);

const { server, url } = await servePage();
const browser = await launchBrowser();
try {
  // ---- the first frame, each load fetching everything anew
  const firsts = [];
  for (let i = 0; i < loads; ++i) {
    const page = await browser.newPage();
    await page.setCacheEnabled(false);
    await page.close();
    const game = await openGame(browser, `${url}?level=0&seed=7`);
    await game.page.setCacheEnabled(false);
    firsts.push(await waitForFirstFrame(game, 60));
    await game.page.close();
  }
  const first = summary(firsts);
  console.log(`first frame after opening the page, ${loads} loads on a ${phone.width} x ${phone.height} phone screen:`);
  console.log(`  ${firsts.map((value) => `${value.toFixed(0)} ms`).join(", ")}`);
  console.log(`  median ${first.median.toFixed(0)} ms (goal: at most 3000 ms) ${first.median <= 3000 ? "met" : "MISSED"}`);

  // ---- frames of a level played by the bot
  const viewport = { width: 540, height: 960, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
  const game = await openGame(browser, `${url}?level=${level}&autoplay&seed=7&trace`, { viewport });
  await waitForFirstFrame(game, 60);
  await waitForTrace(game, (entry) => entry.event === "state" && entry.state === "InProgress", 60, "the level's start");
  await game.page.evaluate(() => { window.Module.frameRecord = []; });
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const frames = await game.page.evaluate(() => window.Module.frameRecord);
  const ended = game.trace.find((entry) => entry.event === "result");
  console.log(`frames of level ${level} played by the bot, 540 x 960 pixels, ${seconds} s${ended ? ` (the level ended: ${ended.result})` : ""}:`);
  console.log(`  ${frames.length} frames, ${(frames.length / seconds).toFixed(1)} a second`);
  line("work", summary(frames.map((frame) => frame[0])));
  line("interval", summary(frames.map((frame) => frame[1])));
  console.log("  (work: running the world and issuing its drawing; the browser draws in its own process)");
  await game.page.close();
} finally {
  await browser.close();
  server.close();
}
