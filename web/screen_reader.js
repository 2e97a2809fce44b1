// The page for students who cannot see the canvas, or see it poorly: the screen as lines of
// text in a visually hidden region, what each screen says announced in a polite live region,
// Portuguese names on the page's controls, and the high-contrast choice. The program gives the
// text (src/backends/web/web_screen_text.cpp) through TavorinPage.describe; nothing here waits
// or delays the program: a new text is put in the page and the call returns.
'use strict';

// Names for the touch row's keys that show only a symbol or an English word.
const kKeyNames = {
  Escape: 'Esc, sair',
  F1: 'F1, imagem de abertura',
  Enter: 'Enter, escolher',
  Backspace: 'Apagar',
  ArrowLeft: 'Esquerda',
  ArrowUp: 'Acima',
  ArrowDown: 'Abaixo',
  ArrowRight: 'Direita',
};

const kContrastKey = 'tavorin.altoContraste';

class ScreenReaderText {
  constructor(page) {
    this.page = page;
    this.rows = document.getElementById('screen-text');
    this.live = document.getElementById('announce');
    this.contrast = document.getElementById('contrast');
    this.lines = [];
    this.said = 0;
    this.repeat = false;
    // What was announced, for the page's tests: { said, text }.
    this.log = [];
    // Time spent here, for the page's benchmark.
    this.workMs = 0;
    this.nameControls();
    this.setUpContrast();
  }

  nameControls() {
    for (const button of document.querySelectorAll('#keys button')) {
      if (!button.hasAttribute('aria-label') && kKeyNames[button.dataset.key]) {
        button.setAttribute('aria-label', kKeyNames[button.dataset.key]);
      }
    }
  }

  // --- Called by the program, through TavorinPage.describe ---------------------------------

  // `rows`: the screen's rows separated by line feeds (none while a picture shows); `said`
  // counts the announcements, `announcement` is the last one.
  // The region's first line says what the screen means now (in browse mode the rows alone do
  // not tell which item is lit); while a picture shows it is all there is.
  describe(rows, line, said, announcement) {
    const started = performance.now();
    this.showRows(rows === '' ? [announcement] : [line, ...rows.split('\n').slice(0, 25)]);
    if (said !== this.said) {
      this.said = said;
      this.announce(announcement);
    }
    this.workMs += performance.now() - started;
  }

  showRows(lines) {
    if (this.rows === null) {
      return;
    }
    while (this.rows.children.length < lines.length) {
      this.rows.appendChild(document.createElement('div'));
    }
    while (this.rows.children.length > lines.length) {
      this.rows.lastChild.remove();
    }
    // Only the rows that changed are touched: a moved bar is two or three of them.
    for (let i = 0; i < lines.length; ++i) {
      if (this.lines[i] !== lines[i]) {
        this.rows.children[i].textContent = lines[i];
      }
    }
    this.lines = lines;
  }

  // The same words twice in a row ("Certo", "Certo") must be read twice: the text alternates
  // with a trailing no-break space, so that the region changes every time.
  announce(text) {
    if (this.log.length >= 1000) {
      this.log.splice(0, 500);
    }
    this.log.push({ said: this.said, text });
    if (this.live === null || text === '') {
      return;
    }
    this.repeat = !this.repeat;
    this.live.textContent = this.repeat ? text : `${text}\u00a0`;
  }

  // --- High contrast -------------------------------------------------------------------------

  setUpContrast() {
    let remembered = false;
    try {
      remembered = window.localStorage.getItem(kContrastKey) === '1';
    } catch (error) {
      remembered = false; // storage refused (a private window): the choice lasts this visit
    }
    if (this.contrast !== null) {
      this.contrast.addEventListener('click', () => this.setContrast(!this.contrastOn, true));
      // Keeps the focus in the page's input, as the touch row's keys do.
      this.contrast.addEventListener('pointerdown', (event) => event.preventDefault());
    }
    // From the keyboard alone: Tab belongs to the program, so the control has a key of its own.
    window.addEventListener(
      'keydown',
      (event) => {
        if (
          event.altKey &&
          event.shiftKey &&
          !event.ctrlKey &&
          (event.key === 'C' || event.key === 'c' || event.code === 'KeyC')
        ) {
          event.preventDefault();
          event.stopImmediatePropagation();
          this.setContrast(!this.contrastOn, true);
        }
      },
      true,
    );
    this.setContrast(remembered, false);
  }

  setContrast(on, chosen) {
    this.contrastOn = on;
    document.documentElement.classList.toggle('alto-contraste', on);
    if (this.contrast !== null) {
      this.contrast.setAttribute('aria-pressed', on ? 'true' : 'false');
    }
    if (!on && !chosen) {
      return; // the program starts in its own colours
    }
    this.page.push(on ? 'H1' : 'H0');
    this.page.push('R');
    if (chosen) {
      try {
        window.localStorage.setItem(kContrastKey, on ? '1' : '0');
      } catch (error) {
        // Not remembered; it still holds for this visit.
      }
      if (this.live !== null) {
        this.live.textContent = on ? 'Alto contraste ligado' : 'Alto contraste desligado';
      }
    }
  }
}

window.ScreenReaderText = ScreenReaderText;
