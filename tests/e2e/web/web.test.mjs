// The browser build end to end, in headless Chromium on a phone's screen (390 x 844 CSS pixels,
// three pixels a CSS pixel, touch), played by touch events alone as a phone's finger plays it: the
// first frame in time and not blank, the message without WebGL 2, every screen by finger from
// the tutorial through a pause with each switch, a win, the next level, a loss, a retry and the
// developer's list, at pixel ratios 3, 2 and 1, a second finger on the pause button while the
// first steers and fires, the pause of a hidden page and its files written to the browser's
// storage, a page without that storage, a level won by the bot with ?autoplay, and the progress
// kept after a reload. No mouse event is made anywhere.
//
//   node --test tests/e2e/web/      (after scripts/build-web.sh; ./test runs both)
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import {
  launchBrowser, openGame, phone, phoneAt, servePage, Touchscreen, waitForFirstFrame, waitForNext, waitForStorage,
  waitForTrace, widgetsOf,
} from "./browser.mjs";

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

// The switches of the pause panel, walked in this order; each is tapped off and on again.
const Switches = ["Sound", "Music", "Vibration"];
// The first finger's place on the road, and where it steers to: held left of where it went down,
// it takes the tutorial's character to the left of the road (past the dark wall on the right)
// in about a second and a half, turned to the left; lifted and put down again, the character
// stays there and faces ahead, to shoot the red walls.
const Road = { x: 195, y: 600 };
const SteerLeft = { x: 120, y: 600 };
const SteerSeconds = 1.5;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Taps the middle of the widget `name` (an entry `option` of its open list) with finger `finger`
// once it takes a finger, and again while it has not answered (a screen may still be coming in);
// the trace line of its click, or null for a list's entry, which makes none of its own.
async function tapWidget(game, screen, name, { finger = 2, option } = {}) {
  const deadline = performance.now() + 30000;
  let seen = [];
  for (;;) {
    seen = await widgetsOf(game.page);
    const widget = seen.find((each) => each.name === name && each.option === option);
    if (widget) {
      const from = game.trace.length;
      await screen.tap(finger, widget.x, widget.y);
      if (option !== undefined) return null;
      const answered = performance.now() + 3000;
      while (performance.now() < answered) {
        const line = game.trace.slice(from).find((each) => each.event === "widget" && each.widget === name);
        if (line) return line;
        await sleep(50);
      }
    }
    if (game.errors.length) throw new Error(`the page failed: ${game.errors.join("; ")}`);
    if (performance.now() > deadline) {
      throw new Error(`${name}${option === undefined ? "" : ` entry ${option}`} never answered a finger; ` +
        `the widgets now: ${seen.map((each) => each.name).join(", ")}`);
    }
    await sleep(100);
  }
}

const isState = (state) => (line) => line.event === "state" && line.state === state;
const isClick = (click) => (line) => line.event === "click" && line.click === click;
const isResult = (result) => (line) => line.event === "result" && line.result === result;
const isPause = (paused) => (line) => line.event === "pause" && line.paused === paused;
const isLevel = (index) => (line) => line.event === "level" && line.index === index;

// Each flow of the game by finger alone, each click and state checked in the trace: the tutorial
// started, steered and held by the first finger while a second one pauses, walks the switches
// and resumes; the win and NEXT LEVEL; a loss on the next level and TRY AGAIN; the developer's
// panel and a level chosen from its list. The touches are read where the finger is.
for (const ratio of [3, 2, 1]) {
  test(`a finger alone plays every screen at pixel ratio ${ratio}`, { timeout: 400000 }, async () => {
    const game = await openGame(browser, `${address}?level=0&seed=7&trace&dev`, { viewport: phoneAt(ratio) });
    const { page } = game;
    const expectNext = (from, predicate, what, seconds = 30) => waitForNext(game, from, predicate, seconds, what);
    const pointer = () => page.evaluate(() => window.Module.pointer);
    try {
      await waitForFirstFrame(game, FirstFrameSeconds);
      await waitForTrace(game, isState("WaitingStart"), 30, "WaitingStart");
      const screen = await Touchscreen.of(page);

      let from = game.trace.length;
      await screen.down(1, Road.x, Road.y);
      await expectNext(from, isClick("Start"), "the Start click");
      await expectNext(from, isState("InProgress"), "InProgress");
      const held = await pointer();
      assert.ok(held.held && held.touches === 1 && Math.abs(held.x - 0.5) < 0.01 &&
        Math.abs(held.y - (1 - Road.y / phone.height)) < 0.01, JSON.stringify(held));
      await screen.move(1, SteerLeft.x, SteerLeft.y);
      await page.waitForFunction((x) => Math.abs(window.Module.pointer.x - x) < 0.01, { timeout: 10000 },
        SteerLeft.x / phone.width);
      await sleep(SteerSeconds * 1000);
      await screen.up(1);
      await page.waitForFunction(() => !window.Module.pointer.held, { timeout: 10000 });
      await screen.down(1, Road.x, Road.y);

      from = game.trace.length;
      await tapWidget(game, screen, "PauseButton");
      await expectNext(from, isPause(true), "the pause");
      for (const name of Switches) {
        const off = await tapWidget(game, screen, name);
        const on = await tapWidget(game, screen, name);
        assert.equal(typeof off.on, "boolean", `${name} is a switch`);
        assert.equal(on.on, !off.on, `${name} flips at each tap`);
      }
      from = game.trace.length;
      await tapWidget(game, screen, "ResumeButton");
      await expectNext(from, isPause(false), "the resume");
      assert.equal((await pointer()).held, true, "the first finger's press is the game's all along");

      // Held from then on, the first finger shoots the red walls down; the dark one is passed.
      await expectNext(from, isResult("Win"), "a win of the tutorial", LevelSeconds);
      await expectNext(from, isState("Win"), "Win");
      await screen.up(1);

      from = game.trace.length;
      await tapWidget(game, screen, "NextButton", { finger: 1 });
      await expectNext(from, isClick("MoveNext"), "the MoveNext click");
      await expectNext(from, isLevel(1), "the next level");
      await expectNext(from, isState("WaitingStart"), "WaitingStart on the next level");

      // A tap starts it, and a player who does nothing more runs into its first wall.
      from = game.trace.length;
      await screen.tap(1, Road.x, Road.y);
      await expectNext(from, isClick("Start"), "the Start click");
      await expectNext(from, isResult("Lose"), "a loss", LevelSeconds);
      await expectNext(from, isState("Lose"), "Lose");

      from = game.trace.length;
      await tapWidget(game, screen, "RetryButton", { finger: 1 });
      await expectNext(from, isClick("Restart"), "the Restart click");
      await expectNext(from, isLevel(1), "the same level again");
      await expectNext(from, isState("WaitingStart"), "WaitingStart after the retry");

      from = game.trace.length;
      await tapWidget(game, screen, "Activator", { finger: 1 });
      await tapWidget(game, screen, "Levels", { finger: 1 });
      await tapWidget(game, screen, "Levels", { finger: 1, option: 2 });
      await expectNext(from, isLevel(2), "the level chosen from the developer's list");
      assert.deepEqual(game.errors, []);
    } finally {
      await page.close();
    }
  });
}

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
