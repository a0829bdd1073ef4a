// The browser build as a slow phone sees it (scripts/build-web.sh first), in the machine's
// headless Chromium drawing in software, served by scripts/serve-web.mjs:
//   - Lighthouse's mobile audit (simulated slow 4G and a four times slower processor): its
//     scores and times, goals performance ≥ 0.9, time to interactive ≤ 5 s, total blocking
//     time ≤ 300 ms, accessibility ≥ 0.9;
//   - the frame interval of a level played by the bot on a phone's screen at three device pixels
//     a CSS pixel, with the adaptive render scale and with the scale held at its top, taken in
//     turns, goal a median interval ≤ 33 ms with the adaptive scale.
//
//   node bench/web/phone-bench.mjs [--runs N] [--seconds S] [--rounds R] [--level K]
//                                  [--skip-audit] [--skip-frames] [--dir FOLDER]...
//
// Each --dir is a laid-out build to measure (build/web by default); with several, their runs are
// taken in turns, so that a machine's changing load weighs on each alike. Lighthouse is an
// optional package: `npm ci` installs it (the browser test's install leaves it out). Pinning the
// run to some cores (taskset -c ...) pins the browsers it starts too.
import { launchBrowser, openGame, servePage, waitForFirstFrame, waitForTrace } from "../../tests/e2e/web/browser.mjs";
import { defaultDir, startServer } from "../../scripts/serve-web.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 && at + 1 < args.length ? Number(args[at + 1]) : fallback;
};
const runs = option("--runs", 3);
const seconds = option("--seconds", 15);
const rounds = option("--rounds", 2);
const level = option("--level", 4);
const dirs = args.flatMap((arg, at) => (arg === "--dir" && at + 1 < args.length ? [args[at + 1]] : []));

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const verdict = (met) => (met ? "met" : "MISSED");

const builds = [];
try {
  for (const dir of dirs.length ? dirs : [defaultDir]) {
    const { server, url } = dirs.length ? await startServer({ dir, port: 0 }) : await servePage();
    builds.push({ dir, server, url });
  }
  if (!args.includes("--skip-audit")) await audit();
  if (!args.includes("--skip-frames")) await frames();
} finally {
  for (const build of builds) build.server.close();
}

function heading(build) {
  if (builds.length > 1) console.log(`${build.dir}:`);
}

// ---- Lighthouse's mobile audit: the median of each figure over `runs` runs of each build, each
// in a fresh browser (no cache, no service worker)
async function audit() {
  let lighthouse;
  try {
    ({ default: lighthouse } = await import("lighthouse"));
  } catch (error) {
    // Only a missing package is told as such; any other failure to load it is shown as it is.
    if (error?.code !== "ERR_MODULE_NOT_FOUND" || !String(error.message).includes("'lighthouse'")) throw error;
    throw new Error("Lighthouse is not installed: `npm ci` installs it with the other packages");
  }
  const figures = new Map(builds.map((build) => [build, []]));
  for (let i = 0; i < runs; ++i) {
    for (const build of builds) {
      const browser = await launchBrowser();
      try {
        const port = Number(new URL(browser.wsEndpoint()).port);
        const result = await lighthouse(`${build.url}?level=0`, {
          port, output: "json", logLevel: "error",
          onlyCategories: ["performance", "accessibility", "best-practices"],
        });
        const { categories, audits } = result.lhr;
        const value = (id) => audits[id]?.numericValue ?? NaN;
        figures.get(build).push({
          performance: categories.performance.score,
          accessibility: categories.accessibility.score,
          bestPractices: categories["best-practices"].score,
          firstContentfulPaint: value("first-contentful-paint"),
          largestContentfulPaint: value("largest-contentful-paint"),
          speedIndex: value("speed-index"),
          interactive: value("interactive"),
          totalBlockingTime: value("total-blocking-time"),
          scriptStartUp: value("bootup-time"),
          mainThreadWork: value("mainthread-work-breakdown"),
          bytes: value("total-byte-weight"),
          failed: [...Object.values(categories.accessibility.auditRefs),
            ...Object.values(categories["best-practices"].auditRefs)]
            .map((ref) => audits[ref.id])
            .filter((audit) => audit.score !== null && audit.score < 1 && audit.scoreDisplayMode !== "informative")
            .map((audit) => audit.id),
        });
      } finally {
        await browser.close();
      }
    }
  }
  console.log(`Lighthouse ${lighthouse.version ?? ""}mobile audit (simulated slow 4G, 4x slower processor), median of ${runs}:`);
  for (const build of builds) {
    heading(build);
    const all = figures.get(build);
    const of = (key) => median(all.map((figure) => figure[key]));
    const seconds = (key) => `${(of(key) / 1000).toFixed(2)} s`;
    console.log(`  performance ${of("performance").toFixed(2)} (goal ≥ 0.90) ${verdict(of("performance") >= 0.9)}`);
    console.log(`  accessibility ${of("accessibility").toFixed(2)} (goal ≥ 0.90) ${verdict(of("accessibility") >= 0.9)}`);
    console.log(`  best practices ${of("bestPractices").toFixed(2)}`);
    console.log(`  time to interactive ${seconds("interactive")} (goal ≤ 5 s) ${verdict(of("interactive") <= 5000)}`);
    console.log(`  total blocking time ${of("totalBlockingTime").toFixed(0)} ms (goal ≤ 300 ms) ${verdict(of("totalBlockingTime") <= 300)}`);
    console.log(`  first contentful paint ${seconds("firstContentfulPaint")}, largest ${seconds("largestContentfulPaint")}, speed index ${seconds("speedIndex")}`);
    console.log(`  script start-up ${seconds("scriptStartUp")}, main thread ${seconds("mainThreadWork")}, transferred ${(of("bytes") / 1e6).toFixed(2)} MB`);
    console.log(`  each run: ${all.map((f) => `${f.performance.toFixed(2)} / ${(f.interactive / 1000).toFixed(1)} s / ${f.totalBlockingTime.toFixed(0)} ms`).join(", ")}`);
    const failed = [...new Set(all.flatMap((figure) => figure.failed))];
    if (failed.length) console.log(`  audits not passed: ${failed.join(", ")}`);
  }
}

// ---- the frame interval at device ratio 3, the adaptive scale against the scale held at its
// top, in alternate rounds (and builds)
async function frames() {
  const viewport = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  const browser = await launchBrowser();
  const measured = new Map(builds.map((build) => [build, { adaptive: [], held: [], scales: [] }]));
  try {
    for (let round = 0; round < rounds; ++round) {
      for (const build of builds) {
        for (const kind of ["held", "adaptive"]) {
          const game = await openGame(browser, "about:blank", { viewport });
          // window.breakwallHoldRenderScale = true holds the page's render scale at its top.
          if (kind === "held") await game.page.evaluateOnNewDocument(() => { window.breakwallHoldRenderScale = true; });
          await game.page.goto(`${build.url}?level=${level}&autoplay&seed=7&trace`);
          await waitForFirstFrame(game, 60);
          await waitForTrace(game, (entry) => entry.event === "state" && entry.state === "InProgress", 60, "the level's start");
          await game.page.evaluate(() => { window.Module.frameRecord = []; });
          await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
          const record = await game.page.evaluate(() => window.Module.frameRecord);
          const into = measured.get(build);
          into[kind].push(...record.map((frame) => frame[1]));
          if (kind === "adaptive") into.scales.push(...record.map((frame) => frame[2]).filter((scale) => scale !== undefined));
          await game.page.close();
        }
      }
    }
  } finally {
    await browser.close();
  }
  console.log(`frame interval of level ${level} played by the bot, 390 x 844 CSS pixels at device ratio 3, ${rounds} x ${seconds} s each, in turns:`);
  for (const build of builds) {
    heading(build);
    const { scales, ...intervals } = measured.get(build);
    for (const kind of ["held", "adaptive"]) {
      const values = intervals[kind];
      const sorted = [...values].sort((a, b) => a - b);
      const p95 = sorted[Math.min(sorted.length - 1, Math.floor(0.95 * sorted.length))];
      const name = kind === "held" ? "scale held" : "adaptive";
      console.log(`  ${name.padEnd(10)} ${values.length} frames, median ${median(values).toFixed(1)} ms, p95 ${p95.toFixed(1)} ms` +
        (kind === "adaptive" ? ` (goal: median ≤ 33 ms) ${verdict(median(values) <= 33)}` : ""));
    }
    if (scales.length) {
      console.log(`  adaptive scale: median ${median(scales).toFixed(2)}, lowest ${Math.min(...scales).toFixed(2)}, highest ${Math.max(...scales).toFixed(2)} pixels a CSS pixel`);
    }
  }
}
