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

  // The plan could not be made: the page says why, and offers no download.
  function planFailed(page, problem) {
    page.$('plan-summary').textContent = problem;
    for (const button of document.querySelectorAll('.downloads button')) button.disabled = true;
    page.$('plan').dataset.state = 'failed';
  }

  // Shows the plan called `title` that the tool makes from `args` with
  // `files` and `stdin`; its downloads are named `stem`.FORMAT. Whatever
  // goes wrong on the way, the page says so and goes on.
  async function showPlan(page, title, args, files, stdin, stem) {
    const thisPlan = { title: title, args: args, files: files, stdin: stdin, stem: stem, made: {} };
    page.state.plan = thisPlan;
    try {
      await makePlan(page, thisPlan);
    } catch (error) {
      if (page.state.plan === thisPlan) planFailed(page, page.problem({ failed: true, error: error }));
    }
  }

  async function makePlan(page, thisPlan) {
    const { title, args, files, stdin } = thisPlan;
    const w = page.words();
    const current = () => page.state.plan === thisPlan;
    // The plan's state, for whoever waits on it: working, shown, failed.
    page.$('plan').hidden = false;
    page.$('plan').dataset.state = 'working';
    page.$('plan-title').textContent = title;
    page.$('plan-summary').textContent = w.working_;
    // The rows first, shown as soon as they are made; the sheet after them.
    const json = await page.run(['-f', 'json'].concat(args), files, stdin);
    if (!current()) return;
    const list = page.$('problems');
    list.replaceChildren();
    clearTable(page);
    KelmorSheet.clearSheet(page);
    let problem = page.problem(json);
    if (problem) {
      planFailed(page, problem);
      return;
    }
    thisPlan.made.json = json.stdout;
    let rows = [];
    try {
      rows = json.stdout.length > 0 ? JSON.parse(page.decoder.decode(json.stdout)) : [];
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
    fillTable(page, rows);
    // Let the table show before the sheet is made.
    await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
    if (!current()) return;
    const svg = await page.run(['-f', 'svg', '--pages'].concat(args), files, stdin);
    if (!current()) return;
    problem = page.problem(svg);
    if (problem) {
      planFailed(page, problem);
      return;
    }
    for (const button of document.querySelectorAll('.downloads button')) button.disabled = false;
    page.$('plan-summary').textContent = w.settingCount(rows.length) + ', ' + w.exitStatus + ' ' + json.status;
    KelmorSheet.drawSheet(page, page.decoder.decode(svg.stdout), title);
    page.$('plan').dataset.state = 'shown';
  }

  // The plan shown again, as it was asked for (in another language).
  function showPlanAgain(page) {
    const plan = page.state.plan;
    if (plan) showPlan(page, plan.title, plan.args, plan.files, plan.stdin, plan.stem);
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
    link.download = current.stem + '.' + format;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  // Shows the plan of a file picked or dropped. A file larger than the page
  // reads is refused before any of it is read.
  async function openFile(page, file) {
    if (!file) return;
    if (file.size > largestFile) {
      // Nothing of the plan shown before stays beside this file's name.
      page.state.plan = null;
      page.$('problems').replaceChildren();
      clearTable(page);
      KelmorSheet.clearSheet(page);
      page.$('plan').hidden = false;
      page.$('plan-title').textContent = file.name;
      planFailed(page, page.words().fileTooBig(megabytes(page, file.size), megabytes(page, largestFile)));
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const name = file.name || 'channels.csv';
    const files = {};
    files[name] = bytes;
    // The file under its own name, as `kelmor-plan channels NAME` opens it
    // ("--": a name may begin with a dash). The same bytes on standard input
    // serve a file called "-".
    await showPlan(page, name, ['channels', '--', name], files, bytes, baseName(name) + '-diodes');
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
    const title = 'band ' + values.join(' ') + (shift !== '' ? ' --shift=' + shift : '');
    showPlan(page, title, args, {}, undefined, 'band-' + values.join('-').replace(/[^0-9A-Za-z.+-]/g, '_'));
  }

  // Wires the band form, the file field, the drop zone and the downloads.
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
    drop.addEventListener('dragover', (event) => {
      event.preventDefault();
      drop.classList.add('dragging');
      page.$('drop-hint').textContent = page.words().dropReady;
    });
    drop.addEventListener('dragleave', () => {
      drop.classList.remove('dragging');
      page.$('drop-hint').textContent = page.words().drop;
    });
    drop.addEventListener('drop', (event) => {
      event.preventDefault();
      drop.classList.remove('dragging');
      page.$('drop-hint').textContent = page.words().drop;
      openFile(page, event.dataTransfer.files[0]);
    });
    // A file dropped beside the zone is not opened by the browser instead.
    window.addEventListener('dragover', (event) => event.preventDefault());
    window.addEventListener('drop', (event) => event.preventDefault());
    for (const format of ['csv', 'json', 'svg'])
      page.$('download-' + format).addEventListener('click', () => download(page, format));
  }

  root.KelmorPlans = { listen: listen, showPlanAgain: showPlanAgain };
})(typeof globalThis !== 'undefined' ? globalThis : this);
