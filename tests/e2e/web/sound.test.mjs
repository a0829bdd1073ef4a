// Sound in the page, heard from the page's own audio graph: every sound the page sends to its
// output also reaches an analyser, whose level the test reads. On a phone's screen, by touch
// alone: the first touch starts the level (and the sound), the pause panel's switches turn the
// music and the sounds off and on, and a finger held down fires.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { launchBrowser, openGame, phone, servePage, waitForFirstFrame, waitForTrace, widgetsOf } from "./browser.mjs";

const LoadSeconds = 30;
// Drawn at one pixel a CSS pixel: this checks what is heard, not the drawing.
const viewport = { ...phone, deviceScaleFactor: 1 };
// Where the road is, as shares of the screen; the pause button and the panel's widgets are found
// by their names, wherever the layout puts them.
const places = { road: [0.5, 0.7] };
const widgetNames = { pause: "PauseButton", sound: "Sound", music: "Music", resume: "ResumeButton" };
// An output quieter than this (root mean square of the samples, full scale 1) is silence.
const Silence = 0.002;

let browser;
let server;
let address;

before(async () => {
  ({ server, url: address } = await servePage());
  browser = await launchBrowser(["--autoplay-policy=user-gesture-required"]);
});

after(async () => {
  await browser?.close();
  server?.close();
});

// Taps every audio context's output before the page makes one: whatever is sent to the output
// goes on to it and to an analyser, whose loudest level since the last look the page keeps.
function tapTheOutput() {
  const real = Object.getOwnPropertyDescriptor(BaseAudioContext.prototype, "destination").get;
  const taps = new WeakMap();
  window.soundLevel = { loudest: 0, contexts: 0 };
  Object.defineProperty(BaseAudioContext.prototype, "destination", {
    configurable: true,
    get() {
      if (!(this instanceof AudioContext)) return real.call(this);
      let tap = taps.get(this);
      if (!tap) {
        const output = real.call(this);
        tap = new GainNode(this);
        const analyser = new AnalyserNode(this, { fftSize: 2048 });
        tap.connect(output);
        tap.connect(analyser);
        taps.set(this, tap);
        window.soundLevel.contexts++;
        const samples = new Float32Array(analyser.fftSize);
        setInterval(() => {
          analyser.getFloatTimeDomainData(samples);
          let sum = 0;
          for (const sample of samples) sum += sample * sample;
          window.soundLevel.loudest = Math.max(window.soundLevel.loudest, Math.sqrt(sum / samples.length));
        }, 20);
      }
      return tap;
    },
  });
}

test("a shot is heard after the first touch, and the switches silence what they name", { timeout: 180000 }, async () => {
  const game = await openGame(browser, "about:blank", { viewport });
  const { page } = game;
  await page.evaluateOnNewDocument(tapTheOutput);
  await page.goto(`${address}?level=1&seed=7&trace`);
  try {
    const touch = await page.createCDPSession();
    const at = ([x, y]) => ({ x: x * viewport.width, y: y * viewport.height });
    const press = (place) => touch.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [at(place)] });
    const lift = () => touch.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    const wait = (seconds) => new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const tap = async (place) => {
      await press(place);
      await wait(0.15);
      await lift();
      await wait(0.6);
    };
    // The loudest output over `seconds`, with or without a finger held down on the road.
    const loudest = async (seconds, { firing }) => {
      if (firing) await press(places.road);
      await page.evaluate(() => { window.soundLevel.loudest = 0; });
      await wait(seconds);
      const level = await page.evaluate(() => window.soundLevel.loudest);
      if (firing) await lift();
      return level;
    };
    const tapWidget = async (name) => {
      const widget = (await widgetsOf(page)).find((each) => each.name === widgetNames[name]);
      assert.ok(widget, `no ${widgetNames[name]} on the screen`);
      await tap([widget.x / viewport.width, widget.y / viewport.height]);
    };
    const toggle = async (...switches) => {
      await tapWidget("pause");
      for (const name of switches) await tapWidget(name);
      await tapWidget("resume");
    };

    await waitForFirstFrame(game, LoadSeconds);
    await waitForTrace(game, (line) => line.event === "state" && line.state === "WaitingStart", LoadSeconds, "WaitingStart");
    assert.equal(await page.evaluate(() => window.soundLevel.contexts), 0, "a sound device before the first touch");
    await tap(places.road);
    await waitForTrace(game, (line) => line.event === "state" && line.state === "InProgress", LoadSeconds, "the level's start");
    assert.ok(await page.evaluate(() => window.soundLevel.contexts) > 0, "no sound device after the first touch");

    // Music off: silence until a finger held down fires, whose shots are heard.
    await toggle("music");
    const quiet = await loudest(1, { firing: false });
    const shots = await loudest(1.5, { firing: true });
    assert.ok(quiet < Silence, `the music switch left the output at ${quiet}`);
    assert.ok(shots > 10 * Silence, `the shots reached the output at ${shots} only`);

    // Sounds off too: the shots are silent; music on again: it is heard.
    await toggle("sound");
    const silentShots = await loudest(1.5, { firing: true });
    assert.ok(silentShots < Silence, `the sound switch left the shots at ${silentShots}`);
    await toggle("music");
    const music = await loudest(1.5, { firing: false });
    assert.ok(music > 10 * Silence, `the music reached the output at ${music} only`);
    assert.deepEqual(game.errors, []);
  } finally {
    await page.close();
  }
});
