// The page's own words. English is written here; every other language
// comes from kelmor-plan's catalogue, the one the page carries for the tool
// (po/es.po), each English text its message id. The tool's tables and its
// sheet come from the tool itself, in the same language.
(function (root) {
  'use strict';

  // Each text as the catalogue knows it; "%s" stands for what is filled in,
  // in order.
  const texts = {
    pageTitle: 'KELMOR: the diode matrix in your browser',
    heading: 'KELMOR',
    tagline: 'Which diodes to open on the YAESU FTC-2640 frequency matrix for a frequency, a band or a whole CHIRP channel file, and what a board you hold is set to; with a sheet to print and solder from. Nothing leaves your computer.',
    otherLanguage: 'Español',
    otherLanguageCode: 'es',
    switchLanguage: 'Show the page in Spanish',
    board: 'The diode board',
    direction: 'Direction',
    frequency: 'Frequency',
    frequencyHint: 'kHz as a whole number (145925), MHz with a point or a comma (145.925, 145,925), or with a unit: 145925k, 145.925 MHz. Enter sets the board.',
    diodes: 'Diodes: checked is open',
    diode: 'Diode',
    rig: 'Rig',
    openRigFile: 'Open a rig file…',
    rigFile: 'Rig file',
    rigInputs: '%s: checked is %s',
    toBe: 'to be %s',
    rigTargetHint: 'The inputs to change to go from the board as it is (whatever it is set to) to this frequency.',
    rigSetColumn: '%s %s',
    rigBetweenSteps: '%s MHz is between two steps: the board is set %s kHz lower, to %s MHz.',
    rigFileFault: 'The rig file “%s” cannot be used: %s',
    rigFileWhere: 'line %s, column %s: %s',
    working: 'The working, weight by weight',
    target: 'Go to frequency',
    targetHint: 'The diodes to open and to close to go from the board as it is (whatever it is set to) to this frequency.',
    toOpen: 'to open',
    toClose: 'to close',
    requested: 'requested',
    reached: 'reached',
    matrix: 'matrix',
    plans: 'Channel plans',
    band: 'A band of channels',
    from: 'From',
    to: 'To',
    step: 'Step',
    shift: 'Shift',
    stepHint: 'Step in kHz (12.5 or 12,5); Shift: the transmit offset, such as -600k or −600k.',
    makeBand: 'Make the band',
    file: 'CHIRP file',
    drop: 'or drop a CHIRP file anywhere on the page',
    dropReady: 'Drop the file to open it',
    dropNoFile: 'What was dropped is not a file: drop a CHIRP channel file (.csv) from your folders.',
    notChannelFile: 'This is not a CHIRP channel file: ',
    emptyFile: 'This file is empty: a CHIRP channel file has at least its header line (Location, Name, Frequency, …).',
    utf16File: 'This file is UTF-16 text, which the page does not read: save it as UTF-8 (in a spreadsheet, as “CSV UTF-8”) and open it again.',
    betweenSteps: '%s MHz is between two steps: the board is set %s kHz lower, to %s MHz (the matrix moves in 5 kHz steps).',
    outOfRange: '%s MHz is out of range for %s: the board cannot be set to it.',
    boardOutOfRange: 'The board sets %s MHz, which is out of range for %s.',
    notFrequency: '“%s” is not a frequency: write kHz as a whole number (145925), MHz with a point or a comma (145.925, 145,925), or either with a unit (145.925 MHz).',
    notStep: '“%s” is not a step: write kHz (25, 12.5, 12,5) or with a unit (12.5k).',
    notOffset: '“%s” is not a shift: a frequency with a sign, such as -600k or +0.6M.',
    badBand: 'These numbers make no band: From must not be above To, and the Step must be more than 0 and no wider than the band (at most a million channels).',
    transmit: 'transmit',
    receive: 'receive',
    settings: 'Settings',
    columnWords: 'What the columns say',
    problems: 'Problems',
    noProblems: 'No problems: every setting is ok.',
    downloadCsv: 'Download CSV',
    downloadJson: 'Download JSON',
    downloadSvg: 'Download SVG',
    printSheet: 'Print the sheet',
    sheet: 'The sheet to solder from',
    sheetHint: 'As it prints: 16 settings a page. On a small screen, zoom in to read it.',
    page: 'page',
    of: '/',
    working_: 'Working…',
    trapped: 'The module ran out of memory and was stopped. The page is still working; try a smaller file.',
    failed: 'The module could not run: ',
    language: 'Language',
    fileTooBig: 'This file is %s; the page reads channel files up to %s.',
    planTooLarge: 'This plan is too large for the page to hold: split it into narrower bands, or use a wider step.',
    oneSetting: '1 setting: %s',
    settingsOf: '%s settings: %s',
    oneReady: '1 ready',
    ready: '%s ready',
    groupBetween: '%s between steps',
    groupOutside: '%s out of range',
    oneUnread: '1 row not read',
    unread: '%s rows not read',
    oneNote: '1 note on the file',
    notes: '%s notes on the file',
    rowLine: 'Row %s: channel %s %s, %s MHz',
    rowSet: 'Row %s: channel %s %s, %s MHz → set to %s MHz',
    lineRow: 'Line %s: channel %s %s, %s MHz',
    lineSet: 'Line %s: channel %s %s, %s MHz → set to %s MHz',
    fileLine: 'Line %s: %s',
    moreRows: 'Show %s more',
    preparingPages: 'Preparing %s pages to print…',
    bandTitle: '%s–%s MHz, %s kHz steps',
    bandShifted: '%s–%s MHz, %s kHz steps, shift %s kHz',
    stemDiodes: '-diodes',
    stemBand: 'band-',
  };

  // The table's columns and the status words: the tool's own headings,
  // which its catalogue already holds.
  const columns = ['Channel', 'Name', 'Dir', 'Requested MHz', 'Reached MHz', 'Matrix kHz', 'Diodes 15-0', 'Status',
    'Open diodes'];
  const statusWords = { 'ok': 'ok', 'off-grid': 'off-grid', 'out-of-range': 'out of range' };
  // What a column's words mean, where a ham may not know them.
  const explained = {
    'Dir': 'Direction: TX is the transmit setting, RX the receive setting (the matrix value plus 21600 kHz)',
    'Requested MHz': 'The frequency asked for',
    'Reached MHz': 'The frequency the board is set to: the one asked for, or the step below it when it is off-grid',
    'Matrix kHz': 'The sum of the weights of the open diodes: the value the matrix adds up',
    'Diodes 15-0': 'The 16 diodes from 15 down to 0: 1 is open, 0 is closed',
    'Status': 'ok; off-grid: between two 5 kHz steps, set to the step below; out of range: the matrix cannot reach it',
    'Open diodes': 'The diodes to open, by number',
  };
  // The same for another rig, where the FTC-2640's offsets and steps are not
  // its own.
  const rigExplained = {
    'Dir': 'Direction: TX is the transmit setting, RX the receive setting',
    'Status': 'ok; off-grid: between two steps of the rig, set to the step below; out of range: the rig cannot reach it',
  };
  const rigTerms = [['off-grid', 'between two steps of the rig: the board is set to the step below'],
    ['out of range', 'beyond what the rig reaches in that direction: nothing is set']];
  const switchToEnglish = 'Show the page in English';
  const terms = [['off-grid', 'between two 5 kHz steps of the matrix: the board is set to the step below'],
    ['out of range', 'beyond what the matrix reaches in that direction: nothing is set']];

  // `format` with each "%s" replaced by the next of `values`.
  function fill(format, values) {
    let next = 0;
    return format.replace(/%s/g, () => String(values[next++]));
  }

  // The texts that mean something else in the tool's own messages, and so
  // have a context of their own in the catalogue.
  const contexts = { from: 'band', to: 'band' };

  // The page's words with `translate` (English text, context -> the
  // language's).
  function wordsIn(translate) {
    const said = {};
    for (const [key, text] of Object.entries(texts)) said[key] = translate(text, contexts[key]);
    const w = Object.assign({}, said);
    const say = (key, ...values) => fill(said[key], values);
    w.columns = columns.map(translate);
    w.statusWords = {};
    for (const [status, text] of Object.entries(statusWords)) w.statusWords[status] = translate(text);
    w.explain = {};
    for (const [column, text] of Object.entries(explained)) w.explain[translate(column)] = translate(text);
    w.terms = terms.map(([term, meaning]) => [translate(term), translate(meaning)]);
    w.rigExplain = Object.assign({}, w.explain);
    for (const [column, text] of Object.entries(rigExplained)) w.rigExplain[translate(column)] = translate(text);
    w.rigTerms = rigTerms.map(([term, meaning]) => [translate(term), translate(meaning)]);
    w.betweenSteps = (requested, below, reached) => say('betweenSteps', requested, below, reached);
    w.outOfRange = (requested, side) => say('outOfRange', requested, side);
    w.boardOutOfRange = (reached, side) => say('boardOutOfRange', reached, side);
    w.notFrequency = (text) => say('notFrequency', text);
    w.rigInputs = (inputs, set) => say('rigInputs', inputs, set);
    w.toBe = (word) => say('toBe', word);
    w.rigSetColumn = (inputs, set) => say('rigSetColumn', inputs, set);
    w.rigBetweenSteps = (requested, below, reached) => say('rigBetweenSteps', requested, below, reached);
    w.rigFileFault = (name, reason) => say('rigFileFault', name, reason);
    w.rigFileWhere = (line, column, reason) => say('rigFileWhere', line, column, reason);
    w.notStep = (text) => say('notStep', text);
    w.notOffset = (text) => say('notOffset', text);
    w.summary = (total, ready, between, outside, unread) => {
      const parts = [ready === 1 ? w.oneReady : say('ready', ready)];
      if (between) parts.push(say('groupBetween', between));
      if (outside) parts.push(say('groupOutside', outside));
      if (unread) parts.push(unread === 1 ? w.oneUnread : say('unread', unread));
      return total === 1 ? say('oneSetting', parts.join(', ')) : say('settingsOf', total, parts.join(', '));
    };
    w.groupBetween = (n) => say('groupBetween', n);
    w.groupOutside = (n) => say('groupOutside', n);
    w.groupUnread = (n) => (n === 1 ? w.oneUnread : say('unread', n));
    w.groupNotes = (n) => (n === 1 ? w.oneNote : say('notes', n));
    // A setting by the file's line its channel's record begins on (`line`),
    // or, for a row of no file (a band's), by its row in the table.
    w.rowLine = (index, line, channel, side, requested, reached) => {
      if (line === null)
        return reached ? say('rowSet', index, channel, side, requested, reached) : say('rowLine', index, channel, side, requested);
      return reached ? say('lineSet', line, channel, side, requested, reached) : say('lineRow', line, channel, side, requested);
    };
    w.fileLine = (line, reason) => say('fileLine', line, reason);
    w.fileTooBig = (size, largest) => say('fileTooBig', size, largest);
    w.moreRows = (n) => say('moreRows', n);
    w.preparingPages = (n) => say('preparingPages', n);
    w.bandTitle = (from, to, step, shift) =>
      (shift ? say('bandShifted', from, to, step, shift) : say('bandTitle', from, to, step));
    return w;
  }

  // The messages of a GNU catalogue (.mo, either byte order): English text
  // -> its translation.
  function readCatalogue(bytes) {
    const messages = new Map();
    if (!bytes || bytes.length < 28) return messages;
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const little = view.getUint32(0, true) === 0x950412de;
    if (!little && view.getUint32(0, false) !== 0x950412de) return messages;
    const word = (at) => view.getUint32(at, little);
    const count = word(8);
    const originals = word(12);
    const translations = word(16);
    const decoder = new TextDecoder();
    const text = (table, i) => decoder.decode(bytes.subarray(word(table + 8 * i + 4), word(table + 8 * i + 4) + word(table + 8 * i)));
    for (let i = 0; i < count; ++i) messages.set(text(originals, i), text(translations, i));
    return messages;
  }

  const words = { en: wordsIn((text) => text) };
  // The Spanish words, from the catalogue's bytes; a text it lacks stays
  // English. The switch of the Spanish page leads to English, named as
  // English names itself.
  words.useCatalogue = function (bytes) {
    const messages = readCatalogue(bytes);
    const translate = (text, context) =>
      (context && messages.get(context + '\u0004' + text)) || messages.get(text) || text;
    words.es = wordsIn(translate);
    words.es.otherLanguage = 'English';
    words.es.otherLanguageCode = 'en';
    words.es.switchLanguage = translate(switchToEnglish);
    return messages;
  };
  // For the tests: every text the catalogue must hold, with its context.
  words.messageIds = () => Object.entries(texts).map(([key, text]) => [text, contexts[key] || null])
    .concat(columns.map((text) => [text, null]), Object.values(statusWords).map((text) => [text, null]),
      Object.values(explained).map((text) => [text, null]), terms.flat().map((text) => [text, null]),
      Object.values(rigExplained).map((text) => [text, null]), rigTerms.flat().map((text) => [text, null]),
      [[switchToEnglish, null]]);
  words.readCatalogue = readCatalogue;
  root.KelmorWords = words;
})(typeof globalThis !== 'undefined' ? globalThis : this);
