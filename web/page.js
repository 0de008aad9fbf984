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
      // What the target asks of the diode, in words as well as in colour.
      const change = document.createElement('span');
      change.className = 'diode-change';
      change.id = 'diode-change-' + i;
      box.setAttribute('aria-describedby', weight.id + ' ' + change.id);
      cell.append(box, name, weight, change);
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
    const mark = (n, change) => {
      diodeCells[n].classList.add('to-' + change);
      $('diode-change-' + n).textContent = change === 'open' ? words().toOpen : words().toClose;
    };
    for (const [n, cell] of diodeCells.entries()) {
      cell.classList.remove('to-open', 'to-close');
      $('diode-change-' + n).textContent = '';
    }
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
      for (const n of fields[3].split(' ').filter(Boolean)) mark(Number(n), 'open');
      for (const n of fields[4].split(' ').filter(Boolean)) mark(Number(n), 'close');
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

  // The plan could not be made: the page says why, and offers no download.
  function planFailed(problem) {
    $('plan-summary').textContent = problem;
    for (const button of document.querySelectorAll('.downloads button')) button.disabled = true;
    $('plan').dataset.state = 'failed';
  }

  async function showPlan(title, args, files, stdin, fileStem) {
    const w = words();
    const thisPlan = { title: title, args: args, files: files, stdin: stdin, stem: fileStem, made: {} };
    plan = thisPlan;
    // The plan's state, for whoever waits on it: working, shown, failed.
    $('plan').hidden = false;
    $('plan').dataset.state = 'working';
    $('plan-title').textContent = title;
    $('plan-summary').textContent = w.working_;
    // The rows first, shown as soon as they are made; the sheet after them.
    const json = await runTool(['-f', 'json'].concat(args), files, stdin);
    if (plan !== thisPlan) return;
    const list = $('problems');
    list.replaceChildren();
    clearTable();
    clearSheet();
    let problem = runProblem(json);
    if (problem) {
      planFailed(problem);
      return;
    }
    thisPlan.made.json = json.stdout;
    let rows = [];
    try {
      rows = json.stdout.length > 0 ? JSON.parse(decoder.decode(json.stdout)) : [];
    } catch (error) {
      rows = [];
    }
    const messages = json.stderr.split('\n').filter((line) => line !== '');
    const items = document.createDocumentFragment();
    for (const message of messages) {
      const item = document.createElement('li');
      item.textContent = message;
      items.append(item);
    }
    if (messages.length === 0) {
      const item = document.createElement('li');
      item.className = 'no-problems';
      item.textContent = w.noProblems;
      items.append(item);
    }
    list.append(items);
    fillTable(rows);
    // Let the table show before the sheet is made.
    await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
    if (plan !== thisPlan) return;
    const svg = await runTool(['-f', 'svg'].concat(args), files, stdin);
    if (plan !== thisPlan) return;
    problem = runProblem(svg);
    if (problem) {
      planFailed(problem);
      return;
    }
    thisPlan.made.svg = svg.stdout;
    for (const button of document.querySelectorAll('.downloads button')) button.disabled = false;
    $('plan-summary').textContent = w.settingCount(rows.length) + ', ' + w.exitStatus + ' ' + json.status;
    drawSheet(decoder.decode(svg.stdout), title);
    $('plan').dataset.state = 'shown';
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

  // The table of a long plan holds only the rows near the screen: its rows
  // are in groups, each a tbody of its own, and a group far from the screen
  // holds one empty row as tall as its rows would be. A plan of no more
  // than `rowsAtOnce` rows is put in whole. The table says how many rows it
  // has and each row its place (aria-rowcount, aria-rowindex), so that a
  // screen reader tells the whole table.
  const rowsInGroup = 128;
  const rowsAtOnce = 512;
  let tableView = null;

  function clearTable() {
    if (tableView && tableView.observer) tableView.observer.disconnect();
    tableView = null;
    const table = $('settings');
    for (const body of Array.from(table.tBodies)) body.remove();
    table.removeAttribute('aria-rowcount');
    table.dataset.complete = 'false';
    const wrap = $('table-wrap');
    wrap.classList.remove('long');
    for (const name of ['tabindex', 'role', 'aria-labelledby']) wrap.removeAttribute(name);
  }

  function makeRow(row, index, w) {
    const line = document.createElement('tr');
    line.className = 'status-' + row.status;
    line.setAttribute('aria-rowindex', String(index + 2));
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
    return line;
  }

  function fillGroup(view, group) {
    const w = words();
    const fragment = document.createDocumentFragment();
    for (let i = group.start; i < group.end; ++i) fragment.append(makeRow(view.rows[i], i, w));
    group.body.replaceChildren(fragment);
    group.filled = true;
  }

  // The group's rows taken out, an empty row of `height` pixels in their
  // place.
  function emptyGroup(view, group, height) {
    const line = document.createElement('tr');
    line.className = 'rows-later';
    line.setAttribute('aria-hidden', 'true');
    const cell = document.createElement('td');
    cell.colSpan = words().columns.length;
    cell.style.height = height + 'px';
    line.append(cell);
    group.body.replaceChildren(line);
    group.filled = false;
  }

  function fillTable(rows) {
    const table = $('settings');
    table.setAttribute('aria-rowcount', String(rows.length + 1));
    const view = tableView = { rows: rows, groups: [], observer: null };
    const fragment = document.createDocumentFragment();
    for (let start = 0; start < rows.length; start += rowsInGroup) {
      const body = document.createElement('tbody');
      body.dataset.group = String(view.groups.length);
      view.groups.push({ body: body, start: start, end: Math.min(rows.length, start + rowsInGroup), filled: false });
      fragment.append(body);
    }
    const whole = rows.length <= rowsAtOnce;
    for (const [i, group] of view.groups.entries())
      if (whole || i === 0) fillGroup(view, group);
    table.append(fragment);
    if (!whole) {
      // A long table scrolls in a box of its own, so that the sheet below
      // it stays within reach; the box takes the focus, so that the keys
      // scroll it.
      const wrap = $('table-wrap');
      wrap.classList.add('long');
      wrap.tabIndex = 0;
      wrap.setAttribute('role', 'region');
      wrap.setAttribute('aria-labelledby', 'settings-caption');
      wrap.scrollTop = 0;
      // The other groups as tall as the first one's rows make them.
      const first = view.groups[0];
      const rowHeight = first.body.getBoundingClientRect().height / (first.end - first.start) || 24;
      for (const group of view.groups.slice(1)) emptyGroup(view, group, (group.end - group.start) * rowHeight);
      view.observer = new IntersectionObserver((entries) => {
        if (tableView !== view) return;
        for (const entry of entries) {
          const group = view.groups[Number(entry.target.dataset.group)];
          if (entry.isIntersecting && !group.filled) fillGroup(view, group);
          else if (!entry.isIntersecting && group.filled) emptyGroup(view, group, entry.boundingClientRect.height);
        }
      }, { root: wrap, rootMargin: '1500px 0px' });
      for (const group of view.groups) view.observer.observe(group.body);
    }
    table.dataset.complete = 'true';
  }

  // The sheet's pages: each a figure of the page's size from the start, its
  // drawing made when it comes near the screen and dropped when it leaves
  // it, so that a long plan costs no more than its first pages. A sheet of
  // no more than `pagesAtOnce` pages is drawn whole, a longer one its first
  // `pagesFirst` at once; printing draws every page first.
  const pagesAtOnce = 16;
  const pagesFirst = 2;
  let sheetView = null;

  function clearSheet() {
    if (sheetView && sheetView.observer) sheetView.observer.disconnect();
    sheetView = null;
    $('sheet').replaceChildren();
    $('sheet').dataset.complete = 'false';
  }

  function drawPage(view, index) {
    const slot = view.slots[index];
    if (slot.firstChild) return;
    const page = view.sheet.make(index, view.label(index + 1));
    if (page) slot.append(page);
  }

  function drawSheet(text, title) {
    const w = words();
    const sheet = KelmorSheet.splitSheet(text);
    const out = $('sheet');
    const view = sheetView = {
      sheet: sheet, slots: [], observer: null, printing: false,
      label: (page) => title + ' — ' + w.page + ' ' + page + ' ' + w.of + ' ' + sheet.count,
    };
    const fragment = document.createDocumentFragment();
    for (let i = 0; i < sheet.count; ++i) {
      const figure = document.createElement('figure');
      figure.className = 'sheet-page';
      const caption = document.createElement('figcaption');
      caption.textContent = view.label(i + 1);
      const slot = document.createElement('div');
      slot.className = 'sheet-slot';
      slot.dataset.page = String(i);
      if (sheet.width > 0) slot.style.aspectRatio = sheet.width + ' / ' + sheet.height;
      figure.append(caption, slot);
      view.slots.push(slot);
      fragment.append(figure);
    }
    if (sheet.count <= pagesAtOnce) {
      for (let i = 0; i < sheet.count; ++i) drawPage(view, i);
      out.dataset.complete = 'true';
    } else {
      // The first pages are there at once wherever the sheet is, and stay.
      for (let i = 0; i < pagesFirst; ++i) drawPage(view, i);
      view.observer = new IntersectionObserver((entries) => {
        if (sheetView !== view || view.printing) return;
        for (const entry of entries) {
          const index = Number(entry.target.dataset.page);
          if (entry.isIntersecting) drawPage(view, index);
          else if (index >= pagesFirst) entry.target.replaceChildren();
        }
        out.dataset.complete = view.slots.every((slot) => slot.firstChild) ? 'true' : 'false';
      }, { rootMargin: '1000px 0px' });
      for (const slot of view.slots) view.observer.observe(slot);
    }
    out.append(fragment);
  }

  // Printing: every page drawn first; afterwards those far from the screen
  // are dropped again.
  function sheetForPrint() {
    const view = sheetView;
    if (!view) return;
    view.printing = true;
    for (let i = 0; i < view.slots.length; ++i) drawPage(view, i);
    $('sheet').dataset.complete = 'true';
  }

  function sheetAfterPrint() {
    const view = sheetView;
    if (!view || !view.printing) return;
    view.printing = false;
    if (view.observer) {
      // Observed anew, each page is told whether it is near the screen.
      view.observer.disconnect();
      for (const slot of view.slots) view.observer.observe(slot);
    }
  }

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
      // Nothing of the plan shown before stays beside this file's name.
      plan = null;
      $('problems').replaceChildren();
      clearTable();
      clearSheet();
      $('plan').hidden = false;
      $('plan-title').textContent = file.name;
      planFailed(words().fileTooBig);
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
    window.addEventListener('beforeprint', sheetForPrint);
    window.addEventListener('afterprint', sheetAfterPrint);
    // Some ways of printing only switch the media to print.
    const printMedia = window.matchMedia('print');
    printMedia.addEventListener('change', () => (printMedia.matches ? sheetForPrint() : sheetAfterPrint()));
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
