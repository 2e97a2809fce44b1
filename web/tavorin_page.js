// The page's side of Tavorin's web backend (src/backends/web/): the canvas the program paints,
// the keys it reads, the waits it hands back to the browser and the AudioContext it plays on.
// The program calls these through Module.page; nothing here draws or times on its own, so the
// page does no work while the program waits for a key on a still screen.
'use strict';

// The AudioContext's clock is the clock of the sound: tones arrive as buffers of exact frames
// with the frame to start on. `log` keeps what was scheduled, for the page's tests.
// While the program waits for the student the context rests (suspended: no rendering, no stream
// to the sound server); the program's next tone wakes it. `ran` says that the browser has let it
// run once, so that waking needs no gesture of its own.
class PageAudio {
  constructor() {
    this.context = null;
    try {
      const Context = window.AudioContext || window.webkitAudioContext;
      this.context = Context ? new Context({ latencyHint: 'interactive' }) : null;
    } catch (error) {
      this.context = null;
    }
    this.log = [];
    this.ran = false;
    this.resting = false;
    this.onSounding = null; // told true for each tone or silence, false at each rest
    if (this.context !== null) {
      const noteRunning = () => {
        if (this.context.state === 'running') {
          this.ran = true;
        }
      };
      this.context.addEventListener('statechange', noteRunning);
      noteRunning();
    }
  }

  exists() {
    return this.context !== null;
  }

  // Browsers start a context only from a gesture: every key and tap asks until it has run. A
  // context started while the program rests is let rest again at once: the gesture has allowed
  // it, and the next tone wakes it.
  start() {
    const context = this.context;
    if (context === null || context.state === 'running' || (this.ran && this.resting)) {
      return;
    }
    context
      .resume()
      .then(() => {
        this.ran = true;
        if (this.resting) {
          return context.suspend();
        }
        return undefined;
      })
      .catch(() => {});
  }

  // Seconds from a frame's place on the context's clock to its sound at the speaker, as far as
  // the browser knows them.
  outputSeconds() {
    return (this.context.outputLatency || 0) + (this.context.baseLatency || 0);
  }

  // Lets the context rest until wake().
  async rest() {
    this.resting = true;
    if (this.onSounding !== null) {
      this.onSounding(false);
    }
    if (this.context !== null && this.context.state === 'running') {
      this.ran = true;
      await this.context.suspend().catch(() => {});
    }
  }

  // Brings a context that has run back from its rest: true once it runs again, false at once for
  // one that has not run, and false when it does not run within `timeoutMs` (the browser wants
  // a gesture again, or the device is gone).
  async wake(timeoutMs) {
    this.resting = false;
    const context = this.context;
    if (context === null || !this.ran || context.state === 'closed') {
      return false;
    }
    if (context.state === 'running') {
      return true;
    }
    let timer = null;
    const late = new Promise((resolve) => {
      timer = setTimeout(() => resolve(false), timeoutMs);
    });
    // A resume given up on may still come: should the program rest by then, so does the context.
    const resumed = context.resume().then(
      () => {
        if (this.resting) {
          context.suspend().catch(() => {});
          return false;
        }
        return context.state === 'running';
      },
      () => false,
    );
    const running = await Promise.race([resumed, late]);
    clearTimeout(timer);
    if (!running) {
      // Refused: tones stay silent, with no wait for another refusal, until a gesture (start())
      // or the late resume itself lets the context run.
      this.ran = false;
    }
    return running;
  }

  runningRate() {
    return this.context !== null && this.context.state === 'running' ? this.context.sampleRate : 0;
  }

  position() {
    return this.context.currentTime * this.context.sampleRate;
  }

  // The samples begin at `soundStart`, half an edge before the tone's first tick boundary `start`,
  // and run half an edge past its last, `end`.
  schedule(samples, soundStart, start, end, pitch, startTick, ticks) {
    const context = this.context;
    const buffer = context.createBuffer(1, samples.length, context.sampleRate);
    buffer.copyToChannel(samples, 0);
    const source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(context.destination);
    source.start(soundStart / context.sampleRate);
    this.note(start, end, pitch, startTick, ticks, true);
  }

  noteSilence(start, end, pitch, startTick, ticks) {
    this.note(start, end, pitch, startTick, ticks, false);
  }

  note(start, end, pitch, startTick, ticks, audible) {
    if (this.onSounding !== null) {
      this.onSounding(true);
    }
    if (this.log.length >= 100000) {
      this.log.splice(0, 50000);
    }
    this.log.push({
      pitch,
      startTick,
      ticks,
      start,
      end,
      audible,
      rate: this.context.sampleRate,
      scheduledAt: this.position(),
    });
  }
}

// What a key event gives the program: "K<name>" or "C<name>" (with Ctrl) for a key that has a
// name (KeyboardEvent.key longer than one character), "T<text>" for typed text; "R" asks for a
// repaint. The program's table of named keys (src/backends/web/web_keys.cpp) decides which
// names are keys, and tells the page which keys' browser actions it replaces.

class TavorinPage {
  constructor(screen, canvas, input) {
    this.screen = screen;
    this.canvas = canvas;
    this.input = input;
    this.context2d = canvas.getContext('2d', { alpha: false });
    this.audio = new PageAudio();
    this.events = [];
    this.waiter = null;
    this.cells = new Uint8Array(4000);
    this.cursor = { row: 0, column: 0, shape: 0 };
    this.showingPicture = false;
    this.paints = 0;
    this.firstPaintMs = null; // since the page began to load
    this.onFirstPaint = null;
    this.areaSize = null; // the canvas's area in CSS pixels, when not all of the screen element
    this.ended = false;
    this.onEnd = null;
    this.keptFromBrowser = new Set();
    this.listen();
    // The screen as text for screen readers, and high contrast (screen_reader.js).
    this.reader = window.ScreenReaderText ? new window.ScreenReaderText(this) : null;
  }

  // --- Called by the program ---------------------------------------------------------------

  wait(ms, untilKey) {
    return new Promise((resolve) => {
      const waiter = { resolve, untilKey, timer: null };
      if (untilKey && this.events.length > 0) {
        resolve();
        return;
      }
      if (ms >= 0) {
        waiter.timer = setTimeout(() => this.wake(waiter), ms);
      }
      this.waiter = waiter;
    });
  }

  // `names`, one a line: the keys whose browser action the program replaces.
  keepFromBrowser(names) {
    this.keptFromBrowser = new Set(names.split('\n').filter((name) => name !== ''));
  }

  takeEvent() {
    return this.events.length > 0 ? this.events.shift() : null;
  }

  // The largest area the canvas may take, in device pixels, and whether these are fine.
  frameArea() {
    const ratio = window.devicePixelRatio || 1;
    // In CSS pixels; web/touch.js may ask for more than the screen's element shows.
    const [width, height] =
      this.areaSize !== null
        ? this.areaSize()
        : [this.screen.clientWidth, this.screen.clientHeight];
    return [Math.floor(width * ratio), Math.floor(height * ratio), ratio >= 2 ? 1 : 0];
  }

  // The rectangle (x, y, w, h) of a frame of width x height pixels; a new size repaints all.
  paint(rgba, width, height, x, y, w, h) {
    const ratio = window.devicePixelRatio || 1;
    const cssWidth = `${width / ratio}px`;
    if (this.canvas.style.width !== cssWidth) {
      this.canvas.style.width = cssWidth;
      this.canvas.style.height = `${height / ratio}px`;
    }
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
      x = 0;
      y = 0;
      w = width;
      h = height;
    }
    const part = new ImageData(w, h);
    for (let row = 0; row < h; ++row) {
      const from = ((y + row) * width + x) * 4;
      part.data.set(rgba.subarray(from, from + w * 4), row * w * 4);
    }
    this.context2d.putImageData(part, x, y);
    this.paints += 1;
    if (this.firstPaintMs === null) {
      this.firstPaintMs = performance.now();
      if (this.onFirstPaint !== null) {
        this.onFirstPaint();
      }
    }
  }

  publish(cells, row, column, shape, showingPicture) {
    this.cells = cells;
    this.cursor = { row, column, shape };
    this.showingPicture = showingPicture;
  }

  describe(rows, line, said, announcement) {
    if (this.reader !== null) {
      this.reader.describe(rows, line, said, announcement);
    }
  }

  end() {
    this.ended = true;
    if (this.onEnd !== null) {
      this.onEnd();
    }
  }

  // --- Read-back for tests -----------------------------------------------------------------

  // The screen as the program last painted it: code page 850 bytes and attributes by cell.
  readScreen() {
    const chars = [];
    const attrs = [];
    for (let i = 0; i < 2000; ++i) {
      chars.push(this.cells[2 * i]);
      attrs.push(this.cells[2 * i + 1]);
    }
    return {
      chars,
      attrs,
      cursor: this.cursor,
      showingPicture: this.showingPicture,
      paints: this.paints,
      ended: this.ended,
    };
  }

  // --- Events --------------------------------------------------------------------------------

  push(event) {
    this.events.push(event);
    const waiter = this.waiter;
    if (waiter !== null && (waiter.untilKey || event === 'R')) {
      this.wake(waiter);
    }
  }

  wake(waiter) {
    if (this.waiter !== waiter) {
      return;
    }
    this.waiter = null;
    clearTimeout(waiter.timer);
    waiter.resolve();
  }

  // One event a character, so that no event outgrows the program's buffer for it.
  pushText(text) {
    for (const character of text || '') {
      this.push(`T${character}`);
    }
  }

  pushKey(name, ctrl = false) {
    this.push(`${ctrl ? 'C' : 'K'}${name}`);
  }

  listen() {
    document.addEventListener('keydown', (event) => this.keydown(event));
    // Text that comes without a key of its own: phone keyboards, dead keys, input methods.
    this.input.addEventListener('input', (event) => {
      if (event.isComposing) {
        return;
      }
      if (event.inputType === 'deleteContentBackward') {
        this.pushKey('Backspace');
      } else if (event.inputType === 'insertLineBreak') {
        this.pushKey('Enter');
      } else {
        this.pushText(event.data);
      }
      this.input.value = '';
    });
    this.input.addEventListener('compositionend', (event) => {
      this.pushText(event.data);
      this.input.value = '';
    });
    // Taps on the canvas: web/touch.js.
    window.addEventListener('resize', () => this.push('R'));
  }

  keydown(event) {
    if (this.ended) {
      return;
    }
    this.audio.start();
    if (
      event.isComposing ||
      event.key === 'Process' ||
      event.key === 'Dead' ||
      event.key === 'Unidentified'
    ) {
      return;
    }
    const ctrl = event.ctrlKey;
    if (ctrl && (event.key === 'c' || event.key === 'C') && !event.altKey) {
      event.preventDefault();
      this.pushKey(event.key, true);
      return;
    }
    if ([...event.key].length > 1) {
      if (this.keptFromBrowser.has(event.key)) {
        event.preventDefault();
      }
      if (!event.altKey && !event.metaKey) {
        this.pushKey(event.key, ctrl);
      }
      return;
    }
    // One printable character, typed without a shortcut key: taken here, so that it is not
    // also typed into the input field.
    const altGraph = event.getModifierState('AltGraph') || (ctrl && event.altKey);
    const shortcut = event.metaKey || (!altGraph && (ctrl || event.altKey));
    if ([...event.key].length === 1 && !shortcut) {
      event.preventDefault();
      this.pushText(event.key);
    }
  }
}

window.TavorinPage = TavorinPage;
