// Starts Tavorin on the page: the backend's page object, the splash picture fetched into the
// program's files, then the program itself. Also makes the site work offline.
'use strict';

(() => {
  const canvas = document.getElementById('canvas');
  const input = document.getElementById('input');
  const message = document.getElementById('message');
  const page = new TavorinPage(document.getElementById('screen'), canvas, input);
  window.tavorinPage = page;
  window.tavorinTouch = new TavorinTouch(page, {
    body: document.body,
    screen: document.getElementById('screen'),
    canvas,
    input,
    keys: document.getElementById('keys'),
    loading: document.getElementById('loading'),
  });
  window.tavorinLoadStart = performance.now();

  const show = (text) => {
    message.textContent = text;
    message.classList.add('shown');
  };

  page.onEnd = () => {
    show('O Tavorin terminou. Uma tecla ou um toque começa de novo.');
    const again = () => window.location.reload();
    document.addEventListener('keydown', again, { once: true });
    document.addEventListener('pointerdown', again, { once: true });
  };

  // The row of keys a phone's keyboard lacks. Pressed without taking the focus, so the phone's
  // keyboard stays up.
  for (const button of document.querySelectorAll('#keys button')) {
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      page.audio.start();
      page.pushKey(button.dataset.key);
    });
  }

  input.focus();
  document.addEventListener('pointerdown', () => input.focus());

  const splash = fetch('TAVORIN.DRV')
    .then((response) => (response.ok ? response.arrayBuffer() : null))
    .catch(() => null);

  const progress = new PageProgress();
  const progressOpened = progress.open();
  wireProgressControls(progress, show);

  // Until the program has started, an abort means its files did not load (a missing or broken
  // tavorin.wasm): the student is told in words, the developer on the console.
  let running = false;
  window.Module = {
    page,
    progress,
    noInitialRun: true,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized: () => {
      running = true;
      Promise.all([splash, progressOpened]).then(([bytes]) => {
        if (bytes !== null) {
          window.Module.FS.writeFile('/TAVORIN.DRV', new Uint8Array(bytes));
        }
        window.Module.callMain([]);
      });
    },
    onAbort: (what) => {
      if (running) {
        console.error('Tavorin stopped:', what);
        show('O Tavorin parou com um erro. Recarregue a página.');
      } else {
        console.error('Tavorin did not load (tavorin.wasm):', what);
        show('O Tavorin não carregou. Recarregue a página.');
      }
    },
  };
  const program = document.createElement('script');
  program.src = 'tavorin.js';
  program.onerror = () => show('O Tavorin não carregou. Recarregue a página.');
  document.body.appendChild(program);

  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }
})();
