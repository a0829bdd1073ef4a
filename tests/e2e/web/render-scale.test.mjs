// The page's render scale on a phone's screen of three pixels a CSS pixel: whether the canvas is
// drawn with few pixels or with many, a finger lands at the same share of the game's screen
// (touches through the DevTools protocol, no mouse).
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { launchBrowser, openGame, phoneAt, servePage, Touchscreen, waitForFirstFrame } from "./browser.mjs";

let server, url, browser;

before(async () => {
  ({ server, url } = await servePage());
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  server?.close();
});

test("a touch lands at the same place of the screen at the render scale's floor and at its top", { timeout: 120000 },
  async () => {
    const viewport = phoneAt(3);
    const game = await openGame(browser, `${url}?level=0`, { viewport });
    await waitForFirstFrame(game, 60);
    const { page } = game;
    const touchscreen = await Touchscreen.of(page);
    const at = [292, 633]; // CSS pixels from the top-left corner
    const landed = [];
    for (const scale of [0.5, 2]) {
      await page.evaluate((held) => { window.breakwallHoldRenderScale = held; }, scale);
      await page.waitForFunction((held) => window.Module.renderScale === held, { timeout: 10000 }, scale);
      const drawn = await page.evaluate(() => [window.Module.canvas.width, window.Module.canvas.height]);
      assert.deepEqual(drawn, [Math.round(viewport.width * scale), Math.round(viewport.height * scale)],
        `the canvas is drawn with ${scale} pixels a CSS pixel`);
      await touchscreen.down(1, ...at);
      await page.waitForFunction(() => window.Module.pointer.held, { timeout: 10000 });
      landed.push(await page.evaluate(() => window.Module.pointer));
      await touchscreen.up(1);
      await page.waitForFunction(() => !window.Module.pointer.held, { timeout: 10000 });
    }
    // The game's screen has two pixels a CSS pixel at any render scale: the finger's share of
    // it, from the bottom-left, within a pixel.
    assert.deepEqual(landed[1], landed[0], "the same place at both scales");
    assert.ok(Math.abs(landed[0].x - at[0] / viewport.width) < 1 / (2 * viewport.width), JSON.stringify(landed[0]));
    assert.ok(Math.abs(landed[0].y - (1 - at[1] / viewport.height)) < 1 / (2 * viewport.height),
      JSON.stringify(landed[0]));
  });
