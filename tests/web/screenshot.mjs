// Takes the README's picture of the web page (docs/web.png): the first lesson's training in
// headless chromium, as the page shows it.
import path from 'node:path';

import { kRoot, launch, openSite, serve, waitForText } from './harness.mjs';

const server = await serve();
const browser = await launch();
try {
  const page = await openSite(browser, server.url, {
    width: 720,
    height: 540 + 28 /* the page's bar */,
  });
  await waitForText(page, 'Configuraçäo!');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.tavorinPage.readScreen().showingPicture, { polling: 10 });
  await page.keyboard.press('Enter');
  await waitForText(page, 'Qual velocidade desejada');
  await page.keyboard.type('08');
  await waitForText(page, 'Letras:  A E I O U T M');
  await page.keyboard.press('Enter');
  await waitForText(page, '1º Aula');
  await page.keyboard.press('Enter');
  await waitForText(page, 'Quantas vezes deseja que se repita?');
  await page.keyboard.type('3');
  await page.keyboard.press('Enter');
  await waitForText(page, 'Pressione a tecla ESC para terminar o TREINAMENTO!!!');
  await page.screenshot({ path: path.join(kRoot, 'docs/web.png') });
} finally {
  await browser.close();
  server.close();
}
