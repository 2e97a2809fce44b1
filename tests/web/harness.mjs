// What the browser tests and the benchmark share: a static server for the built site, the
// system chromium under puppeteer, and the page's screen read back as text.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

export const kRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const kSite = path.join(kRoot, 'build/web/site');

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

// Serves `root` on 127.0.0.1 at a free port, as any static host would; `cacheControl` is the
// header every file goes with (a host that lets browsers keep its files says "max-age=...").
export async function serve(root = kSite, { cacheControl = 'no-store' } = {}) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    let file = path.join(root, decodeURIComponent(url.pathname));
    if (!file.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    if (file.endsWith('/')) {
      file = path.join(file, 'index.html');
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {
        'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': cacheControl,
      });
      response.end(data);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

// Debian's chromium, headless, in a profile of its own that is removed afterwards. Audio plays
// without a gesture unless `autoplay` names another policy.
export async function launch({ autoplay = 'no-user-gesture-required' } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tavorin-chromium-'));
  const args = [
    '--disable-gpu',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    `--user-data-dir=${profile}`,
    `--autoplay-policy=${autoplay}`,
  ];
  if (process.getuid && process.getuid() === 0) {
    args.push('--no-sandbox'); // chromium's sandbox refuses to run as root
  }
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Code page 850 as the program's own table has it, written by the native build
// (tools/code_page_table.cpp), so the tests read the screen with the same characters the native
// screens are checked with.
export const kCodePageFile = path.join(kRoot, 'build/dev/tools/code_page_850.json');

function cp850Table() {
  let table;
  try {
    table = JSON.parse(fs.readFileSync(kCodePageFile, 'utf8')).toUnicode;
  } catch (error) {
    throw new Error(
      `${error.message}: the native build writes it ` +
        '(cmake --build --preset dev --target code_page_850, as make test-web does)',
    );
  }
  if (!Array.isArray(table) || table.length !== 256) {
    throw new Error(
      `${kCodePageFile}: code page 850 has 256 entries, not ${table && table.length}`,
    );
  }
  return table;
}

// Opens the site in a new tab of `browser` at `width`x`height` CSS pixels, with the read-back
// helpers installed before the page's own scripts run.
// `before`, when given, runs in the page before anything else (to take a browser feature away).
export async function openSite(browser, url, { width = 800, height = 600, before = null } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1 });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') {
      errors.push(message.text());
    }
  });
  page.errors = errors;
  if (before !== null) {
    await page.evaluateOnNewDocument(before);
  }
  const table = cp850Table();
  await page.evaluateOnNewDocument((cp850) => {
    window.screenRows = () => {
      const screen = window.tavorinPage.readScreen();
      const rows = [];
      for (let row = 0; row < 25; ++row) {
        const chars = screen.chars.slice(row * 80, row * 80 + 80);
        rows.push(String.fromCodePoint(...chars.map((byte) => cp850[byte])));
      }
      return rows;
    };
  }, table);
  await page.goto(url);
  await page.waitForFunction(() => window.tavorinPage !== undefined);
  return page;
}

export async function screenRows(page) {
  return page.evaluate(() => window.screenRows());
}

export async function readScreen(page) {
  return page.evaluate(() => window.tavorinPage.readScreen());
}

// Waits until some row of the screen holds `text` (and the text screen is shown).
export async function waitForText(page, text, timeout = 10000) {
  try {
    await page.waitForFunction(
      (needle) =>
        window.tavorinPage.paints > 0 &&
        !window.tavorinPage.readScreen().showingPicture &&
        window.screenRows().some((row) => row.includes(needle)),
      { timeout, polling: 10 },
      text,
    );
  } catch (error) {
    const rows = await screenRows(page).catch(() => []);
    throw new Error(`"${text}" never appeared; the screen:\n${rows.join('\n')}`);
  }
}
