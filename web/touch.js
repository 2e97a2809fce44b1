// The page on phones, tablets and at any zoom: taps on the canvas, the answer pad, the screen
// above a phone's keyboard, the screen kept awake while Tavorin sounds, and the line shown
// while the program loads.
//
// Taps go to the program as "P<x>,<y>,<width>,<height>" events (the point on the canvas and the
// canvas's size); the program's console finds what is drawn there (a menu's prompt, "Sim" or
// "Näo", the splash picture, a field) and turns the tap into the keys it stands for. The program
// tells the page in return what it takes (Module.page.hint): the keys of an exercise's pool,
// which the touch row offers as one button each, and the field being edited, for which a
// phone's keyboard is wanted.
'use strict';

// Below this height in CSS pixels (12 to a row) the screen is hard to read: with a phone's
// keyboard up, a field being edited is then shown at this height with the rows around it.
const kReadableHeight = 300;

class TavorinTouch {
  constructor(page, { body, screen, canvas, input, keys, loading }) {
    this.page = page;
    this.body = body;
    this.screen = screen;
    this.canvas = canvas;
    this.input = input;
    this.keys = keys;
    this.loading = loading;
    this.field = null;
    this.answerKeys = '';
    this.pressed = null; // the pointer that went down on the canvas
    this.wakeLock = null;
    this.wantAwake = false;
    this.keyboardUp = false;
    page.areaSize = () => this.areaSize();
    page.hint = (answerKeys, field) => this.hint(answerKeys, field);
    page.onFirstPaint = () => this.loaded();
    page.audio.onSounding = (sounding) => this.keepAwake(sounding);
    this.listen();
    this.layout();
  }

  // --- Taps ------------------------------------------------------------------------------------

  listen() {
    // Kept from the compatibility mousedown, which would take the focus from the input and with
    // it a phone's keyboard.
    this.canvas.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      this.pressed = event.pointerId;
    });
    this.canvas.addEventListener('pointerup', (event) => {
      event.preventDefault();
      if (this.pressed !== event.pointerId) {
        return;
      }
      this.pressed = null;
      this.tap(event.clientX, event.clientY);
    });
    this.canvas.addEventListener('pointercancel', () => {
      this.pressed = null;
    });
    // Browsers grant a touch's activation at its end: sound and the keyboard start there too.
    for (const name of ['pointerup', 'touchend']) {
      document.addEventListener(name, () => {
        this.page.audio.start();
        if (document.activeElement !== this.input) {
          this.input.focus();
        }
      });
    }
    window.addEventListener('resize', () => this.layout());
    if (window.visualViewport) {
      window.visualViewport.addEventListener('resize', () => this.layout());
      window.visualViewport.addEventListener('scroll', () => this.layout());
    }
    document.addEventListener('visibilitychange', () => {
      // A lock is let go while the page is hidden; it comes back with the page if still wanted.
      if (document.visibilityState === 'visible' && this.wantAwake) {
        this.keepAwake(true);
      }
    });
  }

  tap(clientX, clientY) {
    const rect = this.canvas.getBoundingClientRect();
    // In hundredths of a CSS pixel, so the program's whole numbers lose nothing of a fine screen.
    const x = Math.floor((clientX - rect.left) * 100);
    const y = Math.floor((clientY - rect.top) * 100);
    const width = Math.floor(rect.width * 100);
    const height = Math.floor(rect.height * 100);
    if (x < 0 || y < 0 || x >= width || y >= height) {
      return;
    }
    this.page.push(`P${x},${y},${width},${height}`);
    const field = this.field;
    if (field !== null) {
      const row = Math.floor((y * 25) / height);
      const column = Math.floor((x * 80) / width);
      if (row === field.row && column >= field.column && column < field.column + field.width) {
        // Focused again within the tap, so that a phone shows its keyboard even where the
        // student had put it away.
        this.input.blur();
        this.input.focus();
      }
    }
  }

  // --- What the program takes --------------------------------------------------------------------

  hint(answerKeys, field) {
    this.field = field;
    // A phone's keyboard only where text is typed: menus take taps, exercises the pad.
    this.input.inputMode = field !== null ? 'text' : 'none';
    if (answerKeys !== this.answerKeys) {
      this.answerKeys = answerKeys;
      this.showPad(answerKeys);
    } else if (this.keyboardUp) {
      this.layout(); // the field's rows, or all of the screen again
    }
  }

  // One button for each key of the pool, in the pool's order, beside Esc; the row's other
  // buttons come back when the exercise stops asking.
  showPad(answerKeys) {
    for (const old of this.keys.querySelectorAll('button.pad')) {
      old.remove();
    }
    const answering = answerKeys.length > 0;
    this.keys.classList.toggle('answering', answering);
    for (const character of answerKeys) {
      const button = document.createElement('button');
      button.className = 'pad';
      button.textContent = character;
      button.dataset.text = character;
      button.setAttribute('aria-label', `Resposta ${character}`);
      button.addEventListener('pointerdown', (event) => {
        event.preventDefault();
        this.page.audio.start();
        this.page.pushText(character);
      });
      this.keys.appendChild(button);
    }
    this.layout();
  }

  // --- Where the screen goes ---------------------------------------------------------------------

  // The page takes the visible part of the window (all of it, or what a phone's keyboard leaves
  // of it): the row of buttons at its foot, the canvas in the rest, so that with a keyboard up
  // the whole screen, and with it the field being edited, stays in view above it.
  layout() {
    const viewport = window.visualViewport;
    const height = viewport ? viewport.height : window.innerHeight;
    const top = viewport ? viewport.offsetTop : 0;
    const left = viewport ? viewport.offsetLeft : 0;
    const full = height >= window.innerHeight - 1 && top === 0 && left === 0;
    this.body.style.height = full ? '' : `${height}px`;
    this.body.style.transform = full ? '' : `translate(${left}px, ${top}px)`;
    this.keyboardUp = !full;
    this.placeCanvas();
    this.page.push('R');
  }

  // The whole screen fits the area, unless that would be too small to read while a field is
  // edited above a phone's keyboard: then the screen as tall as can still be read (and no wider
  // than the page), and only its rows around the field's in view.
  zoomedHeight() {
    const width = this.screen.clientWidth;
    const height = this.screen.clientHeight;
    if (
      !this.keyboardUp ||
      this.field === null ||
      Math.min(height, (width * 3) / 4) >= kReadableHeight
    ) {
      return null;
    }
    return Math.min((width * 3) / 4, kReadableHeight);
  }

  areaSize() {
    const zoomed = this.zoomedHeight();
    return zoomed === null
      ? [this.screen.clientWidth, this.screen.clientHeight]
      : [(zoomed * 4) / 3, zoomed];
  }

  placeCanvas() {
    const zoomed = this.zoomedHeight();
    const style = this.canvas.style;
    if (zoomed === null) {
      style.position = '';
      style.top = '';
      style.left = '';
      style.transform = '';
      return;
    }
    const height = this.screen.clientHeight;
    const row = this.field.row;
    const top = Math.min(0, Math.max(height - zoomed, height / 2 - ((row + 0.5) * zoomed) / 25));
    style.position = 'absolute';
    style.top = `${top}px`;
    style.left = '50%';
    style.transform = 'translateX(-50%)';
  }

  // --- Awake while it sounds ---------------------------------------------------------------------

  keepAwake(sounding) {
    this.wantAwake = sounding;
    if (!sounding) {
      const lock = this.wakeLock;
      this.wakeLock = null;
      if (lock !== null && typeof lock.then !== 'function') {
        lock.release().catch(() => {});
      }
      return;
    }
    if (
      this.wakeLock !== null ||
      !('wakeLock' in navigator) ||
      document.visibilityState !== 'visible'
    ) {
      return;
    }
    // While the request runs, the promise stands for the lock.
    const request = navigator.wakeLock.request('screen');
    this.wakeLock = request;
    request.then(
      (lock) => {
        if (this.wakeLock !== request) {
          lock.release().catch(() => {}); // let go of before it came
          return;
        }
        this.wakeLock = lock;
        lock.addEventListener('release', () => {
          if (this.wakeLock === lock) {
            this.wakeLock = null;
          }
        });
      },
      () => {
        if (this.wakeLock === request) {
          this.wakeLock = null;
        }
      },
    );
  }

  // --- Loading -----------------------------------------------------------------------------------

  loaded() {
    if (this.loading !== null) {
      this.loading.remove();
      this.loading = null;
    }
  }
}

window.TavorinTouch = TavorinTouch;
