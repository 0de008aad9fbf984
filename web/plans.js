// Channel plans: a band or a CHIRP file, shown as the tool's problems, its
// table of settings and its sheet, with the downloads of the tool's bytes.
(function (root) {
  'use strict';

  // The largest channel file the page reads, in bytes. What the tool makes
  // of a file waits whole in the page's memory: its sheet alone is some 90
  // times the file's size, and a browser holds no text of more than some
  // 500 million characters. 2 MB is some 25,000 channels.
  const largestFile = 2 * 1000 * 1000;

  // A size in bytes as the page says it, in MB (decimal, as the browsers'
  // file pickers show sizes).
  function megabytes(page, bytes) {
    const mb = bytes / 1e6;
    const digits = mb < 10 ? 1 : 0;
    return new Intl.NumberFormat(page.state.language, { maximumFractionDigits: digits }).format(mb) + ' MB';
  }

  function baseName(name) {
    const stem = name.replace(/\.[^.]*$/, '');
    return (stem || 'kelmor') .replace(/[\\/:*?"<>|\u0000-\u001f]/g, '_');
  }

  // The plan could not be made: the page says why, in its style for
  // errors, and offers no download, no table and no sheet.
  function planFailed(page, problem) {
    const summary = page.$('plan-summary');
    summary.textContent = problem;
    summary.classList.add('error');
    for (const button of document.querySelectorAll('.downloads button')) button.disabled = true;
    page.$('plan').dataset.state = 'failed';
  }

  // The tool's output `bytes` as text, or null where it is longer than the
  // browser holds in one text (its decoder then gives an empty one).
  function textOf(page, bytes) {
    let text = '';
    try {
      text = page.decoder.decode(bytes);
    } catch (error) {
      return null;
    }
    return text.length === 0 && bytes.length > 0 ? null : text;
  }

  // What the tool's messages say of the file itself, in the page's words:
  // each line "kelmor-plan: NAME:LINE: reason" or "kelmor-plan: NAME:
  // reason" of the file `name`, split into the rows not read and the other
  // notes on lines, and the reason the file as a whole was refused. The
  // setting messages ("channel N ...") are told by the rows themselves.
  function fileMessages(stderr, name) {
    const found = { unread: [], notes: [], refused: null };
    if (name === null) return found;
    const head = 'kelmor-plan: ' + name + ':';
    for (const message of stderr.split('\n')) {
      if (!message.startsWith(head)) continue;
      const rest = message.slice(head.length);
      const line = /^(\d+): (.*)$/.exec(rest);
      if (!line) found.refused = rest.replace(/^ /, '');
      // The notice that names are read as Windows-1252 is no row lost.
      else if (/Windows-1252/.test(line[2])) found.notes.push({ line: line[1], reason: line[2] });
      else found.unread.push({ line: line[1], reason: line[2] });
    }
    return found;
  }

  // A group of problems: its count in the summary line, its rows when it is
  // opened, a few hundred at a time, so that a plan of many warnings makes
  // few elements.
  const groupRowsAtOnce = 200;

  function problemGroup(page, title, entries, describe) {
    const group = document.createElement('details');
    group.className = 'problem-group';
    const summary = document.createElement('summary');
    summary.textContent = title;
    group.append(summary);
    const list = document.createElement('ul');
    group.append(list);
    let shown = 0;
    const more = document.createElement('button');
    more.type = 'button';
    more.className = 'more-problems';
    const showMore = () => {
      const fragment = document.createDocumentFragment();
      const end = Math.min(entries.length, shown + groupRowsAtOnce);
      for (; shown < end; ++shown) {
        const item = document.createElement('li');
        item.textContent = describe(entries[shown]);
        fragment.append(item);
      }
      list.append(fragment);
      const left = entries.length - shown;
      more.hidden = left === 0;
      more.textContent = page.words().moreRows(Math.min(left, groupRowsAtOnce));
    };
    more.addEventListener('click', showMore);
    group.append(more);
    more.hidden = true;
    group.addEventListener('toggle', () => { if (group.open && shown === 0) showMore(); });
    return group;
  }

  // The problems of the plan grouped by kind, each with its count, and the
  // summary line: "30 settings: 28 ready, 2 between steps".
  function showProblems(page, rows, found) {
    const w = page.words();
    const between = [];
    const outside = [];
    rows.forEach((row, index) => {
      if (row.status === 'off-grid') between.push(index);
      else if (row.status === 'out-of-range') outside.push(index);
    });
    const side = (row) => row.direction.toUpperCase();
    const list = page.$('problems');
    const groups = [];
    // A channel file's settings by its lines, as its rows not read; a
    // band's by the table's rows.
    if (between.length)
      groups.push(problemGroup(page, w.groupBetween(between.length), between, (i) =>
        w.rowLine(i + 1, rows[i].line, rows[i].channel, side(rows[i]), rows[i].requested_mhz, rows[i].reached_mhz)));
    if (outside.length)
      groups.push(problemGroup(page, w.groupOutside(outside.length), outside, (i) =>
        w.rowLine(i + 1, rows[i].line, rows[i].channel, side(rows[i]), rows[i].requested_mhz, null)));
    if (found.unread.length)
      groups.push(problemGroup(page, w.groupUnread(found.unread.length), found.unread, (e) => w.fileLine(e.line, e.reason)));
    if (found.notes.length)
      groups.push(problemGroup(page, w.groupNotes(found.notes.length), found.notes, (e) => w.fileLine(e.line, e.reason)));
    if (groups.length === 0) {
      const item = document.createElement('p');
      item.className = 'no-problems';
      item.textContent = w.noProblems;
      groups.push(item);
    }
    list.replaceChildren(...groups);
    const ready = rows.length - between.length - outside.length;
    return w.summary(rows.length, ready, between.length, outside.length, found.unread.length);
  }

  // A usage error of the tool for the band's fields, in the page's words.
  function bandProblem(page, run, values, shift) {
    const w = page.words();
    // Only the message's own line: the line after it quotes the tool's
    // --help, which is no field of the form.
    const quoted = /'([^']*)'/.exec(run.stderr.split('\n')[0]);
    if (quoted) {
      const bad = quoted[1];
      if (bad === shift) return w.notOffset(bad);
      if (bad === values[2]) return w.notStep(bad);
      return w.notFrequency(bad);
    }
    return lacksDirection(page, run) || w.badBand;
  }

  // A rig without a direction (a receiver) makes no plan of channels that
  // ask for it: the tool's reason, which names the rig and the direction;
  // null for a rig with both.
  function lacksDirection(page, run) {
    const directions = page.state.rig.directions;
    if (!directions || directions.length > 1 || run.status !== 2) return null;
    return run.stderr.split('\n')[0].replace(/^kelmor-plan: /, '');
  }

  // Shows the plan `source` that the tool makes from `args` with `files`
  // and `stdin`: { title(words, rows), file (its name, or null), stem(words) }
  // names it and its downloads. Whatever goes wrong on the way, the page
  // says so and goes on.
  async function showPlan(page, source, args, files, stdin) {
    const thisPlan = { source: source, args: args, files: files, stdin: stdin, made: {} };
    page.state.plan = thisPlan;
    try {
      await makePlan(page, thisPlan);
    } catch (error) {
      if (page.state.plan === thisPlan) planFailed(page, page.problem({ failed: true, error: error }));
    }
  }

  async function makePlan(page, thisPlan) {
    const { source, args, files, stdin } = thisPlan;
    const w = page.words();
    const current = () => page.state.plan === thisPlan;
    // The plan's state, for whoever waits on it: working, shown, failed.
    page.$('plan').hidden = false;
    page.$('plan').dataset.state = 'working';
    page.$('plan-title').textContent = source.title(w, null);
    page.$('plan-summary').classList.remove('error');
    page.$('plan-summary').textContent = w.working_;
    // The rows first, shown as soon as they are made; the sheet after them.
    const json = await page.run(['-f', 'json'].concat(args), files, stdin);
    if (!current()) return;
    page.$('problems').replaceChildren();
    clearTable(page);
    KelmorSheet.clearSheet(page);
    page.$('plan-body').hidden = true;
    page.$('sheet-section').hidden = true;
    let problem = page.problem(json);
    if (problem) {
      planFailed(page, problem);
      return;
    }
    thisPlan.made.json = json.stdout;
    const listed = textOf(page, json.stdout);
    if (listed === null) {
      planFailed(page, w.planTooLarge);
      return;
    }
    let rows = [];
    try {
      rows = listed.length > 0 ? JSON.parse(listed) : [];
    } catch (error) {
      rows = [];
    }
    const found = fileMessages(json.stderr, source.file);
    const lacking = rows.length === 0 ? lacksDirection(page, json) : null;
    if (source.file !== null && lacking) {
      planFailed(page, lacking);
      return;
    }
    if (source.file !== null && rows.length === 0 && json.status === 2) {
      // No channel list: an empty file, another kind of file, or one that
      // cannot be read; its header's fault comes with the header's line,
      // as a row's fault with the row's, so the tool's English words tell
      // which it is. Nothing of a plan is offered for it.
      const english = await page.runInEnglish(args, files, stdin);
      if (!current()) return;
      const header = /header/.test(english.stderr) && found.unread.length <= 1;
      if (files[source.file].length === 0 || found.refused !== null || header) {
        // The tool's UTF-16 advice names itself and a shell command; the
        // page says it in its own words.
        if (files[source.file].length === 0) planFailed(page, w.emptyFile);
        else if (found.refused !== null && /: the file is UTF-16 text/.test(english.stderr)) planFailed(page, w.utf16File);
        else planFailed(page, w.notChannelFile + (found.refused !== null ? found.refused : found.unread[0].reason));
        return;
      }
    }
    if (source.file === null && json.status === 2 && rows.length === 0) {
      planFailed(page, source.problem(json));
      return;
    }
    page.$('plan-title').textContent = source.title(w, rows);
    const summary = showProblems(page, rows, found);
    page.$('plan-body').hidden = false;
    // A channel list without a channel (a header alone, or no row read):
    // its problems, no empty table.
    page.$('table-wrap').hidden = rows.length === 0;
    page.$('column-words').hidden = rows.length === 0;
    fillTable(page, rows);
    // Let the table show before the sheet is made.
    await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
    if (!current()) return;
    const svg = await page.run(['-f', 'svg', '--pages'].concat(args), files, stdin);
    if (!current()) return;
    problem = page.problem(svg);
    const pages = problem ? null : textOf(page, svg.stdout);
    if (problem || pages === null) {
      planFailed(page, problem || w.planTooLarge);
      return;
    }
    for (const button of document.querySelectorAll('.downloads button')) button.disabled = false;
    page.$('plan-summary').textContent = summary;
    page.$('sheet-section').hidden = rows.length === 0;
    // A band's pages are headed by its title in words, above each page; the
    // command line in the tool's own heading is not shown.
    page.$('sheet').dataset.kind = source.file === null ? 'band' : 'file';
    KelmorSheet.drawSheet(page, pages, source.title(w, rows));
    page.$('plan').dataset.state = 'shown';
  }

  // The plan shown again, as it was asked for (in another language).
  function showPlanAgain(page) {
    const plan = page.state.plan;
    if (plan) showPlan(page, plan.source, plan.args, plan.files, plan.stdin);
  }

  // The table of a long plan holds only the rows near the screen: its rows
  // are in groups, each a tbody of its own, and a group far from the screen
  // holds one empty row as tall as its rows would be. A plan of no more
  // than `rowsAtOnce` rows is put in whole. The table says how many rows it
  // has and each row its place (aria-rowcount, aria-rowindex), so that a
  // screen reader tells the whole table.
  const rowsInGroup = 128;
  const rowsAtOnce = 512;

  function clearTable(page) {
    const view = page.state.table;
    if (view && view.observer) view.observer.disconnect();
    page.state.table = null;
    const table = page.$('settings');
    for (const body of Array.from(table.tBodies)) body.remove();
    table.removeAttribute('aria-rowcount');
    table.dataset.complete = 'false';
    const wrap = page.$('table-wrap');
    wrap.classList.remove('long');
    for (const name of ['tabindex', 'role', 'aria-labelledby']) wrap.removeAttribute(name);
  }

  function makeRow(row, index, w) {
    const line = document.createElement('tr');
    line.className = 'status-' + row.status;
    line.setAttribute('aria-rowindex', String(index + 2));
    // Each cell as the tool's JSON gives it; the status in the page's words.
    const cells = [row.channel, row.name, row.direction.toUpperCase(), row.requested_mhz, row.reached_mhz,
      row.matrix_khz, row.grouped_bits, w.statusWords[row.status] || row.status, row.open.join(' ')]
      .map((value) => (value === null ? '' : String(value)));
    cells.forEach((text, i) => {
      const cell = document.createElement(i === 0 ? 'th' : 'td');
      if (i === 0) cell.scope = 'row';
      // Text nodes only: a name from a file is never markup.
      cell.textContent = text;
      line.append(cell);
    });
    return line;
  }

  function fillGroup(page, view, group) {
    const w = page.words();
    const fragment = document.createDocumentFragment();
    for (let i = group.start; i < group.end; ++i) fragment.append(makeRow(view.rows[i], i, w));
    group.body.replaceChildren(fragment);
    group.filled = true;
  }

  // The group's rows taken out, an empty row of `height` pixels in their
  // place.
  function emptyGroup(page, group, height) {
    const line = document.createElement('tr');
    line.className = 'rows-later';
    line.setAttribute('aria-hidden', 'true');
    const cell = document.createElement('td');
    cell.colSpan = page.words().columns.length;
    cell.style.height = height + 'px';
    line.append(cell);
    group.body.replaceChildren(line);
    group.filled = false;
  }

  function fillTable(page, rows) {
    const table = page.$('settings');
    table.setAttribute('aria-rowcount', String(rows.length + 1));
    const view = page.state.table = { rows: rows, groups: [], observer: null };
    const fragment = document.createDocumentFragment();
    for (let start = 0; start < rows.length; start += rowsInGroup) {
      const body = document.createElement('tbody');
      body.dataset.group = String(view.groups.length);
      view.groups.push({ body: body, start: start, end: Math.min(rows.length, start + rowsInGroup), filled: false });
      fragment.append(body);
    }
    const whole = rows.length <= rowsAtOnce;
    for (const [i, group] of view.groups.entries())
      if (whole || i === 0) fillGroup(page, view, group);
    table.append(fragment);
    if (!whole) {
      // A long table scrolls in a box of its own, so that the sheet below
      // it stays within reach; the box takes the focus, so that the keys
      // scroll it.
      const wrap = page.$('table-wrap');
      wrap.classList.add('long');
      wrap.tabIndex = 0;
      wrap.setAttribute('role', 'region');
      wrap.setAttribute('aria-labelledby', 'settings-caption');
      wrap.scrollTop = 0;
      // The other groups as tall as the first one's rows make them.
      const first = view.groups[0];
      const rowHeight = first.body.getBoundingClientRect().height / (first.end - first.start) || 24;
      for (const group of view.groups.slice(1)) emptyGroup(page, group, (group.end - group.start) * rowHeight);
      view.observer = new IntersectionObserver((entries) => {
        if (page.state.table !== view) return;
        for (const entry of entries) {
          const group = view.groups[Number(entry.target.dataset.group)];
          if (entry.isIntersecting && !group.filled) fillGroup(page, view, group);
          else if (!entry.isIntersecting && group.filled) emptyGroup(page, group, entry.boundingClientRect.height);
        }
      }, { root: wrap, rootMargin: '1500px 0px' });
      for (const group of view.groups) view.observer.observe(group.body);
    }
    table.dataset.complete = 'true';
  }

  // Saves what the tool writes for the plan shown in `format`.
  async function download(page, format) {
    const current = page.state.plan;
    if (!current) return;
    let bytes = current.made[format];
    if (!bytes) {
      const run = await page.run(['-f', format].concat(current.args), current.files, current.stdin);
      const problem = page.problem(run);
      if (problem) {
        page.$('plan-summary').textContent = problem;
        return;
      }
      bytes = current.made[format] = run.stdout;
    }
    const types = { csv: 'text/csv', json: 'application/json', svg: 'image/svg+xml' };
    const url = URL.createObjectURL(new Blob([bytes], { type: types[format] }));
    const link = document.createElement('a');
    link.href = url;
    link.download = current.source.stem(page.words()) + '.' + format;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  // Shows the plan of a file picked or dropped. A file larger than the page
  // reads is refused before any of it is read.
  async function openFile(page, file) {
    if (!file) return;
    const name = file.name || 'channels.csv';
    const source = { file: name, title: () => name, stem: (w) => baseName(name) + w.stemDiodes };
    if (file.size > largestFile) {
      // Nothing of the plan shown before stays beside this file's name.
      page.state.plan = null;
      page.$('problems').replaceChildren();
      clearTable(page);
      KelmorSheet.clearSheet(page);
      page.$('plan').hidden = false;
      page.$('plan-body').hidden = true;
      page.$('sheet-section').hidden = true;
      page.$('plan-title').textContent = file.name;
      planFailed(page, page.words().fileTooBig(megabytes(page, file.size), megabytes(page, largestFile)));
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const files = {};
    files[name] = bytes;
    // The file under its own name, as `kelmor-plan channels NAME` opens it
    // ("--": a name may begin with a dash). The same bytes on standard input
    // serve a file called "-".
    await showPlan(page, source, ['channels', '--', name], files, bytes);
  }

  // A band's title in words, from the tool's own rows: the first and the
  // last receive frequency, the step between two channels and the shift of
  // the transmit frequency, "145.600–145.775 MHz, 12.5 kHz steps, shift
  // −600 kHz".
  function bandTitle(w, rows, fallback) {
    const receive = (rows || []).filter((row) => row.direction === 'rx');
    const transmit = (rows || []).filter((row) => row.direction === 'tx');
    if (receive.length === 0) return fallback;
    const exact = (khz) => String(Math.round(khz * 1000) / 1000).replace('-', '\u2212');
    const step = receive.length > 1 ? exact(receive[1].requested_khz - receive[0].requested_khz) : null;
    const shift = transmit.length ? transmit[0].requested_khz - receive[0].requested_khz : 0;
    return w.bandTitle(receive[0].requested_mhz, receive[receive.length - 1].requested_mhz, step || '—',
      shift === 0 ? null : (shift > 0 ? '+' : '') + exact(shift));
  }

  function bandEntered(page, event) {
    event.preventDefault();
    const form = page.$('band');
    const operandOf = KelmorBoard.operandOf;
    const values = ['from', 'to', 'step'].map((n) => operandOf(form.elements[n].value));
    const shift = operandOf(form.elements.shift.value);
    const args = ['band'];
    if (shift !== '') args.push('--shift=' + shift);
    args.push('--', ...values);
    const typed = values.join(' ') + (shift !== '' ? ' ' + shift : '');
    const source = {
      file: null,
      title: (w, rows) => bandTitle(w, rows, typed),
      stem: (w) => w.stemBand + values.join('-').replace(/[^0-9A-Za-z.+-]/g, '_'),
      problem: (run) => bandProblem(page, run, values, shift),
    };
    showPlan(page, source, args, {}, undefined);
  }

  // Wires the band form, the file field, the drop anywhere on the page and
  // the downloads.
  function listen(page) {
    page.$('band').addEventListener('submit', (event) => bandEntered(page, event));
    page.$('file').addEventListener('change', (event) => {
      const file = event.target.files[0];
      // Emptied, so that picking the same file again (after it was edited)
      // is a change, and opens it again.
      event.target.value = '';
      openFile(page, file);
    });
    const drop = page.$('drop');
    const hint = page.$('drop-hint');
    const dragging = (on) => {
      drop.classList.toggle('dragging', on);
      document.body.classList.toggle('dragging', on);
      hint.textContent = on ? page.words().dropReady : page.words().drop;
    };
    // A file dropped anywhere on the page is read, not opened by the
    // browser in its place.
    window.addEventListener('dragover', (event) => {
      event.preventDefault();
      dragging(true);
    });
    window.addEventListener('dragleave', (event) => { if (event.relatedTarget === null) dragging(false); });
    window.addEventListener('drop', (event) => {
      event.preventDefault();
      dragging(false);
      const file = event.dataTransfer && event.dataTransfer.files[0];
      if (file) {
        openFile(page, file);
        return;
      }
      hint.textContent = page.words().dropNoFile;
      hint.classList.add('error');
      setTimeout(() => hint.classList.remove('error'), 8000);
    });
    for (const format of ['csv', 'json', 'svg'])
      page.$('download-' + format).addEventListener('click', () => download(page, format));
  }

  root.KelmorPlans = { listen: listen, showPlanAgain: showPlanAgain };
})(typeof globalThis !== 'undefined' ? globalThis : this);
