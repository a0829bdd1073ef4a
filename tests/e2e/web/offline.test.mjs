// The page as a phone app, in headless Chromium: it is installable (Chromium's own check finds
// nothing missing); after one visit the game starts, is won by the bot and keeps its progress
// with the network gone; a changed build is played on the next load and then kept whole, while
// a page of the old build that is open plays its level to the end.
//
// Each test serves a build of its own, laid out from the compiled game by the build's own stage
// step, so that it can be changed under the page. The two run side by side: most of their time
// is the bot playing a level in real time.
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { describe, it } from "node:test";
import { stagePage } from "../../../cmake/web/stage-page.mjs";
import { startServer } from "../../../scripts/serve-web.mjs";
import { launchBrowser, openGame, phone, setOffline, waitForFirstFrame, waitForKeptBuild, waitForStorage, waitForTrace }
  from "./browser.mjs";

// Generous bounds for a loaded two-core machine drawing in software.
const LoadSeconds = 30;
const LevelSeconds = 150;
const compiled = resolve("build", "web-cmake", "app");
// Drawn at one pixel a CSS pixel: these tests check where the game comes from, not its drawing.
const viewport = { ...phone, deviceScaleFactor: 1 };

// A served build of its own, which counts the requests that reach it.
async function serveOwnBuild(label) {
  if (!existsSync(join(compiled, "breakwall.wasm"))) {
    throw new Error(`${compiled}/breakwall.wasm is missing: build the page with scripts/build-web.sh`);
  }
  const dir = mkdtempSync(join(tmpdir(), "breakwall-served-"));
  const first = stagePage({ compiled, out: dir, label, compress: false });
  const { server, url } = await startServer({ dir, port: 0 });
  const served = { server, url, dir, build: first.build, requests: [] };
  server.on("request", (request) => served.requests.push(request.url));
  served.close = () => {
    server.closeAllConnections?.();
    server.close();
    rmSync(dir, { recursive: true, force: true });
  };
  return served;
}

describe("the page as an app", { concurrency: 2 }, () => {
  it("installable, and after one visit the game is won and keeps its progress offline", { timeout: 400000 },
    async () => {
      const served = await serveOwnBuild("first build");
      const browser = await launchBrowser();
      try {
        const game = await openGame(browser, `${served.url}?level=0&seed=7`, { viewport });
        const { page } = game;
        await waitForFirstFrame(game, LoadSeconds);
        const client = await page.createCDPSession();
        const { installabilityErrors } = await client.send("Page.getInstallabilityErrors");
        assert.deepEqual(installabilityErrors, [], "Chromium's installability check");
        assert.equal(await waitForKeptBuild(page, LoadSeconds), served.build);

        // No network: the page, its code and its data come from what the first visit kept.
        await setOffline(browser, page, true);
        const before = served.requests.length;
        await page.goto(`${served.url}?autoplay&level=0&seed=7&trace`);
        await waitForFirstFrame(game, LoadSeconds);
        const level = await waitForTrace(game, (line) => line.event === "level", LoadSeconds, "a level offline");
        await waitForTrace(game, (line) => line.event === "result" && line.result === "Win", LevelSeconds, "a win offline");
        await waitForStorage(game, 30);

        // Still offline, the player comes back: the progress the win stored is read back.
        game.trace.length = 0;
        await page.goto(`${served.url}?trace`);
        const next = await waitForTrace(game, (line) => line.event === "level", LoadSeconds, "a level after coming back");
        assert.equal(next.index, level.index + 1, `after winning level ${level.index} offline the page plays ${next.index}`);
        // The browser's own check for a new worker goes out beside DevTools' offline mode (on a phone
        // without network it fails quietly); nothing else may reach the server.
        const reached = served.requests.slice(before).filter((path) => path !== "/service-worker.js");
        assert.deepEqual(reached, [], "requests reached the server while the page was offline");
        assert.deepEqual(game.errors, []);
      } finally {
        await browser.close();
        served.close();
      }
    });

  it("a changed build is played on the next load and kept whole; an open old page plays on", { timeout: 400000 },
    async () => {
      const served = await serveOwnBuild("build A");
      const browser = await launchBrowser();
      try {
        // A player on build A, in a level.
        const old = await openGame(browser, `${served.url}?autoplay&level=0&seed=7&trace`, { viewport });
        await waitForFirstFrame(old, LoadSeconds);
        const buildA = await waitForKeptBuild(old.page, LoadSeconds);
        assert.equal(buildA, served.build);
        await waitForTrace(old, (line) => line.event === "state" && line.state === "InProgress", LoadSeconds, "the level's start");

        // Build B replaces A on the server; the next load plays B, and its worker keeps B alone.
        const { build: buildB } = stagePage({ compiled, out: served.dir, label: "build B", compress: false });
        assert.notEqual(buildB, buildA);
        const fresh = await openGame(browser, `${served.url}?level=0&seed=7`, { viewport });
        await waitForFirstFrame(fresh, LoadSeconds);
        assert.equal(await fresh.page.evaluate(() => window.breakwallBuild), buildB);
        assert.equal(await waitForKeptBuild(fresh.page, LoadSeconds), buildB);
        // Back to the old page's tab (hidden, it ran no frames meanwhile, as on a phone).
        await old.page.bringToFront();

        // The old page was not interrupted: its level goes on to the bot's win, on build A.
        await waitForTrace(old, (line) => line.event === "result" && line.result === "Win", LevelSeconds, "the old page's win");
        assert.equal(await old.page.evaluate(() => window.breakwallBuild), buildA);
        assert.deepEqual(old.errors, []);

        // Offline, the kept build is B, whole.
        await fresh.page.bringToFront();
        await setOffline(browser, fresh.page, true);
        await fresh.page.goto(`${served.url}?level=0&seed=7`);
        await waitForFirstFrame(fresh, LoadSeconds);
        assert.equal(await fresh.page.evaluate(() => window.breakwallBuild), buildB);
        assert.deepEqual(fresh.errors, []);
      } finally {
        await browser.close();
        served.close();
      }
    });
});
