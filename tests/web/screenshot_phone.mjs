// Takes the README's picture of the page on a phone (process.env.OUT || "docs/web-phone.png"): lesson 1's exercise
// answered by a tap on the answer pad, in headless chromium at an upright phone's size, the
// whole road there taken by taps.
import path from 'node:path';

import { kRoot, launch, openSite, screenRows, serve, waitForText } from './harness.mjs';

const kMorse = { '.-': 'A', '.': 'E', '..': 'I', '---': 'O', '..-': 'U', '-': 'T', '--': 'M' };

async function tap(page, x, y) {
  await page.touchscreen.tap(x, y);
}

async function tapCell(page, row, column) {
  const r = await page.$eval('#canvas', (canvas) => {
    const rect = canvas.getBoundingClientRect();
    return [rect.left, rect.top, rect.width, rect.height];
  });
  await tap(page, r[0] + ((column + 0.5) * r[2]) / 80, r[1] + ((row + 0.5) * r[3]) / 25);
}

async function tapButton(page, selector) {
  const box = await (await page.$(selector)).boundingBox();
  await tap(page, box.x + box.width / 2, box.y + box.height / 2);
}

const server = await serve();
const browser = await launch();
try {
  const page = await openSite(browser, server.url);
  await page.setViewport({
    width: Number(process.env.W || 390),
    height: Number(process.env.H || 844),
    deviceScaleFactor: 2,
    isMobile: true,
    hasTouch: true,
  });
  await page.reload();
  await waitForText(page, 'Configuraçäo!');
  await tapButton(page, '#keys button[data-key="Enter"]');
  await page.waitForFunction(() => window.tavorinPage.readScreen().showingPicture, { polling: 10 });
  await tapCell(page, 12, 40);
  await waitForText(page, 'Qual velocidade desejada');
  await page.keyboard.type('08');
  await waitForText(page, 'Letras:  A E I O U T M');
  await tapCell(page, 11, 5);
  await waitForText(page, '1º Aula');
  const rows = await screenRows(page);
  const row = rows.findIndex((text) => text.includes('Exercicios'));
  const from = await page.evaluate(() => window.tavorinPage.audio.log.length);
  await tapCell(page, row, rows[row].indexOf('Exercicios') + 2);
  await waitForText(page, 'Que letra é esta ?');
  // The first character, heard from the tone log, answered right on the pad.
  await page.waitForFunction(
    (start) => {
      const log = window.tavorinPage.audio.log.slice(start);
      const last = log[log.length - 1];
      return log.some((tone) => tone.audible) && !last.audible && last.ticks >= 10;
    },
    { polling: 20 },
    from,
  );
  const pattern = await page.evaluate(
    (start) =>
      window.tavorinPage.audio.log
        .slice(start)
        .filter((tone) => tone.audible)
        .map((tone) => (tone.ticks <= 2 ? '.' : '-'))
        .join(''),
    from,
  );
  await tapButton(page, `#keys button.pad[data-text="${kMorse[pattern]}"]`);
  await waitForText(page, '███');
  await page.screenshot({ path: process.env.OUT || path.join(kRoot, 'docs/web-phone.png') });
} finally {
  await browser.close();
  server.close();
}
