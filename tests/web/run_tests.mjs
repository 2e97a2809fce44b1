// The web page in a real headless chromium: the program as a student meets it, its screen read
// back through the page's read-back entry point and its canvas, its tones as scheduled on the
// AudioContext's clock. The native headless run of the same keys (tools/render_screen) is the
// reference for pixels and tones.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {
  kRoot,
  kSite,
  launch,
  openSite,
  readScreen,
  screenRows,
  serve,
  waitForText,
} from './harness.mjs';

const kRenderScreen = path.join(kRoot, 'build/dev/tools/render_screen');
const kScratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tavorin-web-test-'));

// The timer's ticks laid out in frames at `rate`, as the sound timeline places them.
function tickBoundary(tick, rate) {
  const numerator = BigInt(tick) * BigInt(rate) * 65536n;
  return Number((2n * numerator + 1193182n) / (2n * 1193182n));
}

// The native program's run of `script` on the headless console, started where the site's
// splash picture is: its last screen as the window draws it, and the tones it asked for.
function nativeRun(script, name) {
  const png = path.join(kScratch, `${name}.png`);
  const tones = path.join(kScratch, `${name}.tones`);
  execFileSync(kRenderScreen, ['--keys', script, '--tones', tones, png], { cwd: kSite });
  const list = fs
    .readFileSync(tones, 'utf8')
    .trim()
    .split('\n')
    .filter(Boolean)
    .map((line) => {
      const [startTick, ticks, pitch] = line.split(' ').map(Number);
      return { startTick, ticks, pitch };
    });
  return { png, tones: list };
}

// Compares the canvas with a PNG pixel by pixel inside the page, both decoded by the browser.
async function canvasDiffersFrom(page, png) {
  const encoded = fs.readFileSync(png).toString('base64');
  return page.evaluate(async (base64) => {
    const blob = new Blob([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], {
      type: 'image/png',
    });
    const bitmap = await createImageBitmap(blob, {
      colorSpaceConversion: 'none',
      premultiplyAlpha: 'none',
    });
    const scratch = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = scratch.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const want = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const canvas = document.getElementById('canvas');
    if (canvas.width !== bitmap.width || canvas.height !== bitmap.height) {
      return `canvas ${canvas.width}x${canvas.height}, picture ${bitmap.width}x${bitmap.height}`;
    }
    const got = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let differing = 0;
    let first = -1;
    for (let i = 0; i < got.length; i += 4) {
      if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2]) {
        differing += 1;
        if (first < 0) {
          first = i / 4;
        }
      }
    }
    if (differing === 0) {
      return null;
    }
    return `${differing} pixels differ, the first at (${first % canvas.width}, ${Math.floor(first / canvas.width)})`;
  }, encoded);
}

async function waitForPicture(page, shown) {
  await page.waitForFunction(
    (want) => window.tavorinPage.readScreen().showingPicture === want,
    { timeout: 10000, polling: 10 },
    shown,
  );
}

async function toneLog(page) {
  return page.evaluate(() => window.tavorinPage.audio.log);
}

// Waits until the page has scheduled `count` tones and the last has played, or the context
// rests after it (its clock then stands still just short of a closing silence's end).
async function waitForTones(page, count, timeout = 30000) {
  await page.waitForFunction(
    (n) => {
      const audio = window.tavorinPage.audio;
      return (
        audio.log.length >= n &&
        (audio.position() >= audio.log[n - 1].end || audio.context.state === 'suspended')
      );
    },
    { timeout, polling: 50 },
    count,
  );
}

// The web page's tones against the native run's: the same tones in the same order, each on
// the tick grid of the audio clock in exact frames, placed ahead of the clock, and spaced as
// the native program spaced them wherever its calls followed each other directly.
function checkTones(played, native) {
  assert.deepEqual(
    played.map((t) => [t.pitch, t.ticks]),
    native.map((t) => [t.pitch, t.ticks]),
    'pitch and length of every tone, in order',
  );
  for (const [i, tone] of played.entries()) {
    assert.equal(
      tone.start,
      tickBoundary(tone.startTick, tone.rate),
      `tone ${i} starts on its tick`,
    );
    assert.equal(
      tone.end,
      tickBoundary(tone.startTick + tone.ticks, tone.rate),
      `tone ${i} ends on its tick`,
    );
    assert.ok(tone.start >= tone.scheduledAt, `tone ${i} was placed ahead of the audio clock`);
    assert.equal(tone.audible, tone.pitch >= 20, `tone ${i} sounds unless below 20 Hz`);
    if (i > 0) {
      const nativeGap = native[i].startTick - native[i - 1].startTick;
      if (nativeGap === native[i - 1].ticks + 1) {
        assert.equal(
          tone.startTick - played[i - 1].startTick,
          nativeGap,
          `tone ${i} follows tone ${i - 1} after one tick of alignment silence`,
        );
      } else {
        assert.ok(
          tone.startTick - played[i - 1].startTick >= played[i - 1].ticks + 1,
          `tone ${i} starts after tone ${i - 1}`,
        );
      }
    }
  }
}

async function startToMainMenu(page) {
  await waitForText(page, 'Configuraçäo!');
  await page.keyboard.type('1500'); // the fourth digit leaves the field
  await waitForPicture(page, true); // the splash picture, until a key
  await page.keyboard.press('Enter');
  await waitForText(page, 'Qual velocidade desejada');
  await page.keyboard.type('08');
  await waitForText(page, 'Letras:  A E I O U T M');
}

// From the main menu to lesson 2's menu.
async function openLessonTwo(page) {
  await page.keyboard.type('2');
  await waitForText(page, '2º Aula');
}

// Starts lesson 2's training, once, from the lesson's own menu.
async function trainLessonTwo(page) {
  await page.keyboard.press('Enter');
  await waitForText(page, 'Quantas vezes deseja que se repita?');
  await page.keyboard.type('1');
  await page.keyboard.press('Enter');
  await waitForText(page, 'Pressione a tecla ESC para terminar o TREINAMENTO!!!');
}

async function messageRow(page) {
  return (await screenRows(page))[23];
}

// The row of the page's own controls above the screen (#bar in index.html), in CSS pixels.
const kBar = 28;
// The tests' window: the canvas at 720x540, as the native renderer draws the screens compared.
const kWidth = 750;
const kHeight = 560 + kBar;

const tests = [];
const test = (name, body, options = {}) => tests.push({ name, body, options });

test('starts with the tone dialog, shows the splash picture, then the main menu', async (page) => {
  await waitForText(page, 'Configuraçäo!');
  const rows = await screenRows(page);
  assert.equal(rows[1].slice(10, 17), 'Tavorin');
  assert.match(rows[12], /Qual a tonalidade desejada: 1000/);
  assert.doesNotMatch(rows[7], /Sem som/);
  await startToMainMenu(page);
  const screen = await readScreen(page);
  assert.equal(screen.attrs[8 * 80 + 11] & 0x0f, 14, 'menu title in yellow');
  assert.equal((screen.attrs[8 * 80 + 11] >> 4) & 0x07, 1, 'on blue');
  assert.equal(String.fromCodePoint(screen.chars[0]), '\u00da', 'the frame corner (0xDA)');
});

test('the canvas shows the main menu exactly as the native renderer draws it', async (page) => {
  const native = nativeRun('1500<Enter>08', 'main_menu');
  await startToMainMenu(page);
  assert.equal(await canvasDiffersFrom(page, native.png), null);
});

test('F1 shows the splash picture as natively and gives the same screen back', async (page) => {
  const menu = nativeRun('1500<Enter>08', 'menu_before_f1');
  const splash = nativeRun('1500<Enter>08<F1>', 'f1_splash');
  await startToMainMenu(page);
  const before = await readScreen(page);
  await page.keyboard.press('F1');
  await waitForPicture(page, true);
  assert.equal(await canvasDiffersFrom(page, splash.png), null);
  await page.keyboard.press('Escape');
  await waitForPicture(page, false);
  const after = await readScreen(page);
  assert.deepEqual(after.chars, before.chars);
  assert.deepEqual(after.attrs, before.attrs);
  assert.equal(await canvasDiffersFrom(page, menu.png), null);
});

test('named keys move the light bar; Esc and Sim end the program after the wipe', async (page) => {
  await startToMainMenu(page);
  const steps = [
    ['End', 'Termina o Tavorin'],
    ['ArrowLeft', 'Trans/Rec. de textos'],
    ['Home', 'Letras:  A E I O U T M'],
    ['ArrowRight', 'Letras:  B  D  V'],
    ['ArrowDown', 'Letras:  R  G  N'],
    ['ArrowUp', 'Letras:  B  D  V'],
  ];
  for (const [key, message] of steps) {
    await page.keyboard.press(key);
    await waitForText(page, message);
    assert.match(
      await messageRow(page),
      new RegExp(message.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')),
      key,
    );
  }
  await page.keyboard.press('Escape');
  await waitForText(page, 'Deseja realmente terminar o TAVORIN?');
  await page.keyboard.type('s');
  await page.waitForFunction(() => window.tavorinPage.ended, { timeout: 10000, polling: 10 });
  const rows = await screenRows(page);
  assert.ok(
    rows.every((row) => row.trim() === ''),
    'the screen is left blank',
  );
  const message = await page.$eval('#message', (element) => [
    element.className,
    element.textContent,
  ]);
  assert.equal(message[0], 'shown');
  assert.match(message[1], /terminou/);
});

test("a lesson's training sends its characters on the audio clock's tick grid", async (page) => {
  const native = nativeRun('1500<Enter>082<Enter>1<Enter>', 'lesson2');
  await startToMainMenu(page);
  await openLessonTwo(page);
  await trainLessonTwo(page);
  await waitForTones(page, native.tones.length);
  const played = await toneLog(page);
  assert.ok(
    played.every((tone) => tone.pitch === 1500 || tone.pitch < 20),
    'the chosen pitch',
  );
  checkTones(played, native.tones);
});

test(
  'the context rests while a menu waits, and the next tone starts whole after the lead',
  async (page) => {
    const native = nativeRun('1500<Enter>082<Enter>1<Enter>', 'lesson2_rest');
    const count = native.tones.length;
    await startToMainMenu(page);
    await openLessonTwo(page);
    await trainLessonTwo(page);
    await waitForTones(page, count);
    // Back in the lesson's menu, waiting for a key: suspended once the last tone was heard.
    await page.waitForFunction(() => window.tavorinPage.audio.context.state === 'suspended', {
      timeout: 5000,
      polling: 10,
    });
    const rested = await page.evaluate(() => window.tavorinPage.audio.position());
    const first = await toneLog(page);
    const lastAudible = first.filter((tone) => tone.audible).pop();
    assert.ok(
      rested >= lastAudible.end + 0.1 * lastAudible.rate,
      `suspended at frame ${rested}, the last tone ended at ${lastAudible.end}`,
    );
    assert.equal(await page.evaluate(() => window.tavorinPage.audio.runningRate()), 0);

    await trainLessonTwo(page);
    await waitForTones(page, 2 * count);
    const played = await toneLog(page);
    const again = played.slice(count);
    checkTones(again, native.tones);
    const woke = await page.evaluate(() => window.resumedAt.at(-1));
    const tone = again[0];
    const lead = Math.ceil(0.25 * tone.rate);
    const tick =
      tickBoundary(tone.startTick + 1, tone.rate) - tickBoundary(tone.startTick, tone.rate);
    assert.equal(tone.audible, true);
    assert.ok(woke >= rested, 'the clock stood still while the context rested');
    assert.ok(tone.start >= woke + lead, `the first tone at ${tone.start}, woken at ${woke}`);
    assert.ok(
      tone.start < tone.scheduledAt + lead + tick,
      `the first tone at ${tone.start}, scheduled at ${tone.scheduledAt}`,
    );
  },
  {
    // Notes the context's frame each time it has resumed from a suspension.
    before: () => {
      window.resumedAt = [];
      const resume = AudioContext.prototype.resume;
      AudioContext.prototype.resume = function () {
        return resume.call(this).then((value) => {
          window.resumedAt.push(this.currentTime * this.sampleRate);
          return value;
        });
      };
    },
  },
);

test(
  'a context that does not wake leaves the tones silent, at their pace',
  async (page) => {
    const native = nativeRun('1500<Enter>082<Enter>1<Enter>', 'lesson2_refused');
    const ticks = native.tones.reduce((sum, tone) => sum + tone.ticks + 1, -1);
    await startToMainMenu(page);
    await openLessonTwo(page);
    await page.waitForFunction(() => window.tavorinPage.audio.context.state === 'suspended', {
      timeout: 5000,
      polling: 10,
    });
    await page.evaluate(() => {
      window.refuseResume = true;
    });
    const scheduled = (await toneLog(page)).length;
    await page.keyboard.press('Enter');
    await waitForText(page, 'Quantas vezes deseja que se repita?');
    await page.keyboard.type('1');
    const started = Date.now();
    await page.keyboard.press('Enter');
    await waitForText(page, 'Pressione a tecla ESC para terminar o TREINAMENTO!!!');
    // The training's first tone woke the sink; back in the lesson's menu it rests again.
    await page.waitForFunction(() => !window.tavorinPage.audio.resting, {
      timeout: 5000,
      polling: 10,
    });
    await page.waitForFunction(() => window.tavorinPage.audio.resting, {
      timeout: 30000,
      polling: 20,
    });
    const elapsed = Date.now() - started;
    assert.equal((await toneLog(page)).length, scheduled, 'nothing was scheduled');
    assert.equal(await page.evaluate(() => window.tavorinPage.audio.context.state), 'suspended');
    assert.ok(
      elapsed >= (ticks * 65536 * 1000) / 1193182,
      `the training took ${elapsed} ms, its ${ticks} ticks of tones and alignment silence more`,
    );
  },
  {
    // A resume that never comes, once asked for: a browser that wants a gesture again.
    before: () => {
      const resume = AudioContext.prototype.resume;
      AudioContext.prototype.resume = function () {
        return window.refuseResume ? new Promise(() => {}) : resume.call(this);
      };
    },
  },
);

test('typed accented letters reach a field, also from an input method, and are sent', async (page) => {
  // The native script's keys are all typed ahead: the first after the choice is swallowed, as a
  // key typed within a tenth of a second of it is; the page types only once the field is open.
  const script = '1500<Enter>08<End><Left><Enter><Enter>xçé<Enter>';
  await startToMainMenu(page);
  await page.keyboard.press('End');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('Enter');
  await waitForText(page, 'Digitação tipo 1');
  await page.keyboard.press('Enter');
  await waitForText(page, 'Digite o texto p/ ser transmitido');
  await page.keyboard.type('ç'); // no key of a US layout: comes as text, as from a phone
  // A dead key and its letter, as an input method composes them.
  await page.evaluate(() => {
    const input = document.getElementById('input');
    input.dispatchEvent(new CompositionEvent('compositionstart', { data: '' }));
    input.dispatchEvent(new CompositionEvent('compositionend', { data: 'é' }));
  });
  await page
    .waitForFunction(() => window.screenRows()[12].includes('çé'), { timeout: 5000, polling: 10 })
    .catch(async () => assert.fail(`the field shows: ${(await screenRows(page))[12]}`));
  await page.keyboard.press('Enter');
  const native = nativeRun(script, 'text_practice');
  await waitForTones(page, native.tones.length);
  checkTones(await toneLog(page), native.tones);
});

// The first lesson's letters, as a radio amateur keys them.
const kLessonOneMorse = {
  '.-': 'a',
  '.': 'e',
  '..': 'i',
  '---': 'o',
  '..-': 'u',
  '-': 't',
  '--': 'm',
};

// Waits for the exercise's next character, from entry `from` of the tone log on: sounded and
// followed by its character gap. Gives it as dots and dashes, and where the log then ends.
async function nextCharacter(page, from) {
  await page.waitForFunction(
    (start) => {
      const log = window.tavorinPage.audio.log.slice(start);
      const last = log[log.length - 1];
      return log.some((tone) => tone.audible) && !last.audible && last.ticks >= 10;
    },
    { timeout: 10000, polling: 20 },
    from,
  );
  const log = await toneLog(page);
  // At 08 a dot is one tick and a dash seven.
  const pattern = log
    .slice(from)
    .filter((tone) => tone.audible)
    .map((tone) => (tone.ticks <= 2 ? '.' : '-'))
    .join('');
  return { pattern, end: log.length };
}

// From the start to lesson 1's exercise, asking its first question: the length of the tone log
// before that question's character, for nextCharacter.
async function startLessonOneExercise(page) {
  await startToMainMenu(page);
  await page.keyboard.press('Enter');
  await waitForText(page, '1º Aula');
  await page.keyboard.press('ArrowDown');
  const from = (await toneLog(page)).length;
  await page.keyboard.press('Enter');
  await waitForText(page, 'Que letra é esta ?');
  return from;
}

test('an exercise is answered by ear: one right, one wrong, then stopped', async (page) => {
  const from = await startLessonOneExercise(page);
  const first = await nextCharacter(page, from);
  assert.ok(first.pattern in kLessonOneMorse, `"${first.pattern}" is a letter of the lesson`);
  await page.keyboard.type(kLessonOneMorse[first.pattern]);
  const second = await nextCharacter(page, first.end);
  assert.ok(second.pattern in kLessonOneMorse, `"${second.pattern}" is a letter of the lesson`);
  await page.keyboard.type('x');
  await nextCharacter(page, second.end);
  await page.keyboard.press('Escape');
  await waitForText(page, 'Deseja realmente terminar o Exercicio Nº 01?');
  await page.keyboard.type('s');
  await waitForText(page, 'Letras Certas....: 50%');
  const rows = await screenRows(page);
  assert.match(rows[12], /Letras Erradas\.\.\.: 50%/);
  assert.match(rows[14], /Letras Ignoradas\.:  0%/);
});

// Each case: keys pressed on the page from a starting screen, and the native script of the same
// keys; the screens they lead to must be drawn alike.
const kKeyCases = [
  {
    from: 'tone dialog',
    keys: ['End', 'Backspace', 'Backspace', '7'],
    script: '<End><Backspace><Backspace>7',
  },
  {
    from: 'tone dialog',
    keys: ['Home', 'Delete', 'ArrowRight', '5', 'ArrowLeft'],
    script: '<Home><Delete><Right>5<Left>',
  },
  { from: 'main menu', keys: ['PageDown'], script: '1500<Enter>08<PgDn>' },
  { from: 'main menu', keys: ['ArrowRight', 'PageUp'], script: '1500<Enter>08<Right><PgUp>' },
  {
    from: 'main menu',
    keys: ['Tab', 'ArrowDown', 'Enter'],
    script: '1500<Enter>08<Tab><Down><Enter>',
  },
  // Ctrl-C is the PgDn code, as on the PC: it does not end the program.
  { from: 'main menu', keys: ['Control+c'], script: '1500<Enter>08<PgDn>' },
];

async function press(page, key) {
  const [modifier, name] = key.includes('+') ? key.split('+') : [null, key];
  if (modifier !== null) {
    await page.keyboard.down(modifier);
  }
  await page.keyboard.press(name);
  if (modifier !== null) {
    await page.keyboard.up(modifier);
  }
}

test('editing and choosing keys act on the page as in the native program', async (page) => {
  for (const [i, { from, keys, script }] of kKeyCases.entries()) {
    await page.reload();
    await waitForText(page, 'Configuraçäo!');
    if (from === 'main menu') {
      await startToMainMenu(page);
    }
    for (const key of keys) {
      await press(page, key);
    }
    const native = nativeRun(script, `keys_${i}`);
    // A blinking cursor may be in its off phase: the picture must come within a blink cycle.
    let matched = await canvasDiffersFrom(page, native.png);
    for (let attempt = 0; attempt < 40 && matched !== null; ++attempt) {
      await new Promise((resolve) => setTimeout(resolve, 25));
      matched = await canvasDiffersFrom(page, native.png);
    }
    assert.equal(
      matched,
      null,
      `${from}, ${keys.join(' ')}: ${(await screenRows(page)).join('\n')}`,
    );
  }
});

// A paste of 2.4 KB into the main menu: its first keys open the text practice's field, the rest
// would fill it, send it and go on for minutes. The page's keyboard holds 15 keys, as the PC's
// did, so an Esc typed after the paste is answered within a second.
test('an Esc after a long paste is answered within a second', async (page) => {
  await startToMainMenu(page);
  await page.evaluate(() => {
    const tavorin = window.tavorinPage;
    tavorin.pushText('t');
    tavorin.pushKey('Enter');
    const input = document.getElementById('input');
    input.dispatchEvent(
      new InputEvent('input', { inputType: 'insertFromPaste', data: 'e'.repeat(2398) }),
    );
  });
  await waitForText(page, 'Digite o texto p/ ser transmitido');
  await waitForText(page, 'e'.repeat(10));
  await page.keyboard.press('Escape');
  await page.waitForFunction(
    () => {
      const rows = window.screenRows();
      return (
        rows.some((row) => row.includes('Letras:  A E I O U T M')) &&
        !rows.some((row) => row.includes('Digite o texto p/ ser transmitido'))
      );
    },
    { timeout: 1000, polling: 10 },
  );
});

// The program's table of named keys (web_keys.cpp) decides which keys' browser actions the
// page replaces: help, reload, find and scrolling are the program's; full screen, the
// developer tools and the input field's own editing keys stay the browser's, as do keys the
// program has no code for. Pressed with Alt, so that none reaches the program.
test("the page keeps from the browser the keys the program's table names", async (page) => {
  await waitForText(page, 'Configuraçäo!');
  const prevented = await page.evaluate(() => {
    const names = [
      'F1',
      'F5',
      'F10',
      'Tab',
      'Enter',
      'Escape',
      'ArrowUp',
      'PageDown',
      'Home',
      'Backspace',
      'F11',
      'F12',
      'Insert',
      'Delete',
      'Shift',
      'CapsLock',
    ];
    const result = {};
    for (const key of names) {
      const event = new KeyboardEvent('keydown', { key, altKey: true, cancelable: true });
      document.dispatchEvent(event);
      result[key] = event.defaultPrevented;
    }
    return result;
  });
  assert.deepEqual(prevented, {
    F1: true,
    F5: true,
    F10: true,
    Tab: true,
    Enter: true,
    Escape: true,
    ArrowUp: true,
    PageDown: true,
    Home: true,
    Backspace: true,
    F11: false,
    F12: false,
    Insert: false,
    Delete: false,
    Shift: false,
    CapsLock: false,
  });
  assert.match((await screenRows(page))[12], /Qual a tonalidade desejada: 1000/);
});

// Each case: the page's size in CSS pixels (the screen's area and the bar above it), its device
// pixel ratio, and the canvas in device pixels: whole multiples of 720x540 where they fill 90 % of the largest 4:3 area, else all of it.
const kCanvasSizes = [
  { width: 750, height: 560 + kBar, ratio: 1, canvas: [720, 540] },
  { width: 800, height: 600 + kBar, ratio: 1, canvas: [800, 600] },
  { width: 1500, height: 1100 + kBar, ratio: 1, canvas: [1440, 1080] },
  { width: 1400, height: 1000 + kBar, ratio: 1, canvas: [1333, 1000] },
  { width: 640, height: 400 + kBar, ratio: 1, canvas: [533, 400] },
  { width: 800, height: 600 + kBar, ratio: 2, canvas: [1600, 1200] },
  { width: 844, height: 390 + kBar, ratio: 3, canvas: [1560, 1170] },
];

test('the canvas takes whole multiples of the picture, or all of its area', async (page) => {
  await waitForText(page, 'Configuraçäo!');
  for (const { width, height, ratio, canvas } of kCanvasSizes) {
    await page.setViewport({ width, height, deviceScaleFactor: ratio });
    const shown = await page
      .waitForFunction(
        (want) => {
          const element = document.getElementById('canvas');
          return (
            element.width === want[0] &&
            element.height === want[1] &&
            element.getBoundingClientRect().width * window.devicePixelRatio === want[0]
          );
        },
        { timeout: 5000, polling: 20 },
        canvas,
      )
      .then(
        () => true,
        () => false,
      );
    const got = await page.$eval('#canvas', (element) => [
      element.width,
      element.height,
      element.style.width,
    ]);
    assert.ok(
      shown,
      `${width}x${height} at ${ratio}: canvas ${got.join(' ')}, want ${canvas.join('x')}`,
    );
  }
  await page.setViewport({ width: kWidth, height: kHeight, deviceScaleFactor: 1 });
});

test(
  'without audio the program runs and says so on the start lines',
  async (page) => {
    await waitForText(page, 'Sem som: este navegador não toca áudio.');
    assert.equal(
      (await screenRows(page))[7].slice(10, 50).trim(),
      'Sem som: este navegador não toca áudio.',
    );
    await startToMainMenu(page);
  },
  {
    before: () => {
      delete window.AudioContext;
      delete window.webkitAudioContext;
    },
  },
);

test(
  'audio starts with the first key, as browsers want a gesture first',
  async (page) => {
    await waitForText(page, 'Configuraçäo!');
    await page.waitForFunction(() => window.tavorinPage.audio.context.state === 'suspended', {
      timeout: 5000,
    });
    assert.doesNotMatch((await screenRows(page))[7], /Sem som/, 'audio is there, only not started');
    assert.equal(await page.evaluate(() => window.tavorinPage.audio.runningRate()), 0);
    await page.keyboard.type('1');
    // The key lets the context run; the dialog still waits, so it rests until the first tone.
    await page.waitForFunction(() => window.tavorinPage.audio.ran, { timeout: 5000, polling: 10 });
    await page.waitForFunction(() => window.tavorinPage.audio.context.state === 'suspended', {
      timeout: 5000,
      polling: 10,
    });
    await page.keyboard.type('500');
    await waitForPicture(page, true);
    await page.keyboard.press('Enter');
    await waitForText(page, 'Qual velocidade desejada');
    await page.keyboard.type('08');
    await waitForText(page, 'Letras:  A E I O U T M');
    await openLessonTwo(page);
    await trainLessonTwo(page);
    await waitForTones(page, 1);
    const [first] = await toneLog(page);
    assert.equal(first.audible, true, 'the first tone after the start sounds');
  },
  {
    // Headless chromium lets any page play: a context that starts suspended stands for a
    // browser that waits for a gesture.
    before: () => {
      const Real = window.AudioContext;
      window.AudioContext = class extends Real {
        constructor(options) {
          super(options);
          this.suspend();
        }
      };
    },
  },
);

test('the site installs as an app and, once loaded, starts again without a network', async (page) => {
  await waitForText(page, 'Configuraçäo!');
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
  });
  const session = await page.createCDPSession();
  const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
  await session.detach();
  assert.deepEqual(installabilityErrors, []);
  await page.setOfflineMode(true);
  try {
    await page.reload();
    await waitForText(page, 'Configuraçäo!');
    await page.keyboard.press('Enter');
    await waitForPicture(page, true); // the splash picture came from the cache too
  } finally {
    await page.setOfflineMode(false);
  }
});

// --- For students who cannot see the canvas, or see it poorly ---------------------------------

// The text of an element's subtree as the browser's accessibility tree gives it to a screen
// reader, one line per text node.
async function accessibleText(page, selector) {
  const root = await page.$(selector);
  const tree = await page.accessibility.snapshot({ root, interestingOnly: false });
  const lines = [];
  const walk = (node) => {
    if (node.role === 'StaticText' && node.name) {
      lines.push(node.name);
    }
    for (const child of node.children || []) {
      walk(child);
    }
  };
  if (tree !== null) {
    walk(tree);
  }
  return lines;
}

// The live region's words, from the accessibility tree, once they hold `text`.
async function waitForAnnouncement(page, text, timeout = 10000) {
  const until = Date.now() + timeout;
  let heard = [];
  while (Date.now() < until) {
    heard = await accessibleText(page, '#announce');
    if (heard.join(' ').includes(text)) {
      return heard.join(' ');
    }
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  throw new Error(`"${text}" was never announced; the live region holds "${heard.join(' ')}"`);
}

async function announcements(page) {
  return page.evaluate(() => window.tavorinPage.reader.log.map((entry) => entry.text));
}

test('the live region says the dialog, the lit item, the letter trained; the controls have names', async (page) => {
  await waitForText(page, 'Configuraçäo!');
  assert.equal(
    await page.evaluate(() => document.activeElement.id),
    'input',
    'focus starts in the input',
  );
  assert.match(await waitForAnnouncement(page, 'Qual a tonalidade desejada: 1000'), /1000/);
  const session = await page.createCDPSession();
  const { nodes } = await session.send('Accessibility.getFullAXTree');
  await session.detach();
  const live = nodes.filter((node) =>
    (node.properties || []).some(
      (property) => property.name === 'live' && property.value.value === 'polite',
    ),
  );
  assert.ok(live.length >= 1, 'a polite live region');
  const control = (roles, name) =>
    nodes.some(
      (node) =>
        !node.ignored &&
        roles.split('|').includes(node.role.value) &&
        node.name &&
        node.name.value === name,
    );
  for (const [role, name] of [
    ['button', 'Alto contraste'],
    ['textbox', 'Teclado'],
    ['Canvas|img', 'Tela do Tavorin'],
    ['region', 'Texto da tela'],
  ]) {
    assert.ok(control(role, name), `${role} "${name}"`);
  }

  await startToMainMenu(page);
  await waitForAnnouncement(page, '1ª: Letras: A E I O U T M, 1 de 15');
  await page.keyboard.press('ArrowRight');
  await waitForAnnouncement(page, '2ª: Letras: B D V, 2 de 15');
  await page.keyboard.press('End');
  await waitForAnnouncement(page, 'Terminar: Termina o Tavorin, 15 de 15');
  await page.keyboard.press('Home');
  await waitForAnnouncement(page, '1ª: Letras: A E I O U T M, 1 de 15');
  const menuText = await accessibleText(page, '#screen-text');
  assert.equal(menuText[0], '1ª: Letras: A E I O U T M, 1 de 15', 'what the screen means, first');
  assert.ok(
    menuText.some((line) => line.includes('TAVORIN - MENU')),
    menuText.join('\n'),
  );
  assert.ok(!menuText.some((line) => /[─│┌┐└┘]/.test(line)), 'no frame drawing is read');

  await page.keyboard.press('Enter');
  await waitForAnnouncement(page, '1º Aula: Treinamento com as letras A E I O U T M, 1 de 2');
  await page.keyboard.press('Enter');
  await waitForAnnouncement(page, 'Quantas vezes deseja que se repita? 5');
  await page.keyboard.type('1');
  await waitForAnnouncement(page, '1');
  await page.keyboard.press('Enter');
  await waitForAnnouncement(page, 'Letra A');
  // The letter window's blocks are read as the letter they draw.
  const [meaning, ...training] = await accessibleText(page, '#screen-text');
  assert.equal(meaning, 'Letra A');
  assert.ok(
    training.some((line) => line.trim() === 'A' || / A$/.test(line)),
    training.join('\n'),
  );
  assert.ok(
    training.some((line) => line.includes('Letra')),
    training.join('\n'),
  );
  await waitForAnnouncement(page, 'Letra E');
});

test('an exercise announces Certo and Errado, never the character sent, and its results as text', async (page) => {
  const from = await startLessonOneExercise(page);
  const before = (await announcements(page)).length;
  const first = await nextCharacter(page, from);
  await page.keyboard.type(kLessonOneMorse[first.pattern]);
  await waitForAnnouncement(page, 'Certo');
  const second = await nextCharacter(page, first.end);
  await page.keyboard.type('x');
  await waitForAnnouncement(page, 'Errado');
  await nextCharacter(page, second.end);
  await page.keyboard.press('Escape');
  await waitForAnnouncement(page, 'Deseja realmente terminar o Exercicio Nº 01? Sim, 1 de 2');
  await page.keyboard.type('s');
  await waitForAnnouncement(page, 'Letras certas 50 %, erradas 50 %, ignoradas 0 %');
  const said = (await announcements(page)).slice(before);
  const letters = new Set(Object.values(kLessonOneMorse));
  for (const text of said) {
    assert.ok(
      !letters.has(text.trim().toLowerCase()) && !/Letra /.test(text),
      `"${text}" gives the character away; all said: ${said.join(' | ')}`,
    );
  }
  assert.deepEqual(said.slice(0, 2), ['Certo', 'Errado']);
  const results = await accessibleText(page, '#screen-text');
  const read = results.join('\n');
  assert.match(read, /Letras Certas\.\.\.\.: 50%/);
  assert.match(read, /Letras Erradas\.\.\.: 50%/);
  assert.match(read, /Letras Ignoradas\.:  0%/);
  assert.match(read, /Precisa estudar mais|Tabela de Resultados/);
});

// The colour of the canvas in the middle of the top-left pixel of cell (row, column).
async function cellColour(page, row, column) {
  return page.evaluate(
    (r, c) => {
      const canvas = document.getElementById('canvas');
      const x = Math.floor(((c * 9 + 1) * canvas.width) / 720);
      const y = Math.floor(((r * 16 + 1) * canvas.height) / 400);
      const [red, green, blue] = canvas.getContext('2d').getImageData(x, y, 1, 1).data;
      return (red << 16) | (green << 8) | blue;
    },
    row,
    column,
  );
}

test('Alto contraste draws white on black with the lit item reversed, and is remembered', async (page) => {
  await startToMainMenu(page);
  assert.equal(await cellColour(page, 23, 78), 0x0000aa, 'the blue of the main screen');
  await page.click('#contrast');
  await page.waitForFunction(
    () => document.getElementById('contrast').getAttribute('aria-pressed') === 'true',
  );
  const expect = async (row, column, colour, what) => {
    await page
      .waitForFunction(
        async (r, c, want) => {
          const canvas = document.getElementById('canvas');
          const x = Math.floor(((c * 9 + 1) * canvas.width) / 720);
          const y = Math.floor(((r * 16 + 1) * canvas.height) / 400);
          const [red, green, blue] = canvas.getContext('2d').getImageData(x, y, 1, 1).data;
          return ((red << 16) | (green << 8) | blue) === want;
        },
        { timeout: 5000, polling: 20 },
        row,
        column,
        colour,
      )
      .catch(async () =>
        assert.fail(`${what}: ${(await cellColour(page, row, column)).toString(16)}`),
      );
  };
  await expect(23, 78, 0x000000, 'a blank of the main screen');
  await expect(11, 7, 0xaaaaaa, "the lit item, reversed (the PC's white background)");
  await expect(11, 16, 0x000000, 'an item not lit');
  assert.equal(
    await page.evaluate(() => document.activeElement.id),
    'input',
    'the focus stays in the input',
  );
  await page.keyboard.press('ArrowRight'); // the reversed bar follows the lit item
  await expect(11, 16, 0xaaaaaa, 'the newly lit item');
  await expect(11, 7, 0x000000, 'the item left');

  await page.reload();
  await waitForText(page, 'Configuraçäo!');
  await startToMainMenu(page);
  await expect(23, 78, 0x000000, 'remembered after a reload');
  // From the keyboard alone: Alt+Shift+C, which the program never sees.
  await page.keyboard.down('Alt');
  await page.keyboard.down('Shift');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Shift');
  await page.keyboard.up('Alt');
  await expect(23, 78, 0x0000aa, 'off again');
  await waitForAnnouncement(page, 'Alto contraste desligado');
  assert.equal(
    await page.evaluate(() => window.localStorage.getItem('tavorin.altoContraste')),
    '0',
  );
  assert.match((await screenRows(page))[23], /Letras:  A E I O U T M/, 'the program took no key');
});
// --- Touch, the visual viewport and zoom ---------------------------------------------------------

// The sizes the page must serve by touch: a phone upright and on its side, and a laptop with a
// touch screen.
const kTouchSizes = [
  { width: 390, height: 844, ratio: 3 },
  { width: 844, height: 390, ratio: 3 },
  { width: 1366, height: 768, ratio: 1 },
];

async function touchPage(page, { width, height, ratio }) {
  await page.setViewport({
    width,
    height,
    deviceScaleFactor: ratio,
    isMobile: ratio > 1,
    hasTouch: true,
  });
  await page.reload();
  await waitForText(page, 'Configuraçäo!');
}

// Taps the middle of cell (row, column) of the canvas.
async function tapCell(page, row, column) {
  const rect = await page.$eval('#canvas', (canvas) => {
    const r = canvas.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  await page.touchscreen.tap(
    rect.left + ((column + 0.5) * rect.width) / 80,
    rect.top + ((row + 0.5) * rect.height) / 25,
  );
}

async function tapButton(page, selector) {
  const box = await (await page.$(selector)).boundingBox();
  assert.ok(box !== null, `${selector} is shown`);
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// Every button shown, as [text, width, height] in CSS pixels.
async function shownButtons(page) {
  return page.$$eval('#keys button', (buttons) =>
    buttons
      .map((button) => [button.textContent, button.getBoundingClientRect()])
      .filter(([, rect]) => rect.width > 0 && rect.height > 0)
      .map(([text, rect]) => [text, rect.width, rect.height]),
  );
}

function checkButtonSizes(buttons, where) {
  assert.ok(buttons.length > 0, `${where}: the touch row is shown`);
  for (const [text, width, height] of buttons) {
    assert.ok(width >= 44 && height >= 44, `${where}: "${text}" is ${width}x${height}`);
  }
}

async function focusedId(page) {
  return page.evaluate(() => document.activeElement && document.activeElement.id);
}

test('a tap keeps the focus in the input, and the splash picture ends on a tap', async (page) => {
  for (const size of kTouchSizes) {
    const where = `${size.width}x${size.height}`;
    await touchPage(page, size);
    assert.equal(await focusedId(page), 'input', `${where}: focus starts in the input`);
    await tapCell(page, 3, 60);
    assert.equal(await focusedId(page), 'input', `${where}: after a tap on the canvas`);
    await tapButton(page, '#keys button[data-key="ArrowLeft"]');
    assert.equal(await focusedId(page), 'input', `${where}: after a tap on a button`);
    await page.keyboard.type('1500');
    await waitForPicture(page, true);
    const shown = Date.now();
    await tapCell(page, 12, 40);
    await waitForText(page, 'Qual velocidade desejada', 2500);
    assert.ok(Date.now() - shown < 2500, `${where}: the splash did not wait out its 5 s`);
    assert.equal(await focusedId(page), 'input', `${where}: after a tap on the picture`);
    checkButtonSizes(await shownButtons(page), where);
  }
});

// "1ª " is the main menu's first prompt at row 11, in a button of rows 10-12; the lesson
// menu's "Exercicios" stands at row 14 from column 5; " Sim " at row 14, columns 35-39.
test("lesson 1's exercise by taps and the answer pad alone gives the table of the taps", async (page) => {
  for (const size of kTouchSizes) {
    const where = `${size.width}x${size.height}`;
    await touchPage(page, size);
    await tapButton(page, '#keys button[data-key="Enter"]');
    await waitForPicture(page, true);
    await tapCell(page, 5, 5);
    await waitForText(page, 'Qual velocidade desejada');
    await page.keyboard.type('08');
    await waitForText(page, 'Letras:  A E I O U T M');
    await tapCell(page, 10, 3);
    await waitForText(page, '1º Aula');
    const rows = await screenRows(page);
    const exerciseRow = rows.findIndex((row) => row.includes('Exercicios'));
    assert.ok(exerciseRow > 0, `${where}: the lesson menu offers the exercise`);
    const from = (await toneLog(page)).length;
    await tapCell(page, exerciseRow, rows[exerciseRow].indexOf('Exercicios') + 2);
    await waitForText(page, 'Que letra é esta ?');
    await page.waitForFunction(() => document.querySelectorAll('#keys button.pad').length > 0, {
      timeout: 5000,
      polling: 20,
    });
    const buttons = await shownButtons(page);
    assert.deepEqual(
      buttons.map(([text]) => text),
      ['Esc', 'A', 'E', 'I', 'O', 'U', 'T', 'M'],
      `${where}: the pad holds lesson 1's letters in its order, beside Esc`,
    );
    checkButtonSizes(buttons, `${where}, answering`);
    // Three answered right, one wrong (a letter of the pool that is not the one sent).
    const plan = ['right', 'wrong', 'right', 'right'];
    let end = from;
    for (const answer of plan) {
      const heard = await nextCharacter(page, end);
      end = heard.end;
      const letter = kLessonOneMorse[heard.pattern];
      assert.ok(letter !== undefined, `${where}: "${heard.pattern}" is a letter of the lesson`);
      const tapped = answer === 'right' ? letter.toUpperCase() : letter === 'a' ? 'E' : 'A';
      await tapButton(page, `#keys button.pad[data-text="${tapped}"]`);
    }
    assert.equal(await focusedId(page), 'input', `${where}: the pad leaves the focus in the input`);
    assert.equal(
      await page.$eval('#input', (input) => input.inputMode),
      'none',
      `${where}: no phone keyboard is asked for while the pad answers`,
    );
    await nextCharacter(page, end);
    await tapButton(page, '#keys button[data-key="Escape"]');
    await waitForText(page, 'Deseja realmente terminar o Exercicio Nº 01?');
    await tapCell(page, 14, 36);
    await waitForText(page, 'Letras Certas....: 75%');
    const table = await screenRows(page);
    assert.match(table[12], /Letras Erradas\.\.\.: 25%/, where);
    assert.match(table[14], /Letras Ignoradas\.:  0%/, where);
    assert.equal(
      await page.$$eval('#keys button.pad', (pad) => pad.length),
      0,
      `${where}: the pad goes with the questions`,
    );
    await tapCell(page, 3, 3);
    await waitForText(page, 'Exercicios');
    assert.ok(
      !(await screenRows(page)).some((row) => row.includes('Letras Certas')),
      `${where}: a tap on the table closes it`,
    );
  }
});

// A phone's keyboard over half the window, as the visual viewport reports it.
function halfViewport() {
  const viewport = new EventTarget();
  Object.defineProperties(viewport, {
    width: { get: () => window.innerWidth },
    height: { get: () => (window.keyboardUp ? window.innerHeight / 2 : window.innerHeight) },
    offsetTop: { get: () => 0 },
    offsetLeft: { get: () => 0 },
    scale: { get: () => 1 },
  });
  Object.defineProperty(window, 'visualViewport', { get: () => viewport });
  window.showKeyboard = () => {
    window.keyboardUp = true;
    viewport.dispatchEvent(new Event('resize'));
  };
}

test(
  'with a keyboard over half the window the edited field and the buttons stay in view',
  async (page) => {
    for (const size of kTouchSizes) {
      const where = `${size.width}x${size.height}`;
      await touchPage(page, size);
      await page.evaluate(() => window.showKeyboard());
      const visible = size.height / 2;
      // Where the row of the field being edited (the cursor's) is shown: on the canvas, within
      // the part of the page the screen's element does not clip.
      const place = () =>
        page.evaluate(() => {
          const rect = (id) => {
            const r = document.getElementById(id).getBoundingClientRect();
            return { top: r.top, bottom: r.bottom, height: r.height };
          };
          const canvas = rect('canvas');
          const shown = rect('screen');
          const row = window.tavorinPage.readScreen().cursor.row;
          return {
            row,
            fieldTop: Math.max(shown.top, canvas.top + (row * canvas.height) / 25),
            fieldBottom: Math.min(shown.bottom, canvas.top + ((row + 1) * canvas.height) / 25),
            keys: rect('keys'),
          };
        });
      let shown = await place();
      for (let attempt = 0; attempt < 100 && shown.fieldBottom > visible + 0.5; ++attempt) {
        await new Promise((resolve) => setTimeout(resolve, 20));
        shown = await place();
      }
      const { row, fieldTop, fieldBottom, keys } = shown;
      assert.equal(row, 12, `${where}: the tone field is being edited`);
      assert.ok(
        fieldTop >= 0 && fieldBottom <= visible + 0.5 && fieldBottom - fieldTop >= 10,
        `${where}: the field's row at ${fieldTop}-${fieldBottom}, the visible part 0-${visible}`,
      );
      assert.ok(
        keys.top >= 0 && keys.bottom <= visible + 0.5 && keys.height > 0,
        `${where}: the buttons at ${keys.top}-${keys.bottom}, the visible part 0-${visible}`,
      );
      checkButtonSizes(await shownButtons(page), `${where}, keyboard up`);
    }
  },
  { before: halfViewport },
);

// Browser zoom at z on a 1366x768 screen: z device pixels to a CSS pixel, and a window of
// 1366/z x 768/z CSS pixels.
test('at 1366x768 the canvas fills the largest 4:3 area at 67 %, 100 % and 150 % zoom', async (page) => {
  for (const zoom of [0.67, 1, 1.5]) {
    await page.setViewport({
      width: Math.round(1366 / zoom),
      height: Math.round(768 / zoom),
      deviceScaleFactor: zoom,
    });
    await page.reload();
    await waitForText(page, 'Configuraçäo!');
    const filled = async () =>
      page.evaluate(() => {
        const area = document.getElementById('screen').getBoundingClientRect();
        const canvas = document.getElementById('canvas').getBoundingClientRect();
        const largest =
          Math.min(area.width, (area.height * 4) / 3) * Math.min(area.height, (area.width * 3) / 4);
        return (canvas.width * canvas.height) / largest;
      });
    let share = await filled();
    for (let attempt = 0; attempt < 50 && share < 0.9; ++attempt) {
      await new Promise((resolve) => setTimeout(resolve, 20));
      share = await filled();
    }
    assert.ok(
      share >= 0.9 && share <= 1.001,
      `at ${zoom * 100} % the canvas fills ${(share * 100).toFixed(1)} %`,
    );
  }
});

// The wake lock as the page asks for it: held while lesson 1's training sounds, let go when
// the program waits for the student again.
function recordWakeLock() {
  window.wakeLog = [];
  Object.defineProperty(navigator, 'wakeLock', {
    value: {
      request: async (type) => {
        const lock = new EventTarget();
        lock.released = false;
        lock.release = async () => {
          lock.released = true;
          window.wakeLog.push('release');
        };
        window.wakeLog.push(`request ${type}`);
        return lock;
      },
    },
  });
}

test(
  'the screen is kept awake while a training sounds, and let sleep at rest',
  async (page) => {
    await startToMainMenu(page);
    assert.deepEqual(await page.evaluate(() => window.wakeLog), [], 'nothing held in the menus');
    await openLessonTwo(page);
    await trainLessonTwo(page);
    await page.waitForFunction(() => window.wakeLog.length === 1, { timeout: 5000, polling: 20 });
    assert.deepEqual(await page.evaluate(() => window.wakeLog), ['request screen']);
    await page.keyboard.press('Escape');
    await waitForText(page, 'Deseja realmente terminar o TREINAMENTO?');
    await page.keyboard.type('s');
    await page.waitForFunction(() => window.wakeLog.length === 2, { timeout: 10000, polling: 20 });
    assert.deepEqual(await page.evaluate(() => window.wakeLog), ['request screen', 'release']);
  },
  { before: recordWakeLock },
);

test(
  'a loading line shows until the program paints',
  async (page) => {
    await waitForText(page, 'Configuraçäo!');
    assert.equal(await page.evaluate(() => window.loadingSeen), 'Carregando o Tavorin…');
    assert.equal(await page.$('#loading'), null, 'gone once the program painted');
  },
  {
    // Seen before the program loads: the line is there, in the page's own text.
    before: () => {
      document.addEventListener('DOMContentLoaded', () => {
        window.loadingSeen = document.getElementById('loading').textContent;
      });
    },
  },
);

// A copy of the built site in a folder of its own, changed by `change(folder)`, served on a
// port of its own with `cacheControl` and opened in a new tab of the test's browser.
async function openCopy(page, change, { cacheControl = 'no-store' } = {}) {
  const folder = fs.mkdtempSync(path.join(kScratch, 'site-'));
  fs.cpSync(kSite, folder, { recursive: true });
  change(folder);
  const server = await serve(folder, { cacheControl });
  const copy = await openSite(page.browser(), server.url);
  return { folder, server, copy };
}

async function closeCopy({ server, copy }) {
  await copy.close();
  server.close();
}

// The service worker's cache names the site's digest (make web writes it into sw.js).
function siteCacheName(folder) {
  return fs.readFileSync(path.join(folder, 'sw.js'), 'utf8').match(/'(tavorin-[0-9a-f]+)'/)[1];
}

// Once the page's service worker is in charge, the site starts again without a network.
async function reloadOffline(page, check) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) =>
        navigator.serviceWorker.addEventListener('controllerchange', resolve),
      );
    }
  });
  await page.setOfflineMode(true);
  try {
    await page.reload();
    await waitForText(page, 'Configuraçäo!');
    await check();
  } finally {
    await page.setOfflineMode(false);
  }
}

test('an update of the site replaces the offline copy with the new files, though the host lets browsers keep the old ones', async (page) => {
  const site = await openCopy(page, () => {}, { cacheControl: 'max-age=86400' });
  try {
    const { folder, copy } = site;
    await waitForText(copy, 'Configuraçäo!');
    await copy.evaluate(async () => {
      await navigator.serviceWorker.ready;
    });
    // The new site: a changed start.js, and so a new digest in the worker.
    const oldCache = siteCacheName(folder);
    const newCache = `${oldCache.slice(0, -4)}${oldCache.endsWith('beef') ? 'f00d' : 'beef'}`;
    fs.appendFileSync(path.join(folder, 'start.js'), '\nwindow.tavorinSiteEdition = 2;\n');
    const worker = path.join(folder, 'sw.js');
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(oldCache, newCache));
    const names = await copy.evaluate(async (name) => {
      const registration = await navigator.serviceWorker.getRegistration();
      await registration.update();
      for (let waited = 0; waited < 10000; waited += 20) {
        const names = await caches.keys();
        if (names.length === 1 && names[0] === name) {
          break;
        }
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
      return caches.keys();
    }, newCache);
    assert.deepEqual(names, [newCache], 'the new worker took over, the old cache went');
    const cached = await copy.evaluate(async (name) => {
      const response = await (await caches.open(name)).match('start.js');
      return response.text();
    }, newCache);
    assert.match(cached, /tavorinSiteEdition = 2/, 'the new cache holds the new start.js');
    await reloadOffline(copy, async () => {
      assert.equal(
        await copy.evaluate(() => window.tavorinSiteEdition),
        2,
        'offline, the new site starts',
      );
    });
    assert.deepEqual(copy.errors, [], 'no errors on the page');
  } finally {
    await closeCopy(site);
  }
});

test('without the splash picture the site still keeps an offline copy, and starts from it without one', async (page) => {
  const site = await openCopy(page, (folder) => fs.rmSync(path.join(folder, 'TAVORIN.DRV')));
  try {
    const { copy } = site;
    await waitForText(copy, 'Configuraçäo!');
    await copy.waitForFunction(
      async () => (await navigator.serviceWorker.getRegistration())?.active,
      { timeout: 10000, polling: 50 },
    );
    await reloadOffline(copy, async () => {
      await copy.keyboard.press('Enter');
      await waitForText(copy, 'Qual velocidade desejada');
    });
    // The picture's absence shows as the server's (or the network's) refusal of that one file.
    assert.deepEqual(
      copy.errors.filter((error) => !/Failed to load resource/.test(error)),
      [],
    );
  } finally {
    await closeCopy(site);
  }
});

test('a missing or broken program file says in Portuguese that Tavorin did not load', async (page) => {
  const kBroken = [
    ['missing', (folder) => fs.rmSync(path.join(folder, 'tavorin.wasm'))],
    [
      'not WebAssembly',
      (folder) => fs.writeFileSync(path.join(folder, 'tavorin.wasm'), '<html>not found</html>'),
    ],
    [
      'cut short',
      (folder) => {
        const file = path.join(folder, 'tavorin.wasm');
        fs.writeFileSync(file, fs.readFileSync(file).subarray(0, 4096));
      },
    ],
  ];
  for (const [name, change] of kBroken) {
    const site = await openCopy(page, change);
    try {
      const { copy } = site;
      await copy.waitForFunction(
        () => document.getElementById('message').classList.contains('shown'),
        { timeout: 10000, polling: 20 },
      );
      const shown = await copy.evaluate(() => document.getElementById('message').textContent);
      assert.equal(shown, 'O Tavorin não carregou. Recarregue a página.', name);
      assert.ok(
        copy.errors.some((error) => /tavorin\.wasm/.test(error)),
        `${name}: the console says what went wrong\n${copy.errors.join('\n')}`,
      );
    } finally {
      await closeCopy(site);
    }
  }
});

test('the page allows scripts only from its own site', async (page) => {
  await waitForText(page, 'Configuraçäo!');
  const ran = await page.evaluate(async () => {
    window.injected = [];
    const inline = document.createElement('script');
    inline.textContent = 'window.injected.push("inline")';
    document.body.appendChild(inline);
    const handler = document.createElement('img');
    handler.setAttribute('onerror', 'window.injected.push("handler")');
    handler.src = 'data:,'; // refused as well: it fails, and its handler would run
    document.body.appendChild(handler);
    const foreign = document.createElement('script');
    foreign.src = 'http://localhost:9/injected.js';
    const refused = new Promise((resolve) => {
      document.addEventListener('securitypolicyviolation', resolve, { once: true });
      setTimeout(resolve, 2000);
    });
    document.body.appendChild(foreign);
    await refused;
    await new Promise((resolve) => setTimeout(resolve, 100));
    return window.injected;
  });
  assert.deepEqual(ran, [], 'no injected script ran');
  // The browser reports each refusal on the console; those are the only errors.
  const refusals = page.errors.filter((error) => /Content Security Policy/.test(error));
  assert.ok(refusals.length > 0, 'the policy refused them');
  page.errors.splice(
    0,
    page.errors.length,
    ...page.errors.filter((error) => !refusals.includes(error)),
  );
});

// The page's progress store starts empty for these tests: the tests before them share the
// browser's profile, and their exercises are recorded too.
function emptyProgressOnce() {
  if (!sessionStorage.getItem('tavorin-test-progress-emptied')) {
    sessionStorage.setItem('tavorin-test-progress-emptied', '1');
    indexedDB.deleteDatabase('tavorin-progresso');
  }
}

async function recordedAnswers(page) {
  return page.evaluate(async () => (await window.Module.progress.all()).length);
}

// F2 from the main menu: the progress screen's rows, and the menu back after a key.
async function progressScreen(page) {
  await page.keyboard.press('F2');
  await waitForText(page, 'Progresso  (qualquer tecla volta)');
  const rows = await screenRows(page);
  await page.keyboard.press('x');
  await waitForText(page, 'Letras:  A E I O U T M');
  return rows;
}

test(
  'an exercise is recorded, kept over a reload and shown on F2; exported and imported on a fresh profile it shows the same',
  async (page) => {
    const from = await startLessonOneExercise(page);
    const first = await nextCharacter(page, from);
    await page.keyboard.type(kLessonOneMorse[first.pattern]);
    const second = await nextCharacter(page, first.end);
    await page.keyboard.type('x');
    await nextCharacter(page, second.end);
    await page.keyboard.press('Escape');
    await waitForText(page, 'Deseja realmente terminar o Exercicio Nº 01?');
    await page.keyboard.type('s');
    await waitForText(page, 'Letras Certas....: 50%');
    await page.waitForFunction(async () => (await window.Module.progress.all()).length === 2, {
      timeout: 5000,
      polling: 50,
    });

    await page.reload();
    await startToMainMenu(page);
    const shown = await progressScreen(page);
    assert.match(shown[3], /  1ª       1     50%     50%  \d\d\/\d\d/);
    // (The harness reads the arrow's byte, 0x1A, from the control range as it is.)
    assert.match(shown[22], /Confusões:  [aeioutm] [\s\S] x 1×/);
    const csv = await page.evaluate(() => window.Module.progress.csv());
    const lines = csv.split('\r\n');
    assert.equal(
      lines[0],
      'quando,exercicio,questao,caractere,tecla,resultado,reacao_ms,velocidade,tonalidade',
    );
    assert.match(
      lines[1],
      new RegExp(
        `^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d,1,1,${kLessonOneMorse[first.pattern]},${kLessonOneMorse[first.pattern]},certo,-?\\d+,8,1500$`,
      ),
    );
    assert.match(lines[2], /,1,2,[aeioutm],x,errado,-?\d+,8,1500$/);
    assert.equal(lines[3], '');
    assert.equal(
      await page.$eval('#export-progress', (button) => button.textContent),
      'Exportar progresso',
    );

    const file = path.join(kScratch, 'tavorin-progresso.csv');
    fs.writeFileSync(file, csv);
    const fresh = await launch();
    try {
      const other = await openSite(fresh, page.url());
      await waitForText(other, 'Configuraçäo!');
      await other.waitForFunction(() => window.Module.progress.available());
      assert.equal(await recordedAnswers(other), 0);
      const input = await other.$('#import-progress');
      const reloaded = other.waitForNavigation();
      await input.uploadFile(file);
      await reloaded;
      await other.waitForFunction(
        () => window.Module !== undefined && window.Module.progress.available(),
      );
      await startToMainMenu(other);
      assert.deepEqual(await progressScreen(other), shown);
      // Imported again, nothing is added twice.
      assert.equal(await other.evaluate((text) => window.Module.progress.importCsv(text), csv), 0);
      assert.equal(await recordedAnswers(other), 2);
      await other.close();
    } finally {
      await fresh.close();
    }
  },
  { before: emptyProgressOnce },
);
test(
  'a tab left in the middle of an exercise keeps the answers given, shown at the next start',
  async (page) => {
    const from = await startLessonOneExercise(page);
    const first = await nextCharacter(page, from);
    await page.keyboard.type(kLessonOneMorse[first.pattern]);
    await waitForText(page, '█'); // its feedback word: the answer is given
    await page.reload(); // the page goes as a closed tab does, in the pause
    await startToMainMenu(page);
    const shown = await progressScreen(page);
    assert.match(shown[3], /  1ª       1    100%    100%  \d\d\/\d\d/);
    assert.equal(await recordedAnswers(page), 1);
  },
  { before: emptyProgressOnce },
);

test("the touch row's Progresso opens the progress screen, and a tap gives the menu back", async (page) => {
  await touchPage(page, kTouchSizes[0]);
  await page.keyboard.type('1500');
  await waitForPicture(page, true);
  await page.keyboard.press('Enter');
  await waitForText(page, 'Qual velocidade desejada');
  await page.keyboard.type('08');
  await waitForText(page, 'Letras:  A E I O U T M');
  const menu = await screenRows(page);
  await tapButton(page, '#keys button[data-key="F2"]');
  await waitForText(page, 'Progresso');
  await tapCell(page, 12, 40);
  await waitForText(page, 'Letras:  A E I O U T M');
  assert.deepEqual(await screenRows(page), menu);
});

// `node run_tests.mjs <words>...` runs only the tests whose names hold one of the words;
// `node run_tests.mjs --list` lists the names.
function chosenTests() {
  const wanted = process.argv.slice(2);
  if (wanted.length === 0) {
    return tests;
  }
  if (wanted.length === 1 && wanted[0] === '--list') {
    console.log(tests.map(({ name }) => name).join('\n'));
    fs.rmSync(kScratch, { recursive: true, force: true });
    process.exit(0);
  }
  const chosen = tests.filter(({ name }) => wanted.some((part) => name.includes(part)));
  if (chosen.length === 0) {
    console.log(`No browser test's name holds ${wanted.map((part) => `"${part}"`).join(' or ')}.`);
    console.log(`The tests:\n${tests.map(({ name }) => `  ${name}`).join('\n')}`);
    fs.rmSync(kScratch, { recursive: true, force: true });
    process.exit(1);
  }
  return chosen;
}

async function main() {
  const chosen = chosenTests();
  const server = await serve();
  const browsers = new Map();
  let failed = 0;
  try {
    for (const { name, body, options } of chosen) {
      const autoplay = options.autoplay || 'no-user-gesture-required';
      if (!browsers.has(autoplay)) {
        browsers.set(autoplay, await launch({ autoplay }));
      }
      const page = await openSite(browsers.get(autoplay), server.url, {
        width: kWidth,
        height: kHeight,
        before: options.before || null,
      });
      const started = Date.now();
      try {
        await body(page);
        assert.deepEqual(page.errors, [], 'no errors on the page');
        console.log(`ok    ${name} (${Date.now() - started} ms)`);
      } catch (error) {
        failed += 1;
        console.log(`FAIL  ${name}\n${error.stack || error}`);
      } finally {
        await page.close();
      }
    }
  } finally {
    for (const browser of browsers.values()) {
      await browser.close();
    }
    server.close();
    fs.rmSync(kScratch, { recursive: true, force: true });
  }
  console.log(
    failed === 0
      ? `All ${chosen.length} browser tests passed`
      : `${failed} of ${chosen.length} browser tests failed`,
  );
  process.exit(failed === 0 ? 0 : 1);
}

await main();
