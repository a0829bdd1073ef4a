// The page's play data, end to end in headless Chromium against the real collector: with
// ?collector=URL the collector stores exactly what the page's trace shows its services were
// given, and play data made while the collector cannot be reached waits in the browser's
// storage and arrives on the next visit.
//
//   node --test tests/e2e/web/analytics.test.mjs   (after scripts/build.sh and scripts/build-web.sh)
import assert from "node:assert/strict";
import { spawn, execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { launchBrowser, openGame, servePage, waitForStorage, waitForTrace } from "./browser.mjs";

// Generous for a loaded two-core machine drawing in software.
const LevelSeconds = 90;
const ArrivalSeconds = 30;

// The collector of the desktop build ($BREAKWALL_COLLECTOR, else the release or debug build's).
function findCollector() {
  const candidates = [process.env.BREAKWALL_COLLECTOR, "build/release/collector/breakwall-collector",
    "build/debug/collector/breakwall-collector"].filter(Boolean);
  const found = candidates.find((path) => existsSync(path));
  if (!found) throw new Error("no breakwall-collector: build it with scripts/build.sh (or name it in BREAKWALL_COLLECTOR)");
  return found;
}

// A collector on a free loopback port, storing in SQLite in `folder`.
async function startCollector(folder) {
  const store = `sqlite:${join(folder, "events.db")}`;
  const child = spawn(findCollector(), ["--store", store, "--listen", "127.0.0.1:0"], { stdio: ["ignore", "pipe", "inherit"] });
  const port = await new Promise((resolve, reject) => {
    let output = "";
    child.stdout.on("data", (chunk) => {
      output += chunk;
      const found = /listening on 127\.0\.0\.1:(\d+)/.exec(output);
      if (found) resolve(Number(found[1]));
    });
    child.on("exit", (code) => reject(new Error(`the collector ended (${code}): ${output}`)));
  });
  return { child, store, url: `http://127.0.0.1:${port}` };
}

// A loopback port that nothing listens on.
async function deadPort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

async function stats(collector) {
  return (await fetch(`${collector.url}/stats`)).json();
}

// Every stored record of `session`, in its order, as "service name parameters".
function storedOf(collector, folder, session) {
  const file = join(folder, "export.jsonl");
  execFileSync(findCollector(), ["--store", collector.store, "--export", file]);
  return readFileSync(file, "utf8").split("\n").filter(Boolean).map((line) => JSON.parse(line))
    .filter((record) => record.session === session)
    .sort((a, b) => a.seq - b.seq)
    .map((record) => `${record.service} ${record.name} ${JSON.stringify(record.parameters)}`);
}

function tracedOf(game) {
  return game.trace.filter((line) => line.event === "analytics")
    .map((line) => `${line.service} ${line.name} ${JSON.stringify(line.parameters)}`);
}

// Waits until the collector holds `count` events or more.
async function waitForStored(collector, count, what) {
  const deadline = performance.now() + ArrivalSeconds * 1000;
  for (;;) {
    const { events } = await stats(collector);
    if (events >= count) return events;
    if (performance.now() > deadline) throw new Error(`${what}: ${events} of ${count} events stored`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

let browser, server, address, folder, collector;

before(async () => {
  folder = mkdtempSync(join(tmpdir(), "breakwall-web-analytics-"));
  collector = await startCollector(folder);
  ({ server, url: address } = await servePage());
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  server?.close();
  collector?.child.kill("SIGKILL");
  if (folder) rmSync(folder, { recursive: true, force: true });
});

test("the collector stores exactly what the page's services were given", async () => {
  const game = await openGame(browser, `${address}?autoplay&trace&collector=${encodeURIComponent(collector.url)}`);
  try {
    const { session } = await waitForTrace(game, (line) => line.event === "collector", 60, "the collector's session");
    await waitForTrace(game, (line) => line.event === "analytics" && line.name === "tutorial-part-done", LevelSeconds,
      "the tutorial's first part done");
    // The page plays on: what it had given when the store caught up is what the store holds first.
    let traced;
    const deadline = performance.now() + ArrivalSeconds * 1000;
    do {
      traced = tracedOf(game);
      if ((await stats(collector)).events >= traced.length) break;
      await new Promise((resolve) => setTimeout(resolve, 100));
    } while (performance.now() < deadline);
    const stored = storedOf(collector, folder, session);
    assert.ok(traced.some((given) => given.startsWith("second tutorial-part-done ")), traced.join("\n"));
    assert.deepEqual(stored.slice(0, traced.length), traced);
    assert.equal(await game.page.evaluate(() => Module.analyticsSending.failures), 0);
  } finally {
    await game.page.close();
  }
});

test("play data made offline waits in the browser's storage for the next visit", async () => {
  const offline = await openGame(browser, `${address}?autoplay&trace&collector=http://127.0.0.1:${await deadPort()}`);
  let session, traced;
  try {
    ({ session } = await waitForTrace(offline, (line) => line.event === "collector", 60, "the collector's session"));
    await waitForTrace(offline, (line) => line.event === "analytics" && line.name === "level-start", 60, "a level's start");
    await offline.page.waitForFunction(() => Module.analyticsSending.failures > 0, { timeout: 30000 });
    await waitForStorage(offline, 30);
    // What was given so far, then a write to the browser's storage that began after it.
    traced = tracedOf(offline);
    const flushes = await offline.page.evaluate(() => Module.pageStorage.flushes);
    await offline.page.waitForFunction(
      (seen) => { const s = Module.pageStorage; return s.flushes > seen && !s.syncing && !s.pending; },
      { timeout: 30000 }, flushes);
  } finally {
    await offline.page.close();
  }
  const before = (await stats(collector)).events;
  const online = await openGame(browser, `${address}?trace&collector=${encodeURIComponent(collector.url)}`);
  try {
    await waitForStored(collector, before + traced.length, "the earlier visit's play data");
    const stored = storedOf(collector, folder, session);
    assert.deepEqual(stored.slice(0, traced.length), traced);
  } finally {
    await online.page.close();
  }
});
