// The page: the diode board and the channel plans, each answer made by
// running kelmor-plan's own module with the arguments a user would type.
(function () {
  'use strict';
  const $ = (id) => document.getElementById(id);
  const decoder = new TextDecoder();

  // --- the module -------------------------------------------------------

  function fromBase64(text) {
    const binary = atob(text.trim());
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  const moduleElement = $('kelmor-module');
  const memoryPages = Number(moduleElement.dataset.memoryPages);
  const compiled = WebAssembly.compile(fromBase64(moduleElement.textContent));
  const catalogue = fromBase64($('kelmor-catalogue').textContent);
  // How far the module's memory may grow: 256 MiB.
  const memoryCeiling = { pages: 4096 };

  let language = 'en';

  // One run of the tool: {status, stdout, stderr (text)}, or {trapped} when
  // the module stopped on a trap (out of memory).
  async function runTool(args, files, stdin) {
    const all = Object.assign({}, files || {});
    all['.kelmor/locale/es/LC_MESSAGES/kelmor-plan.mo'] = catalogue;
    all['.kelmor/tmp/.folder'] = new Uint8Array(0);
    const env = { KELMOR_PLAN_LOCALEDIR: '/.kelmor/locale', TMPDIR: '/.kelmor/tmp' };
    if (language === 'es') env.LANG = 'es_ES.UTF-8';
    try {
      const outcome = await KelmorWasi.runModule(await compiled, {
        args: args, env: env, files: all, stdin: stdin,
        pages: { initial: memoryPages, maximum: Math.max(memoryPages, memoryCeiling.pages) },
      });
      return { status: outcome.status, stdout: outcome.stdout, stderr: decoder.decode(outcome.stderr) };
    } catch (error) {
      if (error instanceof WebAssembly.RuntimeError) return { trapped: true, error: error };
      return { failed: true, error: error };
    }
  }

  // A run's failure as the page says it, or null.
  function runProblem(run) {
    if (run.trapped) return words().trapped;
    if (run.failed) return words().failed + String(run.error && run.error.message || run.error);
    return null;
  }

  // --- words ------------------------------------------------------------

  function words() { return KelmorWords[language]; }

  function setLanguage(code) {
    language = code === 'es' ? 'es' : 'en';
    document.documentElement.lang = language;
    document.title = words().pageTitle;
    for (const element of document.querySelectorAll('[data-word]'))
      element.textContent = words()[element.dataset.word];
    const switcher = $('language');
    switcher.textContent = words().otherLanguage;
    switcher.lang = words().otherLanguageCode;
    switcher.title = words().switchLanguage;
    for (const [i, label] of diodeLabels.entries()) label.textContent = words().diode + ' ' + i;
    const head = $('settings').tHead.rows[0];
    head.replaceChildren(...words().columns.map((text) => {
      const cell = document.createElement('th');
      cell.scope = 'col';
      cell.textContent = text;
      return cell;
    }));
    const table = $('settings');
    words().columns.forEach((text, i) => table.style.setProperty('--column-' + (i + 1), JSON.stringify(text)));
  }

  // --- the board --------------------------------------------------------

  const diodeBoxes = [];
  const diodeLabels = [];
  const diodeCells = [];
  const weights = [];

  function makeBoard() {
    const grid = $('diodes');
    for (let i = 15; i >= 0; --i) {
      const cell = document.createElement('label');
      cell.className = 'diode';
      const box = document.createElement('input');
      box.type = 'checkbox';
      box.id = 'diode-' + i;
      box.dataset.diode = String(i);
      const name = document.createElement('span');
      name.className = 'diode-name';
      name.id = 'diode-name-' + i;
      // Named by its number alone; the weight is its description.
      box.setAttribute('aria-labelledby', name.id);
      const weight = document.createElement('span');
      weight.className = 'diode-weight';
      weight.id = 'diode-weight-' + i;
      box.setAttribute('aria-describedby', weight.id);
      cell.append(box, name, weight);
      grid.append(cell);
      diodeBoxes[i] = box;
      diodeLabels[i] = name;
      diodeCells[i] = cell;
      box.addEventListener('change', () => boardClicked());
    }
  }

  function side() { return document.querySelector('input[name="direction"]:checked').value; }

  function bitsOfBoard() {
    let bits = '';
    for (let i = 15; i >= 0; --i) bits += diodeBoxes[i].checked ? '1' : '0';
    return bits;
  }

  function setBoard(open) {
    for (let i = 0; i < 16; ++i) diodeBoxes[i].checked = open.includes(i);
  }

  function khzText(value) { return value === null || value === undefined ? '—' : value + ' kHz'; }

  // The live region: what the tool's row says, and its message.
  function showSetting(row, message) {
    const w = words();
    const out = $('setting');
    out.replaceChildren();
    if (row) {
      const line = document.createElement('p');
      line.className = 'setting-line status-' + row.status;
      line.textContent = row.direction.toUpperCase() + ': ' + w.requested + ' ' + khzText(row.requested_khz) +
        ', ' + w.reached + ' ' + khzText(row.reached_khz) + ', ' + w.matrix + ' ' + khzText(row.matrix_khz) +
        ' — ' + w.statusWords[row.status];
      out.append(line);
    }
    if (message) {
      const note = document.createElement('p');
      note.className = 'tool-message';
      note.textContent = message.trimEnd();
      out.append(note);
    }
  }

  // A frequency as typed in a field, as one operand: "145.925 MHz" is what a
  // shell would pass as "145.925MHz", the blank before the unit dropped.
  function operandOf(text) {
    const trimmed = text.trim();
    const unit = /^(\S+)\s+(k|khz|m|mhz)$/i.exec(trimmed);
    return unit ? unit[1] + unit[2] : trimmed;
  }

  // The board's frequency as the tool last gave it: the reached kHz.
  let boardKhz = null;
  let boardGeneration = 0;

  // Sets the board from the frequency field, as `tx|rx FREQUENCY` does.
  async function frequencyEntered() {
    const generation = ++boardGeneration;
    const text = operandOf($('frequency').value);
    const direction = side();
    const [json, explained] = await Promise.all([
      runTool(['-f', 'json', direction, '--', text]),
      runTool(['--explain', direction, '--', text]),
    ]);
    if (generation !== boardGeneration) return;
    const problem = runProblem(json) || runProblem(explained);
    if (problem) {
      showSetting(null, problem);
      return;
    }
    const rows = json.stdout.length > 0 ? JSON.parse(decoder.decode(json.stdout)) : [];
    const row = rows[0];
    if (row) {
      setBoard(row.open || []);
      boardKhz = row.reached_khz;
    }
    showSetting(row, json.stderr);
    $('explanation').textContent = decoder.decode(explained.stdout);
    await targetEntered();
  }

  // A diode clicked: the frequency the board now encodes, as `decode` says.
  async function boardClicked() {
    const generation = ++boardGeneration;
    const bits = bitsOfBoard();
    const direction = side();
    const run = await runTool(['-f', 'json', 'decode', bits]);
    if (generation !== boardGeneration) return;
    const problem = runProblem(run);
    if (problem) {
      showSetting(null, problem);
      return;
    }
    const rows = JSON.parse(decoder.decode(run.stdout));
    const row = rows.find((r) => r.direction === direction);
    if (row.status !== 'out-of-range') {
      $('frequency').value = String(row.reached_khz);
      await frequencyEntered();
      return;
    }
    boardKhz = row.reached_khz;
    showSetting(row, run.stderr.split('\n').filter((line) => line.includes(' ' + direction + ' ')).join('\n'));
    const explained = await runTool(['--explain', 'decode', bits]);
    if (generation !== boardGeneration) return;
    $('explanation').textContent = runProblem(explained) || decoder.decode(explained.stdout);
    await targetEntered();
  }

  // The diodes to open and close to reach the target, as `change` says.
  async function targetEntered() {
    const text = operandOf($('target').value);
    for (const cell of diodeCells) cell.classList.remove('to-open', 'to-close');
    if (text === '' || boardKhz === null) {
      $('change').textContent = '';
      return;
    }
    const args = ['change', side(), String(boardKhz), text];
    const [shown, listed] = await Promise.all([runTool(['--'].concat(args)), runTool(['-f', 'csv', '--'].concat(args))]);
    const problem = runProblem(shown) || runProblem(listed);
    if (problem) {
      $('change').textContent = problem;
      return;
    }
    $('change').textContent = decoder.decode(shown.stdout) + shown.stderr;
    const lines = decoder.decode(listed.stdout).split('\n');
    if (lines.length > 1 && lines[1] !== '') {
      const fields = lines[1].split(',');
      for (const n of fields[3].split(' ').filter(Boolean)) diodeCells[Number(n)].classList.add('to-open');
      for (const n of fields[4].split(' ').filter(Boolean)) diodeCells[Number(n)].classList.add('to-close');
    }
  }

  // --- channel plans ----------------------------------------------------

  // The plan shown: how to run the tool on it again (for the downloads),
  // and the bytes already made.
  let plan = null;

  function baseName(name) {
    const stem = name.replace(/\.[^.]*$/, '');
    return (stem || 'kelmor') .replace(/[\\/:*?"<>|\u0000-\u001f]/g, '_');
  }

  async function showPlan(title, args, files, stdin, fileStem) {
    const w = words();
    const thisPlan = { title: title, args: args, files: files, stdin: stdin, stem: fileStem, made: {} };
    plan = thisPlan;
    $('plan').hidden = false;
    $('plan-title').textContent = title;
    $('plan-summary').textContent = w.working_;
    const [json, svg] = await Promise.all([
      runTool(['-f', 'json'].concat(args), files, stdin),
      runTool(['-f', 'svg'].concat(args), files, stdin),
    ]);
    if (plan !== thisPlan) return;
    const problem = runProblem(json) || runProblem(svg);
    const list = $('problems');
    list.replaceChildren();
    const body = $('settings').tBodies[0];
    body.replaceChildren();
    $('sheet').replaceChildren();
    if (problem) {
      $('plan-summary').textContent = problem;
      for (const button of document.querySelectorAll('.downloads button')) button.disabled = true;
      return;
    }
    for (const button of document.querySelectorAll('.downloads button')) button.disabled = false;
    thisPlan.made.json = json.stdout;
    thisPlan.made.svg = svg.stdout;
    let rows = [];
    try {
      rows = json.stdout.length > 0 ? JSON.parse(decoder.decode(json.stdout)) : [];
    } catch (error) {
      rows = [];
    }
    const messages = json.stderr.split('\n').filter((line) => line !== '');
    for (const message of messages) {
      const item = document.createElement('li');
      item.textContent = message;
      list.append(item);
    }
    if (messages.length === 0) {
      const item = document.createElement('li');
      item.className = 'no-problems';
      item.textContent = w.noProblems;
      list.append(item);
    }
    $('plan-summary').textContent = w.settingCount(rows.length) + ', ' + w.exitStatus + ' ' + json.status;
    fillTable(body, rows);
    drawSheet(decoder.decode(svg.stdout), title);
  }

  function mhzText(khz) {
    if (khz === null || khz === undefined) return '';
    // Exact: the kHz the tool gives, moved three places, at least three
    // decimals, as the tool's own table writes MHz.
    const negative = khz < 0;
    let [whole, fraction = ''] = String(Math.abs(khz)).split('.');
    const padded = whole.padStart(4, '0');
    let mhz = padded.slice(0, -3).replace(/^0+(?=\d)/, '') + '.' + padded.slice(-3) + fraction;
    return (negative ? '-' : '') + mhz;
  }

  function groupedBits(bits) { return bits ? bits.replace(/(\d{4})(?=\d)/g, '$1 ') : ''; }

  // The rows are put in a few hundred at a time, the first at once and the
  // others after it, so that a long plan shows without waiting for its last
  // row.
  const rowsAtOnce = 256;
  let currentTable = null;

  function fillTable(body, rows) {
    const w = words();
    const filling = currentTable = {};
    const table = $('settings');
    table.dataset.complete = 'false';
    let next = 0;
    const putUpTo = (end) => {
      const fragment = document.createDocumentFragment();
      for (; next < Math.min(end, rows.length); ++next) {
        const row = rows[next];
        const line = document.createElement('tr');
        line.className = 'status-' + row.status;
        const cells = [String(row.channel), row.name, row.direction.toUpperCase(), mhzText(row.requested_khz),
          mhzText(row.reached_khz), row.matrix_khz === null ? '' : String(row.matrix_khz), groupedBits(row.bits),
          w.statusWords[row.status] || row.status, (row.open || []).join(' ')];
        cells.forEach((text, i) => {
          const cell = document.createElement(i === 0 ? 'th' : 'td');
          if (i === 0) cell.scope = 'row';
          // Text nodes only: a name from a file is never markup.
          cell.textContent = text;
          line.append(cell);
        });
        fragment.append(line);
      }
      body.append(fragment);
      if (next >= rows.length) table.dataset.complete = 'true';
    };
    putUpTo(rowsAtOnce);
    const more = () => {
      if (currentTable !== filling || next >= rows.length) return;
      putUpTo(next + rowsAtOnce * 4);
      setTimeout(more, 0);
    };
    setTimeout(more, 0);
  }

  // The sheet's pages: the first at once, the others a few at a time
  // after it, so that a long plan shows without waiting for its last page;
  // printing makes those not yet made first.
  let finishSheet = () => {};

  function drawSheet(text, title) {
    const w = words();
    const label = (page, pages) => title + ' — ' + w.page + ' ' + page + ' ' + w.of + ' ' + pages;
    const sheet = KelmorSheet.splitSheet(text);
    const out = $('sheet');
    out.dataset.complete = 'false';
    const figures = [];
    const fragment = document.createDocumentFragment();
    for (let i = 0; i < sheet.count; ++i) {
      const figure = document.createElement('figure');
      figure.className = 'sheet-page';
      const caption = document.createElement('figcaption');
      caption.textContent = label(i + 1, sheet.count);
      figure.append(caption);
      figures.push(figure);
      fragment.append(figure);
    }
    out.append(fragment);
    let next = 0;
    const makeUpTo = (end) => {
      for (; next < Math.min(end, sheet.count); ++next) {
        const page = sheet.make(next, label(next + 1, sheet.count));
        if (page) figures[next].append(page);
      }
      if (next >= sheet.count) out.dataset.complete = 'true';
    };
    const drawn = currentSheet = {};
    finishSheet = () => makeUpTo(sheet.count);
    makeUpTo(2);
    const more = () => {
      if (currentSheet !== drawn || next >= sheet.count) return;
      makeUpTo(next + 8);
      setTimeout(more, 0);
    };
    setTimeout(more, 0);
  }
  let currentSheet = null;

  async function download(format) {
    if (!plan) return;
    const current = plan;
    let bytes = current.made[format];
    if (!bytes) {
      const run = await runTool(['-f', format].concat(current.args), current.files, current.stdin);
      const problem = runProblem(run);
      if (problem) {
        $('plan-summary').textContent = problem;
        return;
      }
      bytes = current.made[format] = run.stdout;
    }
    const types = { csv: 'text/csv', json: 'application/json', svg: 'image/svg+xml' };
    const url = URL.createObjectURL(new Blob([bytes], { type: types[format] }));
    const link = document.createElement('a');
    link.href = url;
    link.download = current.stem + '.' + format;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  async function openFile(file) {
    if (!file) return;
    if (file.size > 256 * 1024 * 1024) {
      $('plan').hidden = false;
      $('plan-title').textContent = file.name;
      $('plan-summary').textContent = words().fileTooBig;
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const name = file.name || 'channels.csv';
    const files = {};
    files[name] = bytes;
    // The file under its own name, as `kelmor-plan channels NAME` opens it
    // ("--": a name may begin with a dash). The same bytes on standard input
    // serve a file called "-".
    await showPlan(name, ['channels', '--', name], files, bytes, baseName(name) + '-diodes');
  }

  function bandEntered(event) {
    event.preventDefault();
    const form = $('band');
    const values = ['from', 'to', 'step'].map((n) => operandOf(form.elements[n].value));
    const shift = operandOf(form.elements.shift.value);
    const args = ['band'];
    if (shift !== '') args.push('--shift=' + shift);
    args.push('--', ...values);
    const title = 'band ' + values.join(' ') + (shift !== '' ? ' --shift=' + shift : '');
    showPlan(title, args, {}, undefined, 'band-' + values.join('-').replace(/[^0-9A-Za-z.+-]/g, '_'));
  }

  // --- start ------------------------------------------------------------

  function start() {
    makeBoard();
    const stored = (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
    setLanguage(/^es\b/i.test(stored) ? 'es' : 'en');
    $('language').addEventListener('click', () => {
      setLanguage(language === 'es' ? 'en' : 'es');
      frequencyEntered();
      if (plan) showPlan(plan.title, plan.args, plan.files, plan.stdin, plan.stem);
    });
    for (const radio of document.querySelectorAll('input[name="direction"]'))
      radio.addEventListener('change', () => frequencyEntered());
    const frequency = $('frequency');
    frequency.addEventListener('change', () => frequencyEntered());
    frequency.addEventListener('keydown', (event) => { if (event.key === 'Enter') frequencyEntered(); });
    const target = $('target');
    target.addEventListener('change', () => targetEntered());
    target.addEventListener('keydown', (event) => { if (event.key === 'Enter') targetEntered(); });
    $('band').addEventListener('submit', bandEntered);
    $('file').addEventListener('change', (event) => openFile(event.target.files[0]));
    const drop = $('drop');
    drop.addEventListener('dragover', (event) => {
      event.preventDefault();
      drop.classList.add('dragging');
      $('drop-hint').textContent = words().dropReady;
    });
    drop.addEventListener('dragleave', () => {
      drop.classList.remove('dragging');
      $('drop-hint').textContent = words().drop;
    });
    drop.addEventListener('drop', (event) => {
      event.preventDefault();
      drop.classList.remove('dragging');
      $('drop-hint').textContent = words().drop;
      openFile(event.dataTransfer.files[0]);
    });
    window.addEventListener('beforeprint', () => finishSheet());
    // A file dropped beside the zone is not opened by the browser instead.
    window.addEventListener('dragover', (event) => event.preventDefault());
    window.addEventListener('drop', (event) => event.preventDefault());
    $('download-csv').addEventListener('click', () => download('csv'));
    $('download-json').addEventListener('click', () => download('json'));
    $('download-svg').addEventListener('click', () => download('svg'));
    // The weights from the tool: what each diode alone sets in transmit.
    compiled.then(async () => {
      const patterns = [];
      for (let i = 0; i < 16; ++i) patterns.push(String(i));
      const run = await runTool(['-f', 'json', 'decode'].concat(patterns));
      if (!runProblem(run)) {
        const rows = JSON.parse(decoder.decode(run.stdout)).filter((r) => r.direction === 'tx');
        rows.forEach((row, i) => {
          weights[i] = row.matrix_khz;
          $('diode-weight-' + i).textContent = row.matrix_khz + ' kHz';
        });
      }
      await frequencyEntered();
      document.body.dataset.ready = 'true';
    });
  }

  // For the tests: the ceiling of the module's memory.
  window.kelmorMemoryCeiling = memoryCeiling;
  start();
})();
