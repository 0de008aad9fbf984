// The diode board: the frequency field, the sixteen diodes, the working of
// --explain and the change to a target, each answer the tool's own.
(function (root) {
  'use strict';

  // Puts the sixteen diodes on the page, 15 first; a click on one asks the
  // tool for the frequency the board then encodes.
  function makeBoard(page) {
    const board = page.state.board;
    const grid = page.$('diodes');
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
      board.boxes[i] = box;
      board.labels[i] = name;
      board.cells[i] = cell;
      box.addEventListener('change', () => boardClicked(page));
    }
  }

  function side() { return document.querySelector('input[name="direction"]:checked').value; }

  function bitsOfBoard(board) {
    let bits = '';
    for (let i = 15; i >= 0; --i) bits += board.boxes[i].checked ? '1' : '0';
    return bits;
  }

  function setBoard(board, open) {
    for (let i = 0; i < 16; ++i) board.boxes[i].checked = open.includes(i);
  }

  function khzText(value) { return value === null || value === undefined ? '—' : value + ' kHz'; }

  // The live region: what the tool's row says, and its message.
  function showSetting(page, row, message) {
    const w = page.words();
    const out = page.$('setting');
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

  // A frequency as typed in a field, as one operand: the tool reads a
  // decimal comma, the Unicode minus and a blank before the unit itself.
  function operandOf(text) { return text.trim(); }

  // What the tool's row says of a setting, in the page's words: between two
  // steps, or out of range; nothing when it is ok.
  function noteOfRow(page, row, decoded) {
    const w = page.words();
    const side = row.direction === 'tx' ? w.transmit : w.receive;
    if (row.status === 'off-grid')
      return w.betweenSteps(row.requested_mhz, String(Math.round((row.requested_khz - row.reached_khz) * 1000) / 1000),
        row.reached_mhz);
    if (row.status === 'out-of-range')
      return decoded ? w.boardOutOfRange(row.reached_mhz, side) : w.outOfRange(row.requested_mhz, side);
    return '';
  }

  // How many characters of the working fit its box on a screen narrower
  // than the tool's 80 columns, so that the tool fits its lines to it as to
  // a narrow terminal; nothing (80) on a wider screen.
  function workingColumns(page) {
    const box = page.$('working');
    const style = getComputedStyle(page.$('explanation'));
    const context = document.createElement('canvas').getContext('2d');
    context.font = style.fontSize + ' ' + style.fontFamily;
    const character = context.measureText('0000000000').width / 10;
    const columns = Math.floor((box.clientWidth - 20) / character);
    return character > 0 && columns > 0 && columns < 80 ? columns : undefined;
  }

  // Sets the board from the frequency field, as `tx|rx FREQUENCY` does.
  async function frequencyEntered(page) {
    const board = page.state.board;
    const generation = ++board.generation;
    const text = operandOf(page.$('frequency').value);
    const direction = side();
    const [json, explained] = await Promise.all([
      page.run(['-f', 'json', direction, '--', text]),
      page.run(['--explain', direction, '--', text], undefined, undefined, workingColumns(page)),
    ]);
    if (generation !== board.generation) return;
    const problem = page.problem(json) || page.problem(explained);
    if (problem) {
      showSetting(page, null, problem);
      return;
    }
    const rows = json.stdout.length > 0 ? JSON.parse(page.decoder.decode(json.stdout)) : [];
    const row = rows[0];
    if (!row) {
      // Not a frequency: the board stays as it is.
      showSetting(page, null, page.words().notFrequency(text));
      page.$('explanation').textContent = '';
      return;
    }
    setBoard(board, row.open || []);
    board.khz = row.reached_khz;
    showSetting(page, row, noteOfRow(page, row, false));
    page.$('explanation').textContent = page.decoder.decode(explained.stdout);
    await targetEntered(page);
  }

  // A diode clicked, or the direction switched: the board is kept as the
  // user made it, and the field shows what it sets in the direction, as
  // `decode` says, out of range included.
  async function boardClicked(page) {
    const board = page.state.board;
    const generation = ++board.generation;
    const bits = bitsOfBoard(board);
    const direction = side();
    const run = await page.run(['-f', 'json', 'decode', bits]);
    if (generation !== board.generation) return;
    const problem = page.problem(run);
    if (problem) {
      showSetting(page, null, problem);
      return;
    }
    const rows = JSON.parse(page.decoder.decode(run.stdout));
    const row = rows.find((r) => r.direction === direction);
    page.$('frequency').value = String(row.reached_khz);
    if (row.status !== 'out-of-range') {
      await frequencyEntered(page);
      return;
    }
    board.khz = row.reached_khz;
    showSetting(page, row, noteOfRow(page, row, true));
    const explained = await page.run(['--explain', 'decode', bits], undefined, undefined, workingColumns(page));
    if (generation !== board.generation) return;
    page.$('explanation').textContent = page.problem(explained) || page.decoder.decode(explained.stdout);
    await targetEntered(page);
  }

  // The diodes to open and close to reach the target, as `change` says.
  async function targetEntered(page) {
    const board = page.state.board;
    const typed = operandOf(page.$('target').value);
    // The field asks for a frequency, so a decimal comma is MHz there; to
    // change, one comma between whole numbers would be a list of diodes.
    const text = /^\d+,\d+$/.test(typed) ? typed.replace(',', '.') : typed;
    const mark = (n, change) => {
      board.cells[n].classList.add('to-' + change);
      page.$('diode-change-' + n).textContent = change === 'open' ? page.words().toOpen : page.words().toClose;
    };
    for (const [n, cell] of board.cells.entries()) {
      cell.classList.remove('to-open', 'to-close');
      page.$('diode-change-' + n).textContent = '';
    }
    if (text === '') {
      page.$('change').textContent = '';
      return;
    }
    // From the board's own pattern, whatever it sets: all closed, out of
    // range or off the grid.
    const args = ['change', side(), bitsOfBoard(board), text];
    const [shown, listed] = await Promise.all([page.run(['--'].concat(args)), page.run(['-f', 'csv', '--'].concat(args))]);
    const problem = page.problem(shown) || page.problem(listed);
    if (problem) {
      page.$('change').textContent = problem;
      return;
    }
    if (shown.status === 2) {
      page.$('change').textContent = page.words().notFrequency(typed);
      return;
    }
    page.$('change').textContent = page.decoder.decode(shown.stdout);
    const lines = page.decoder.decode(listed.stdout).split('\n');
    if (lines.length > 1 && lines[1] !== '') {
      const fields = lines[1].split(',');
      for (const n of fields[3].split(' ').filter(Boolean)) mark(Number(n), 'open');
      for (const n of fields[4].split(' ').filter(Boolean)) mark(Number(n), 'close');
    }
  }

  // Each diode's weight from the tool: what it alone sets in transmit.
  async function showWeights(page) {
    const patterns = [];
    for (let i = 0; i < 16; ++i) patterns.push(String(i));
    const run = await page.run(['-f', 'json', 'decode'].concat(patterns));
    if (page.problem(run)) return;
    const rows = JSON.parse(page.decoder.decode(run.stdout)).filter((r) => r.direction === 'tx');
    rows.forEach((row, i) => { page.$('diode-weight-' + i).textContent = row.matrix_khz + ' kHz'; });
  }

  // Wires the board's fields: the direction, the frequency, the target.
  function listen(page) {
    for (const radio of document.querySelectorAll('input[name="direction"]'))
      radio.addEventListener('change', () => boardClicked(page));
    const frequency = page.$('frequency');
    frequency.addEventListener('change', () => frequencyEntered(page));
    frequency.addEventListener('keydown', (event) => { if (event.key === 'Enter') frequencyEntered(page); });
    const target = page.$('target');
    target.addEventListener('change', () => targetEntered(page));
    target.addEventListener('keydown', (event) => { if (event.key === 'Enter') targetEntered(page); });
  }

  root.KelmorBoard = {
    makeBoard: makeBoard, listen: listen, showWeights: showWeights,
    frequencyEntered: frequencyEntered, operandOf: operandOf,
  };
})(typeof globalThis !== 'undefined' ? globalThis : this);
