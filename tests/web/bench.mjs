// The web page's figures: the site's size as served and gzipped, the time from the start of
// loading to the tone dialog on the canvas, and the page's work while the program waits for a
// key: in the main menu (nothing changes: no paint, no timer) and in the tone dialog (the
// cursor blinks: one paint per blink phase), with the AudioContext's state and how far its clock
// moved (a resting context renders nothing); and how long a key that moves the main menu's bar
// takes to reach the canvas, with and without the page's screen-reader text. Figures, not pass
// or fail.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { kSite, launch, openSite, serve, waitForText } from './harness.mjs';

const kIdleSeconds = 5;
const kLoads = 5;

function siteSize() {
  let raw = 0;
  let gzip = 0;
  for (const name of fs.readdirSync(kSite)) {
    const bytes = fs.readFileSync(path.join(kSite, name));
    raw += bytes.length;
    gzip += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  return { raw, gzip };
}

// Script and task time of the page over `seconds` of waiting, and the paints in it.
async function idle(page, seconds) {
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const metrics = async () => {
    const { metrics: list } = await session.send('Performance.getMetrics');
    return Object.fromEntries(list.map((m) => [m.name, m.value]));
  };
  const audio = () =>
    page.evaluate(() => {
      const { context } = window.tavorinPage.audio;
      return context === null
        ? null
        : { state: context.state, frames: context.currentTime * context.sampleRate };
    });
  const paintsBefore = await page.evaluate(() => window.tavorinPage.paints);
  const audioBefore = await audio();
  const before = await metrics();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const after = await metrics();
  const paints = (await page.evaluate(() => window.tavorinPage.paints)) - paintsBefore;
  const audioAfter = await audio();
  await session.detach();
  return {
    taskMsPerSecond: ((after.TaskDuration - before.TaskDuration) * 1000) / seconds,
    scriptMsPerSecond: ((after.ScriptDuration - before.ScriptDuration) * 1000) / seconds,
    paintsPerSecond: paints / seconds,
    audioState: audioAfter === null ? 'none' : audioAfter.state,
    audioFramesPerSecond:
      audioAfter === null ? 0 : (audioAfter.frames - audioBefore.frames) / seconds,
  };
}

// From a key that moves the main menu's bar to the canvas painted, over `count` keys, and the
// time the screen-reader text (screen_reader.js) took of it; with `reader` false its work is
// left out, for the comparison.
async function barMoves(page, count, reader) {
  await page.evaluate((keepReader) => {
    const view = window.tavorinPage.reader;
    if (!window.benchBar) {
      window.benchBar = { down: [], painted: [], describe: view.describe.bind(view) };
      window.addEventListener('keydown', () => window.benchBar.down.push(performance.now()), true);
      const paint = window.tavorinPage.paint.bind(window.tavorinPage);
      window.tavorinPage.paint = (...args) => {
        paint(...args);
        window.benchBar.painted.push(performance.now());
      };
    }
    view.describe = keepReader ? window.benchBar.describe : () => {};
    view.workMs = 0;
  }, reader);
  const latencies = [];
  for (let i = 0; i < count; ++i) {
    const painted = await page.evaluate(() => window.benchBar.painted.length);
    await page.keyboard.press('ArrowRight');
    await page.waitForFunction((n) => window.benchBar.painted.length > n, { polling: 1 }, painted);
    latencies.push(
      await page.evaluate(() => window.benchBar.painted.at(-1) - window.benchBar.down.at(-1)),
    );
  }
  latencies.sort((a, b) => a - b);
  const work = await page.evaluate(() => window.tavorinPage.reader.workMs);
  return {
    median: latencies[Math.floor(count / 2)],
    worst: latencies[count - 1],
    readerMs: work / count,
  };
}

const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;
const ms = (value) => `${value.toFixed(2)} ms`;

const server = await serve();
const browser = await launch();
try {
  const size = siteSize();
  console.log(`site: ${kb(size.raw)}, gzipped ${kb(size.gzip)} (goal: under 1 MB gzipped)`);

  const loads = [];
  for (let i = 0; i < kLoads; ++i) {
    const page = await openSite(browser, server.url);
    await waitForText(page, 'Configuraçäo!');
    loads.push(await page.evaluate(() => window.tavorinPage.firstPaintMs));
    await page.close();
  }
  loads.sort((a, b) => a - b);
  console.log(
    `load to tone dialog: median ${ms(loads[Math.floor(kLoads / 2)])}, ` +
      `best ${ms(loads[0])}, worst ${ms(loads[kLoads - 1])} over ${kLoads} loads (goal: under 500 ms)`,
  );

  const page = await openSite(browser, server.url);
  await waitForText(page, 'Configuraçäo!');
  const dialog = await idle(page, kIdleSeconds);
  await page.keyboard.type('1500');
  await page.waitForFunction(() => window.tavorinPage.readScreen().showingPicture, { polling: 10 });
  await page.keyboard.press('Enter');
  await waitForText(page, 'Qual velocidade desejada');
  await page.keyboard.type('08');
  await waitForText(page, 'Letras:  A E I O U T M');
  await new Promise((resolve) => setTimeout(resolve, 500));
  const menu = await idle(page, kIdleSeconds);
  const show = (name, figures) =>
    console.log(
      `${name}: ${ms(figures.taskMsPerSecond)} of task and ${ms(figures.scriptMsPerSecond)} of ` +
        `script a second, ${figures.paintsPerSecond.toFixed(1)} paints a second; audio context ` +
        `${figures.audioState}, its clock moving ${figures.audioFramesPerSecond.toFixed(0)} frames a ` +
        'second (goal: suspended, 0)',
    );
  show('idle in the main menu', menu);
  show('idle in the tone dialog (blinking cursor)', dialog);

  const kMoves = 45;
  const without = await barMoves(page, kMoves, false);
  const withReader = await barMoves(page, kMoves, true);
  console.log(
    `a key moving the bar, key to paint: median ${ms(withReader.median)}, worst ` +
      `${ms(withReader.worst)} with the screen-reader text and live region (of it ` +
      `${ms(withReader.readerMs)} a key in screen_reader.js); median ${ms(without.median)}, worst ` +
      `${ms(without.worst)} without (goal: within a frame, 16.7 ms, either way)`,
  );
} finally {
  await browser.close();
  server.close();
}
