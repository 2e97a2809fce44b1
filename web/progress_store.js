// The page's side of Tavorin's progress store (src/backends/web/web_progress_store.cpp): every
// recorded exercise and its answers in the browser's IndexedDB, on this machine only; and the
// answers as CSV, exported and imported, so that a student can move between the page and the
// program (`tavorin --progresso=csv` writes the same file).
//
// Between the program and this file the records travel as lines of tab-separated fields:
//   answer:   quando_ms fuso_min exercicio questao caractere tecla resultado reacao_ms velocidade tonalidade
//   exercise: inicio_ms fim_ms fuso_min exercicio contadas certas erradas ignoradas veredicto interrompido
'use strict';

const kResults = ['certo', 'errado', 'ignorada'];
const kCsvHeader =
  'quando,exercicio,questao,caractere,tecla,resultado,reacao_ms,velocidade,tonalidade';
// Answers of an exercise under way, kept here when the tab closes before the exercise ends.
const kPendingKey = 'tavorin-progresso-pendente';

function answerFromFields(f) {
  return {
    quando: Number(f[0]),
    fuso: Number(f[1]),
    exercicio: Number(f[2]),
    questao: Number(f[3]),
    caractere: f[4],
    tecla: f[5],
    resultado: kResults[Number(f[6])] || 'ignorada',
    reacao_ms: f[7] === '' ? null : Number(f[7]),
    velocidade: Number(f[8]),
    tonalidade: Number(f[9]),
  };
}

function answerLine(a) {
  return [
    a.quando,
    a.fuso,
    a.exercicio,
    a.questao,
    a.caractere,
    a.tecla,
    kResults.indexOf(a.resultado),
    a.reacao_ms === null ? '' : a.reacao_ms,
    a.velocidade,
    a.tonalidade,
  ].join('\t');
}

function two(n) {
  return String(n).padStart(2, '0');
}

// "2026-12-25T21:05:03.120-03:00": the local time of the answer, with its offset then.
function isoTime(ms, offsetMinutes) {
  const local = new Date(ms + offsetMinutes * 60000);
  const sign = offsetMinutes < 0 ? '-' : '+';
  const offset = Math.abs(offsetMinutes);
  return (
    `${String(local.getUTCFullYear()).padStart(4, '0')}-${two(local.getUTCMonth() + 1)}-` +
    `${two(local.getUTCDate())}T${two(local.getUTCHours())}:${two(local.getUTCMinutes())}:` +
    `${two(local.getUTCSeconds())}.${String(local.getUTCMilliseconds()).padStart(3, '0')}` +
    `${sign}${two(Math.floor(offset / 60))}:${two(offset % 60)}`
  );
}

function parseIsoTime(text) {
  const m = /^(\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)(?:\.(\d+))?(Z|[+-]\d\d:\d\d)$/.exec(text);
  if (m === null) {
    return null;
  }
  const millis = Number((m[7] || '0').padEnd(3, '0').slice(0, 3));
  const local = Date.UTC(
    Number(m[1]),
    Number(m[2]) - 1,
    Number(m[3]),
    Number(m[4]),
    Number(m[5]),
    Number(m[6]),
    millis,
  );
  const offset =
    m[8] === 'Z'
      ? 0
      : (m[8][0] === '-' ? -1 : 1) * (Number(m[8].slice(1, 3)) * 60 + Number(m[8].slice(4, 6)));
  return { quando: local - offset * 60000, fuso: offset };
}

function csvField(text) {
  const value = String(text);
  return /[",\r\n]/.test(value) ? `"${value.replace(/"/g, '""')}"` : value;
}

// RFC 4180 records: fields split at commas outside quotes, records at CRLF or LF.
function csvRecords(text) {
  const records = [];
  let record = [];
  let field = '';
  let quoted = false;
  let any = false;
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') {
        field += '"';
        ++i;
      } else if (c === '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c === '"') {
      quoted = true;
      any = true;
    } else if (c === ',') {
      record.push(field);
      field = '';
      any = true;
    } else if (c === '\r' || c === '\n') {
      if (c === '\r' && text[i + 1] === '\n') {
        ++i;
      }
      if (any || field !== '') {
        record.push(field);
        records.push(record);
      }
      record = [];
      field = '';
      any = false;
    } else {
      field += c;
      any = true;
    }
  }
  if (quoted) {
    return null;
  }
  if (any || field !== '') {
    record.push(field);
    records.push(record);
  }
  return records;
}

class PageProgress {
  constructor() {
    this.db = null;
    this.answers = []; // as loaded before the program started, in the order recorded
    this.pending = []; // the exercise under way
    window.addEventListener('pagehide', () => this.keepPending());
  }

  // Opens the database and reads every answer; false where the browser keeps nothing.
  async open() {
    if (!window.indexedDB) {
      return false;
    }
    try {
      this.db = await new Promise((resolve, reject) => {
        const request = indexedDB.open('tavorin-progresso', 1);
        request.onupgradeneeded = () => {
          const db = request.result;
          const answers = db.createObjectStore('respostas', { keyPath: 'id', autoIncrement: true });
          answers.createIndex('chave', ['quando', 'exercicio', 'questao'], { unique: true });
          db.createObjectStore('exercicios', { keyPath: 'id', autoIncrement: true });
        };
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
        request.onblocked = () => reject(new Error('blocked'));
      });
      await this.savePending();
      this.answers = await this.all();
      return true;
    } catch (error) {
      this.db = null;
      return false;
    }
  }

  all() {
    return new Promise((resolve, reject) => {
      const request = this.db.transaction('respostas').objectStore('respostas').getAll();
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  // Adds answers not kept yet (the same moment, exercise and question), in one transaction,
  // with the exercise they belong to; resolves to how many were new.
  put(exercise, answers) {
    return new Promise((resolve, reject) => {
      const transaction = this.db.transaction(['respostas', 'exercicios'], 'readwrite');
      const store = transaction.objectStore('respostas');
      const key = store.index('chave');
      let added = 0;
      if (exercise !== null) {
        transaction.objectStore('exercicios').add(exercise);
      }
      const seen = new Set();
      for (const answer of answers) {
        const name = `${answer.quando},${answer.exercicio},${answer.questao}`;
        if (seen.has(name)) {
          continue;
        }
        seen.add(name);
        const found = key.getKey([answer.quando, answer.exercicio, answer.questao]);
        found.onsuccess = () => {
          if (found.result === undefined) {
            store.add(answer);
            added += 1;
          }
        };
      }
      transaction.oncomplete = () => resolve(added);
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error);
    });
  }

  // --- Called by the program -----------------------------------------------------------------

  available() {
    return this.db !== null;
  }

  loadedText() {
    return this.answers.map(answerLine).join('\n');
  }

  noteAnswer(line) {
    this.pending.push(answerFromFields(line.split('\t')));
  }

  // A whole exercise: its line, then one line per answer. Written behind the program's back.
  record(text) {
    const lines = text.split('\n');
    const f = lines[0].split('\t');
    const exercise = {
      inicio: Number(f[0]),
      fim: Number(f[1]),
      fuso: Number(f[2]),
      exercicio: Number(f[3]),
      contadas: Number(f[4]),
      certas_pct: Number(f[5]),
      erradas_pct: Number(f[6]),
      ignoradas_pct: Number(f[7]),
      veredicto: f[8],
      interrompido: f[9] === '1',
    };
    const answers = lines
      .slice(1)
      .filter((line) => line !== '')
      .map((line) => answerFromFields(line.split('\t')));
    this.pending = [];
    if (this.db !== null) {
      this.put(exercise, answers).catch((error) => console.warn(`progresso: ${error}`));
    }
  }

  // --- A closed tab --------------------------------------------------------------------------

  keepPending() {
    if (this.pending.length > 0) {
      try {
        localStorage.setItem(kPendingKey, JSON.stringify(this.pending));
      } catch (error) {
        // Nothing more can be done as the page goes.
      }
    }
  }

  async savePending() {
    let pending = null;
    try {
      pending = JSON.parse(localStorage.getItem(kPendingKey) || 'null');
    } catch (error) {
      pending = null;
    }
    if (Array.isArray(pending) && pending.length > 0) {
      const first = pending[0];
      const last = pending[pending.length - 1];
      await this.put(
        {
          inicio: first.quando,
          fim: last.quando,
          fuso: first.fuso,
          exercicio: first.exercicio,
          contadas: pending.length,
          certas_pct: 0,
          erradas_pct: 0,
          ignoradas_pct: 0,
          veredicto: '',
          interrompido: true,
        },
        pending,
      );
    }
    try {
      localStorage.removeItem(kPendingKey);
    } catch (error) {
      // Kept for the next start.
    }
  }

  // --- Export and import ---------------------------------------------------------------------

  async csv() {
    const answers = this.db !== null ? await this.all() : [];
    const rows = [kCsvHeader];
    for (const a of answers) {
      rows.push(
        [
          isoTime(a.quando, a.fuso),
          a.exercicio,
          a.questao,
          csvField(a.caractere),
          csvField(a.tecla),
          a.resultado,
          a.reacao_ms === null ? '' : a.reacao_ms,
          a.velocidade,
          a.tonalidade,
        ].join(','),
      );
    }
    return `${rows.join('\r\n')}\r\n`;
  }

  // Merges the answers of a CSV file; resolves to how many were new, or rejects a file that is
  // not such a CSV.
  async importCsv(text) {
    const records = csvRecords(text.replace(/^\uFEFF/, ''));
    if (records === null || records.length === 0 || records[0].join(',') !== kCsvHeader) {
      throw new Error('não é um arquivo de progresso do Tavorin');
    }
    const answers = [];
    for (const f of records.slice(1)) {
      const when = f.length === 9 ? parseIsoTime(f[0]) : null;
      const numbers = [f[1], f[2], f[7], f[8]].map(Number);
      if (
        when === null ||
        numbers.some((n) => !Number.isInteger(n)) ||
        !kResults.includes(f[5]) ||
        (f[6] !== '' && !Number.isInteger(Number(f[6]))) ||
        /[\t\n]/.test(f[3] + f[4])
      ) {
        throw new Error(`linha ${answers.length + 2} não se lê`);
      }
      answers.push({
        quando: when.quando,
        fuso: when.fuso,
        exercicio: numbers[0],
        questao: numbers[1],
        caractere: f[3],
        tecla: f[4],
        resultado: f[5],
        reacao_ms: f[6] === '' ? null : Number(f[6]),
        velocidade: numbers[2],
        tonalidade: numbers[3],
      });
    }
    if (this.db === null) {
      throw new Error('este navegador não guarda dados');
    }
    return this.put(null, answers);
  }
}

window.PageProgress = PageProgress;

// The page's "Exportar progresso" and "Importar" controls. An import starts the page again, so
// that the program reads the merged answers.
function wireProgressControls(progress, show) {
  const exportButton = document.getElementById('export-progress');
  const importInput = document.getElementById('import-progress');
  if (exportButton !== null) {
    exportButton.addEventListener('click', async () => {
      const blob = new Blob([await progress.csv()], { type: 'text/csv' });
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = 'tavorin-progresso.csv';
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    });
  }
  if (importInput !== null) {
    importInput.addEventListener('change', async () => {
      const file = importInput.files[0];
      if (!file) {
        return;
      }
      try {
        await progress.importCsv(await file.text());
        window.location.reload();
      } catch (error) {
        show(`Importar: ${error.message}`);
      }
      importInput.value = '';
    });
  }
}

window.wireProgressControls = wireProgressControls;
