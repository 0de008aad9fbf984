// The diode board: the frequency field, the rig's inputs, the working of
// --explain and the change to a target, each answer the tool's own.
(function (root) {
  'use strict';

  // The FTC-2640's sixteen diodes, 15 first, each named by its number.
  function ftcInputs() {
    const inputs = [];
    for (let i = 15; i >= 0; --i) inputs.push({ key: i, name: String(i), weight: null });
    return inputs;
  }

  // Puts the rig's inputs on the page (the FTC-2640's sixteen diodes when no
  // rig is chosen), in the order its patterns list them; a click on one
  // asks the tool for the frequency the board then encodes.
  function makeBoard(page) {
    const board = page.state.board;
    const rig = page.state.rig;
    const grid = page.$('diodes');
    board.inputs = rig.inputs || ftcInputs();
    board.boxes = [];
    board.labels = [];
    board.cells = [];
    grid.replaceChildren();
    for (const input of board.inputs) {
      const i = input.key;
      const cell = document.createElement('label');
      cell.className = 'diode';
      const box = document.createElement('input');
      box.type = 'checkbox';
      box.id = 'diode-' + i;
      box.dataset.diode = String(i);
      const name = document.createElement('span');
      name.className = 'diode-name';
      name.id = 'diode-name-' + i;
      // Named by its number or its name alone; the weight is its description.
      box.setAttribute('aria-labelledby', name.id);
      const weight = document.createElement('span');
      weight.className = 'diode-weight';
      weight.id = 'diode-weight-' + i;
      if (input.weight !== null) weight.textContent = input.weight;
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
    nameInputs(page);
  }

  // The inputs' names and the board's legend in the page's language: the
  // FTC-2640's "Diode 5", another rig's own names and words.
  function nameInputs(page) {
    const w = page.words();
    const rig = page.state.rig;
    const board = page.state.board;
    for (const input of board.inputs || [])
      board.labels[input.key].textContent = rig.inputs ? input.name : w.diode + ' ' + input.name;
    page.$('diodes-legend').textContent = rig.inputs ? w.rigInputs(rig.inputsWord, rig.setWord) : w.diodes;
    page.$('target-hint').textContent = rig.inputs ? w.rigTargetHint : w.targetHint;
  }

  function side() { return document.querySelector('input[name="direction"]:checked').value; }

  // The board's pattern as the tool reads it: each input in the board's
  // order, in the rig's digits.
  function bitsOfBoard(page) {
    const board = page.state.board;
    const digits = page.state.rig.digits || '10';
    return board.inputs.map((input) => (board.boxes[input.key].checked ? digits[0] : digits[1])).join('');
  }

  // Checks the inputs that `open` (the tool's list: numbers or names) sets.
  function setBoard(board, open) {
    const names = open.map(String);
    for (const input of board.inputs) board.boxes[input.key].checked = names.includes(input.name);
  }

  // The key of the input the tool names `name`, or undefined.
  function keyOf(board, name) {
    const input = board.inputs.find((each) => each.name === name);
    return input && input.key;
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
    if (row.status === 'off-grid') {
      const between = page.state.rig.inputs ? w.rigBetweenSteps : w.betweenSteps;
      return between(row.requested_mhz, String(Math.round((row.requested_khz - row.reached_khz) * 1000) / 1000),
        row.reached_mhz);
    }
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
    const bits = bitsOfBoard(page);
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
    // The FTC-2640's board is set again from its frequency, which makes the
    // same pattern. Another rig's is kept as clicked: its patterns need not
    // be the ones the tool chooses for their frequency (Duplex fitted on a
    // rig whose receive pattern sets transmit too).
    if (row.status !== 'out-of-range' && !page.state.rig.inputs) {
      await frequencyEntered(page);
      return;
    }
    // A tied input is as the rig ties it, whatever was clicked.
    setBoard(board, row.open || []);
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
    const rig = page.state.rig;
    const mark = (name, change) => {
      const n = keyOf(board, name);
      if (n === undefined) return;
      board.cells[n].classList.add('to-' + change);
      const w = page.words();
      page.$('diode-change-' + n).textContent = !rig.inputs ? (change === 'open' ? w.toOpen : w.toClose)
        : w.toBe(change === 'open' ? rig.setWord : rig.unsetWord);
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
    const args = ['change', side(), bitsOfBoard(page), text];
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
      for (const name of fields[3].split(' ').filter(Boolean)) mark(name, 'open');
      for (const name of fields[4].split(' ').filter(Boolean)) mark(name, 'close');
    }
  }

  // Each diode's weight from the tool: what it alone sets in transmit.
  // Another rig's weights come with its inputs (rig.js).
  async function showWeights(page) {
    if (page.state.rig.inputs) return;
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
    makeBoard: makeBoard, nameInputs: nameInputs, listen: listen, showWeights: showWeights,
    frequencyEntered: frequencyEntered, operandOf: operandOf,
  };
})(typeof globalThis !== 'undefined' ? globalThis : this);
