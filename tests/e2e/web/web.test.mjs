// The browser build end to end, in headless Chromium on a phone's screen (390 x 844, touch):
// the first frame in time and not blank, the message without WebGL 2, a level started and
// steered with real touch events, the pause of a hidden page and its files written to the
// browser's storage, a page without that storage, a level won by the bot with ?autoplay, and the
// progress kept after a reload.
//
//   node --test tests/e2e/web/      (after scripts/build-web.sh; ./test runs both)
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { launchBrowser, openGame, phone, servePage, waitForFirstFrame, waitForStorage, waitForTrace }
  from "./browser.mjs";

// Generous bounds for a loaded two-core machine drawing in software; the benchmarks measure
// the goals.
const FirstFrameSeconds = 20;
const LevelSeconds = 150;
const shots = join(process.cwd(), "build", "web-test");

let browser;
let server;
let address;

before(async () => {
  ({ server, url: address } = await servePage());
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  server?.close();
});

// What a screenshot shows, read back in the page: how many distinct colours (in steps of 16),
// the largest share of one colour, and the middle of the character's blue shirt below the HUD
// (x from 0 to 1; null when none is seen).
async function lookAt(page, png) {
  return page.evaluate(async (base64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${base64}`;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const { data, width, height } = context.getImageData(0, 0, image.width, image.height);
    const counts = new Map();
    let shirtX = 0, shirtCount = 0;
    for (let i = 0; i < data.length; i += 4) {
      const r = data[i], g = data[i + 1], b = data[i + 2];
      const key = ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
      counts.set(key, (counts.get(key) || 0) + 1);
      const y = Math.floor(i / 4 / width);
      if (y > height * 0.15 && b > 180 && r < 90 && g > 90 && g < 170) {
        shirtX += (i / 4) % width;
        shirtCount++;
      }
    }
    return {
      colours: counts.size,
      largestShare: Math.max(...counts.values()) / (width * height),
      shirtX: shirtCount > 50 ? shirtX / shirtCount / width : null,
    };
  }, png.toString("base64"));
}

test("the first frame comes in time and shows the level", { timeout: 120000 }, async () => {
  const game = await openGame(browser, `${address}?level=0&seed=7&trace`);
  try {
    const firstFrame = await waitForFirstFrame(game, FirstFrameSeconds);
    assert.ok(firstFrame < FirstFrameSeconds * 1000, `first frame after ${firstFrame} ms`);
    await waitForTrace(game, (line) => line.event === "state" && line.state === "WaitingStart", 20, "WaitingStart");
    await new Promise((resolve) => setTimeout(resolve, 1500)); // the loading cover fades out
    const png = await game.page.screenshot({ type: "png" });
    mkdirSync(shots, { recursive: true });
    writeFileSync(join(shots, "web.png"), png);
    const seen = await lookAt(game.page, png);
    assert.ok(seen.colours > 200, `only ${seen.colours} colours on the screen`);
    assert.ok(seen.largestShare < 0.6, `one colour covers ${(seen.largestShare * 100).toFixed(0)}% of the screen`);
    assert.notEqual(seen.shirtX, null, "the character is not on the screen");

    // The mouse gives the same normalised position as a finger (from the bottom-left).
    await game.page.mouse.move(100, 200);
    await game.page.waitForFunction(() => Math.abs(window.Module.pointer.x - 200 / 780) < 0.01, { timeout: 10000 });
    const pointer = await game.page.evaluate(() => window.Module.pointer);
    assert.ok(Math.abs(pointer.y - (1 - 200 / 844)) < 0.01 && !pointer.held, JSON.stringify(pointer));
    assert.deepEqual(game.errors, []);
  } finally {
    await game.page.close();
  }
});

test("a browser without WebGL 2 gets a clear message and downloads nothing more", { timeout: 60000 }, async () => {
  const plain = await launchBrowser(["--disable-webgl"]);
  try {
    const page = await plain.newPage();
    const requested = [];
    page.on("request", (request) => requested.push(new URL(request.url()).pathname));
    await page.goto(address);
    await page.waitForSelector("#message.shown", { timeout: 20000 });
    const message = await page.$eval("#message", (element) => element.textContent);
    assert.match(message, /needs WebGL 2/);
    assert.deepEqual(requested.filter((path) => path.startsWith("/breakwall")), []);
  } finally {
    await plain.close();
  }
});

test("touch starts the level, holds the pointer and steers the character", { timeout: 120000 }, async () => {
  const game = await openGame(browser, `${address}?level=0&seed=7&trace`);
  const { page } = game;
  try {
    await waitForFirstFrame(game, FirstFrameSeconds);
    await waitForTrace(game, (line) => line.event === "state" && line.state === "WaitingStart", 20, "WaitingStart");
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const before = await lookAt(page, await page.screenshot({ type: "png" }));

    // Real touch events through the browser: a finger down, moved to the right, lifted.
    const touch = await page.createCDPSession();
    const at = (x, y) => [{ x, y, id: 1, radiusX: 8, radiusY: 8, force: 1 }];
    await touch.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: at(195, 600) });
    await waitForTrace(game, (line) => line.event === "click" && line.click === "Start", 20, "the Start click");
    await waitForTrace(game, (line) => line.event === "state" && line.state === "InProgress", 20, "InProgress");
    const held = await page.evaluate(() => window.Module.pointer);
    assert.equal(held.held, true);
    assert.equal(held.touches, 1);
    assert.ok(Math.abs(held.x - 0.5) < 0.01 && Math.abs(held.y - (1 - 600 / 844)) < 0.01, JSON.stringify(held));

    for (let step = 1; step <= 6; ++step) {
      await touch.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: at(195 + step * 15, 600) });
      await new Promise((resolve) => setTimeout(resolve, 40));
    }
    const moved = await page.evaluate(() => window.Module.pointer);
    assert.ok(Math.abs(moved.x - 285 / 390) < 0.01, `the finger is at ${moved.x}`);
    // The character follows the finger over the next frames (fewer of them on a slow machine).
    let steered;
    for (let look = 0; look < 8; ++look) {
      const png = await page.screenshot({ type: "png" });
      writeFileSync(join(shots, "web-steered.png"), png);
      steered = await lookAt(page, png);
      if (steered.shirtX !== null && steered.shirtX > before.shirtX + 0.03) break;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert.ok(before.shirtX !== null && steered.shirtX !== null, "the character is not on the screen");
    assert.ok(steered.shirtX > before.shirtX + 0.03,
      `the character did not go right: from ${before.shirtX.toFixed(3)} to ${steered.shirtX.toFixed(3)}`);

    await touch.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await page.waitForFunction(() => !window.Module.pointer.held, { timeout: 10000 });
    assert.deepEqual(game.errors, []);
  } finally {
    await page.close();
  }
});

test("a hidden page runs no frames and writes its files to the browser's storage", { timeout: 120000 }, async () => {
  const game = await openGame(browser, `${address}?level=0&seed=7&trace`);
  const { page } = game;
  try {
    await waitForFirstFrame(game, FirstFrameSeconds);
    await waitForTrace(game, (line) => line.event === "state" && line.state === "WaitingStart", 20, "WaitingStart");
    // The page goes to the background as when the player switches apps.
    const setHidden = (hidden) => page.evaluate((value) => {
      Object.defineProperty(document, "hidden", { value, configurable: true });
      Object.defineProperty(document, "visibilityState", { value: value ? "hidden" : "visible", configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    const flushesBefore = await page.evaluate(() => window.Module.pageStorage.flushes);
    await setHidden(true);
    await page.evaluate(() => { window.Module.frameRecord = []; });
    await new Promise((resolve) => setTimeout(resolve, 1000));
    assert.equal(await page.evaluate(() => window.Module.frameRecord.length), 0, "frames ran while hidden");
    await waitForStorage(game, 20);
    assert.ok(await page.evaluate(() => window.Module.pageStorage.flushes) > flushesBefore, "nothing was written");

    await setHidden(false);
    await page.waitForFunction(() => window.Module.frameRecord.length > 5, { timeout: 20000 });
    assert.deepEqual(game.errors, []);
  } finally {
    await page.close();
  }
});

test("without the browser's storage the game still plays and says that progress is not kept", { timeout: 60000 },
  async () => {
    const game = await openGame(browser, "about:blank");
    try {
      await game.page.evaluateOnNewDocument(() => Object.defineProperty(window, "indexedDB", { value: undefined }));
      await game.page.goto(`${address}?level=0&trace`);
      await waitForFirstFrame(game, FirstFrameSeconds);
      assert.ok(game.lines.some((text) => text.includes("Progress is kept only while the page is open")),
        game.lines.join("\n"));
      assert.deepEqual(game.errors, []);
    } finally {
      await game.page.close();
    }
  });

test("the bot wins a level with ?autoplay and the progress is kept after a reload", { timeout: 400000 },
  async () => {
    // Drawn at one pixel a CSS pixel: this checks the game's course, not its drawing, and a
    // two-core machine drawing a phone's 2x screen in software runs some 7 frames a second. If
    // the bot loses anyway it retries, as a player would, so the test waits for its win, and a
    // loss on the way shows in the trace printed when no win comes.
    const game = await openGame(browser, `${address}?autoplay&seed=7&trace`,
      { viewport: { ...phone, deviceScaleFactor: 1 } });
    const { page } = game;
    try {
      const level = await waitForTrace(game, (line) => line.event === "level", 60, "a level");
      await waitForTrace(game, (line) => line.event === "result" && line.result === "Win", LevelSeconds, "a win");
      await waitForStorage(game, 30);

      // The page again, as a player coming back: the next level is the one to play.
      game.trace.length = 0;
      await page.goto(`${address}?trace`);
      const next = await waitForTrace(game, (line) => line.event === "level", 60, "a level after the reload");
      assert.equal(next.index, level.index + 1, `after winning level ${level.index} the page plays ${next.index}`);
      assert.deepEqual(game.errors, []);
    } finally {
      await page.close();
    }
  });

export { phone };
