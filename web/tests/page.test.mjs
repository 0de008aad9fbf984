// kelmor.html in Debian's chromium, used as a person would: typing, clicking
// diodes, the band form, opening a stock CHIRP list, the downloads against
// the native tool's bytes, printing, Spanish, a phone's screen, the keyboard
// alone, axe-core. No request leaves the page and nothing is logged as an
// error. Screenshots go to $KELMOR_PAGE_OUTPUT.
//
//   KELMOR_PAGE KELMOR_PLAN KELMOR_PLAN_LOCALEDIR LOCPATH KELMOR_PAGE_TOOLS
//   KELMOR_PAGE_OUTPUT CHROMIUM KELMOR_PAGE_READS_PROFILES: see page_tests.cpp

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

const require = createRequire(path.join(process.env.KELMOR_PAGE_TOOLS, 'x.js'));
const { chromium } = require('playwright-core');
const axeSource = fs.readFileSync(path.join(process.env.KELMOR_PAGE_TOOLS, 'axe-core', 'axe.min.js'), 'utf8');

const pageUrl = pathToFileURL(process.env.KELMOR_PAGE).href;
const screens = process.env.KELMOR_PAGE_OUTPUT;
fs.mkdirSync(screens, { recursive: true });
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kelmor-page-'));
const stockFolder = '/usr/share/chirp/stock_configs';
const stockName = 'US Marine VHF Channels.csv';

function runNative(args, options = {}) {
  const env = { PATH: '/usr/bin:/bin', KELMOR_PLAN_LOCALEDIR: process.env.KELMOR_PLAN_LOCALEDIR };
  if (options.spanish) Object.assign(env, { LANG: 'es_ES.UTF-8', LOCPATH: process.env.LOCPATH });
  const run = spawnSync(process.env.KELMOR_PLAN, args, { cwd: options.cwd || folder, env: env, stdio: ['ignore', 'pipe', 'pipe'], maxBuffer: 1 << 30 });
  assert.equal(run.error, undefined);
  return { status: run.status, stdout: run.stdout, stderr: run.stderr.toString('utf8') };
}

let browser;
before(async () => {
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM, args: ['--no-sandbox'] });
});
after(async () => {
  await browser.close();
  fs.rmSync(folder, { recursive: true, force: true });
});

// A fresh page in its own context, watched: every request and every error
// on its console is kept for the checks at its end.
async function openPage(options = {}) {
  const context = await browser.newContext({
    locale: options.locale || 'en-US',
    viewport: options.viewport || { width: 1280, height: 900 },
    acceptDownloads: true,
  });
  const page = await context.newPage();
  const watched = { requests: [], errors: [] };
  page.on('request', (request) => watched.requests.push(request.url()));
  page.on('console', (message) => { if (message.type() === 'error') watched.errors.push(message.text()); });
  page.on('pageerror', (error) => watched.errors.push(String(error)));
  await page.goto(pageUrl);
  await page.waitForSelector('body[data-ready="true"]');
  return { page, context, watched };
}

// The page asked for nothing but itself (and the downloads it made), and
// logged no error.
async function closePage({ page, context, watched }) {
  const foreign = watched.requests.filter((url) => url !== pageUrl && !url.startsWith('blob:'));
  assert.deepEqual(foreign, [], 'requests the page made');
  assert.deepEqual(watched.errors, [], 'errors on the console');
  await context.close();
  void page;
}

async function statusText(page) {
  return (await page.getByRole('status').first().textContent()).trim();
}

async function checkedDiodes(page, word = 'Diode') {
  const open = [];
  for (let i = 0; i < 16; ++i)
    if (await page.getByRole('checkbox', { name: word + ' ' + i, exact: true }).isChecked()) open.push(i);
  return open;
}

async function downloaded(page, buttonName) {
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.getByRole('button', { name: buttonName }).click(),
  ]);
  return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
}

async function openFile(page, file) {
  const before = await page.locator('#plan-summary').textContent();
  await page.getByLabel(/CHIRP/).setInputFiles(file);
  await page.waitForFunction((old) => document.getElementById('plan-summary').textContent !== old &&
    document.getElementById('plan').dataset.state !== 'working', before);
}

// The cells of the table's rows shown, each row's texts in order.
async function tableCells(page, selector = '#settings tbody tr:not(.rows-later)') {
  return page.locator(selector).evaluateAll((rows) => rows.map((row) => Array.from(row.cells).map((cell) => cell.textContent)));
}

// The cells a row of the tool's JSON makes in the table: every field as the
// tool gives it, the status in the page's words.
async function cellsOfRow(page, row) {
  const statusWords = await page.evaluate(() => KelmorWords[document.documentElement.lang].statusWords);
  return [row.channel, row.name, row.direction.toUpperCase(), row.requested_mhz, row.reached_mhz, row.matrix_khz,
    row.grouped_bits, statusWords[row.status], row.open.join(' ')].map((value) => (value === null ? '' : String(value)));
}

// The summary line of a plan as the page says it, from the tool's rows and
// the count of rows it could not read.
function summaryOf(rows, unread = 0, spanish = false) {
  const count = (status) => rows.filter((row) => row.status === status).length;
  const ready = count('ok');
  const parts = [ready + (spanish ? (ready === 1 ? ' listo' : ' listos') : ' ready')];
  if (count('off-grid')) parts.push(count('off-grid') + (spanish ? ' entre pasos' : ' between steps'));
  if (count('out-of-range')) parts.push(count('out-of-range') + (spanish ? ' fuera de rango' : ' out of range'));
  if (unread) parts.push(unread + (spanish ? (unread === 1 ? ' fila sin leer' : ' filas sin leer') : (unread === 1 ? ' row not read' : ' rows not read')));
  return rows.length + (spanish ? (rows.length === 1 ? ' ajuste: ' : ' ajustes: ') : (rows.length === 1 ? ' setting: ' : ' settings: ')) + parts.join(', ');
}

// The titles of the groups of problems shown.
async function problemGroups(page) {
  return (await page.locator('#problems .problem-group > summary').allTextContents()).map((text) => text.trim());
}

// Nothing the page shows speaks to a shell.
async function noShellWords(page) {
  const text = await page.locator('main').innerText();
  for (const word of ['kelmor-plan:', 'exit status', 'estado de salida', '--help'])
    assert.ok(!text.includes(word), 'the page says ' + JSON.stringify(word));
}

async function axeFaults(page) {
  await page.evaluate(axeSource);
  const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  return result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => v.id + ': ' + v.nodes.map((n) => n.target.join(' ')).join(', '));
}

test('the board: typing a frequency, clicking diodes, the working and the change', async () => {
  const opened = await openPage();
  const { page } = opened;
  const frequency = page.getByLabel('Frequency', { exact: true });
  await frequency.fill('145.925 MHz');
  await frequency.press('Enter');
  await page.waitForFunction(() => document.getElementById('setting').textContent.includes('145925 kHz, reached'));
  assert.equal(await statusText(page), 'TX: requested 145925 kHz, reached 145925 kHz, matrix 145925 kHz — ok');
  assert.deepEqual(await checkedDiodes(page), [0, 9, 12, 13, 14]);
  assert.equal(await page.locator('#explanation').textContent(), runNative(['--explain', 'tx', '145.925MHz']).stdout.toString());
  // Each diode shows its weight in kHz.
  assert.equal(await page.locator('#diode-weight-14').textContent(), '81920 kHz');
  // The rig selector is there where the page reads rig profiles; a page
  // that knows the FTC-2640 alone has none.
  assert.equal(await page.locator('#rig-field').isVisible(), process.env.KELMOR_PAGE_READS_PROFILES === '1');

  // Off the grid: the tool's row, and what it means in the page's words.
  await frequency.fill('145912.5k');
  await frequency.press('Enter');
  await page.waitForFunction(() => document.getElementById('setting').textContent.includes('off-grid'));
  const offGrid = await statusText(page);
  assert.match(offGrid, /^TX: requested 145912\.5 kHz, reached 145910 kHz, matrix 145910 kHz — off-grid/);
  assert.ok(offGrid.endsWith('145.9125 MHz is between two steps: the board is set 2.5 kHz lower, to 145.910 MHz ' +
    '(the matrix moves in 5 kHz steps).'), offGrid);
  await noShellWords(page);

  // A decimal comma, as in much of Europe.
  await frequency.fill('145,925');
  await frequency.press('Enter');
  await page.waitForFunction(() => document.getElementById('setting').textContent.includes('145925 kHz, reached'));
  assert.deepEqual(await checkedDiodes(page), [0, 9, 12, 13, 14]);

  // RX keeps the board the user made, and shows what it sets in receive:
  // the matrix value plus the receive offset.
  await page.getByRole('radio', { name: 'RX' }).check();
  await page.waitForFunction(() => document.getElementById('setting').textContent.startsWith('RX'));
  assert.equal(await statusText(page), 'RX: requested 167525 kHz, reached 167525 kHz, matrix 145925 kHz — ok');
  assert.equal(await frequency.inputValue(), '167525');
  assert.deepEqual(await checkedDiodes(page), [0, 9, 12, 13, 14]);

  // A click on a diode: the frequency the board now encodes.
  await page.getByRole('radio', { name: 'TX' }).check();
  await page.waitForFunction(() => document.getElementById('setting').textContent.startsWith('TX'));
  assert.equal(await frequency.inputValue(), '145925');
  await page.getByRole('checkbox', { name: 'Diode 1', exact: true }).check();
  await page.waitForFunction(() => document.getElementById('frequency').value === '145935');
  assert.equal(await statusText(page), 'TX: requested 145935 kHz, reached 145935 kHz, matrix 145935 kHz — ok');
  assert.deepEqual(await checkedDiodes(page), [0, 1, 9, 12, 13, 14]);

  // The target: which diodes to open and close, as change says.
  const target = page.getByLabel('Go to frequency');
  await target.fill('145800');
  await target.press('Enter');
  await page.waitForFunction(() => document.getElementById('change').textContent !== '');
  assert.equal(await page.locator('#change').textContent(), runNative(['change', 'tx', '145935', '145800']).stdout.toString());
  assert.ok(await page.locator('label.diode.to-close').count() > 0);
  // Each diode to change says so in words, not in colour alone.
  const [, , , toOpen, toClose] = runNative(['-f', 'csv', 'change', 'tx', '145935', '145800']).stdout.toString().split('\n')[1].split(',');
  for (const [list, word] of [[toOpen, 'to open'], [toClose, 'to close']])
    for (const n of list.split(' ').filter(Boolean))
      assert.equal(await page.locator('#diode-change-' + n).textContent(), word, 'diode ' + n);
  assert.equal(await page.locator('.diode-change:not(:empty)').count(),
    toOpen.split(' ').filter(Boolean).length + toClose.split(' ').filter(Boolean).length);
  assert.deepEqual(await axeFaults(page), []);

  // Every diode closed: out of range in both directions. The field follows
  // the board, and Go to frequency starts from its pattern.
  for (const n of [0, 1, 9, 12, 13, 14]) {
    await page.getByRole('checkbox', { name: 'Diode ' + n, exact: true }).uncheck();
    await page.waitForFunction((diode) => !document.getElementById('diode-' + diode).checked, n);
  }
  await page.waitForFunction(() => document.getElementById('frequency').value === '0');
  await page.waitForFunction(() => document.getElementById('setting').textContent.includes('out of range for transmit'));
  await target.fill('145925');
  await target.press('Enter');
  await page.waitForFunction(() => document.getElementById('change').textContent.includes('145.925'));
  assert.equal(await page.locator('#change').textContent(), runNative(['change', 'tx', '0000000000000000', '145925']).stdout.toString());
  assert.deepEqual(await page.locator('label.diode.to-open input').evaluateAll((boxes) => boxes.map((b) => Number(b.dataset.diode)).sort((a, b) => a - b)),
    [0, 9, 12, 13, 14]);
  // A decimal comma in the field is MHz, as in every field of the page: 0,9
  // is 0.9 MHz, not the list of diodes 0 and 9 that change would take it for.
  await target.fill('0,9');
  await target.press('Enter');
  await page.waitForFunction(() => document.getElementById('change').textContent.includes('0.900 MHz'));
  assert.equal(await page.locator('#change').textContent(), runNative(['change', 'tx', '0000000000000000', '0.9']).stdout.toString());
  await page.getByRole('radio', { name: 'RX' }).check();
  await page.waitForFunction(() => document.getElementById('frequency').value === '21600');
  assert.ok((await statusText(page)).includes('The board sets 21.600 MHz, which is out of range for receive.'));
  // Something that is no frequency, in the page's words.
  await target.fill('abc');
  await target.press('Enter');
  await page.waitForFunction(() => document.getElementById('change').textContent.includes('abc'));
  assert.match(await page.locator('#change').textContent(), /^“abc” is not a frequency: /);
  await noShellWords(page);
  await closePage(opened);
});

test('the band form: table, sheet and downloads as kelmor-plan band writes them', async () => {
  const opened = await openPage();
  const { page } = opened;
  await page.getByLabel('From', { exact: true }).fill('145600');
  await page.getByLabel('To', { exact: true }).fill('145787.5k');
  await page.getByLabel('Step', { exact: true }).fill('12.5k');
  await page.getByLabel('Shift', { exact: true }).fill('-600k');
  await page.getByRole('button', { name: 'Make the band' }).click();
  await page.waitForSelector('.sheet-page', { state: 'attached' });
  const args = ['band', '--shift=-600k', '--', '145600', '145787.5k', '12.5k'];
  const rows = JSON.parse(runNative(['-f', 'json'].concat(args)).stdout.toString());
  // The band in words, on the screen and on every printed page.
  const words = '145.600–145.7875 MHz, 12.5 kHz steps, shift −600 kHz';
  assert.equal(await page.locator('#plan-title').textContent(), words);
  for (const caption of await page.locator('.sheet-page figcaption').allTextContents())
    assert.ok(caption.startsWith(words + ' — page '), caption);
  // The command line of the tool's own heading is not what a page shows.
  assert.ok(!(await page.locator('#sheet svg text.title').first().isVisible()));
  assert.ok(!(await page.locator('main').innerText()).includes('kelmor-plan band'));
  assert.equal(await page.locator('#plan-summary').textContent(), summaryOf(rows));
  assert.equal(await page.locator('#settings tbody tr').count(), rows.length);
  const expected = [];
  for (const row of rows) expected.push(await cellsOfRow(page, row));
  assert.deepEqual(await tableCells(page), expected);
  assert.equal(await page.locator('.sheet-page').count(), Math.ceil(rows.length / 16));
  for (const [format, button] of [['csv', 'Download CSV'], ['json', 'Download JSON'], ['svg', 'Download SVG']]) {
    const got = await downloaded(page, button);
    assert.ok(got.bytes.equals(runNative(['-f', format].concat(args)).stdout), format + ' download');
    assert.equal(got.name, 'band-145600-145787.5k-12.5k.' + format);
  }
  // Decimal commas and the Unicode minus, as a Spanish keyboard or a pasted
  // plan writes them: the same band.
  await page.getByLabel('To', { exact: true }).fill('145787,5k');
  await page.getByLabel('Step', { exact: true }).fill('12,5');
  await page.getByLabel('Shift', { exact: true }).fill('\u2212600k');
  await page.getByRole('button', { name: 'Make the band' }).click();
  await page.waitForFunction(() => document.getElementById('plan').dataset.state === 'shown' &&
    document.getElementById('plan-title').textContent.includes('shift'));
  assert.equal(await page.locator('#plan-title').textContent(), words);
  assert.deepEqual(await tableCells(page), expected);
  // A step that is no step, in the page's words: no table, no downloads.
  await page.getByLabel('Step', { exact: true }).fill('12,5,0');
  await page.getByRole('button', { name: 'Make the band' }).click();
  await page.waitForSelector('#plan[data-state="failed"]');
  assert.equal(await page.locator('#plan-summary').textContent(), '“12,5,0” is not a step: write kHz (25, 12.5, 12,5) or with a unit (12.5k).');
  assert.ok(await page.getByRole('button', { name: 'Download CSV' }).isDisabled());
  assert.ok(!(await page.locator('#settings').isVisible()));
  await noShellWords(page);
  // Numbers that are each right but make no band: the page's words, never
  // the tool's hint that names its --help.
  for (const [from, to, step] of [['145787.5k', '145600', '12.5'], ['145600', '145787.5k', '0'], ['145600', '145787.5k', '-25']]) {
    await page.getByLabel('From', { exact: true }).fill(from);
    await page.getByLabel('To', { exact: true }).fill(to);
    await page.getByLabel('Step', { exact: true }).fill(step);
    await page.locator('#plan-summary').evaluate((summary) => { summary.textContent = ''; });
    await page.getByRole('button', { name: 'Make the band' }).click();
    await page.waitForFunction(() => document.getElementById('plan').dataset.state === 'failed' &&
      document.getElementById('plan-summary').textContent !== '');
    assert.equal(await page.locator('#plan-summary').textContent(), 'These numbers make no band: From must not be above To, ' +
      'and the Step must be more than 0 and no wider than the band (at most a million channels).', [from, to, step].join(' '));
    await noShellWords(page);
  }
  await closePage(opened);
});

test('a stock CHIRP list: the table, the sheet, each download and the printed pages', async () => {
  const opened = await openPage();
  const { page } = opened;
  const file = path.join(stockFolder, stockName);
  await openFile(page, file);
  const native = (format) => runNative(['-f', format, 'channels', stockName], { cwd: stockFolder });
  const rows = JSON.parse(native('json').stdout.toString());
  assert.ok(rows.length > 16);
  assert.equal(await page.locator('#settings tbody tr').count(), rows.length);
  const first = page.locator('#settings tbody tr').first();
  assert.equal(await first.locator('td').nth(0).textContent(), rows[0].name);
  // Every cell of every row as the tool's JSON has it.
  const expected = [];
  for (const row of rows) expected.push(await cellsOfRow(page, row));
  assert.deepEqual(await tableCells(page), expected);
  assert.equal(await page.locator('#plan-summary').textContent(), summaryOf(rows));
  // The problems grouped by kind, with their counts; none open at first.
  const between = rows.filter((row) => row.status === 'off-grid').length;
  const outside = rows.filter((row) => row.status === 'out-of-range').length;
  const groups = [];
  if (between) groups.push(between + ' between steps');
  if (outside) groups.push(outside + ' out of range');
  assert.deepEqual(await problemGroups(page), groups);
  if (groups.length === 0)
    assert.equal(await page.locator('#problems .no-problems').textContent(), 'No problems: every setting is ok.');
  assert.equal(await page.locator('#problems li').count(), 0);
  await noShellWords(page);
  for (const [format, button] of [['csv', 'Download CSV'], ['json', 'Download JSON'], ['svg', 'Download SVG']]) {
    const got = await downloaded(page, button);
    assert.ok(got.bytes.equals(native(format).stdout), format + ' download equals kelmor-plan channels -f ' + format);
    assert.equal(got.name, 'US Marine VHF Channels-diodes.' + format);
  }
  // Printing: 16 settings a page, the title, the legend and the page number
  // on each.
  const pages = Math.ceil(rows.length / 16);
  assert.equal(await page.locator('.sheet-page').count(), pages);
  for (const figure of await page.locator('.sheet-page').all()) {
    assert.equal(await figure.locator('text.title').count(), 1);
    assert.equal(await figure.locator('g.legend').count(), 1);
    assert.ok((await figure.locator('g.setting').count()) <= 16);
  }
  assert.equal(await page.locator('.sheet-page figcaption').last().textContent(), stockName + ' — page ' + pages + ' / ' + pages);
  await page.waitForSelector('#sheet[data-complete="true"]', { state: 'attached' });
  const pdf = await page.pdf({ format: 'A4', preferCSSPageSize: true });
  const printed = (pdf.toString('latin1').match(/\/Type\s*\/Page[^s]/g) || []).length;
  assert.equal(printed, pages, 'printed pages');
  await page.screenshot({ path: path.join(screens, 'desktop-en.png'), fullPage: false });
  await page.locator('.sheet').scrollIntoViewIfNeeded();
  await page.screenshot({ path: path.join(screens, 'desktop-en-plan.png') });
  assert.deepEqual(await axeFaults(page), []);
  await closePage(opened);
});

test('a long plan: the table holds the rows near the screen and tells them all, the sheet draws its pages near the screen and every page for printing', async () => {
  const opened = await openPage();
  const { page } = opened;
  const name = 'long.csv';
  let text = 'Location,Name,Frequency,Duplex,Offset\n';
  for (let i = 1; i <= 400; ++i)
    text += i + ',Ch ' + i + ',' + (145 + i * 0.0125).toFixed(4) + ',' + (i % 2 ? '-' : '') + ',0.6\n';
  fs.writeFileSync(path.join(folder, name), text);
  await openFile(page, path.join(folder, name));
  const rows = JSON.parse(runNative(['-f', 'json', 'channels', name]).stdout.toString());
  assert.equal(rows.length, 800);
  assert.equal(await page.locator('#settings').getAttribute('aria-rowcount'), String(rows.length + 1));
  const shownRows = page.locator('#settings tbody tr:not(.rows-later)');
  const shown = await shownRows.count();
  assert.ok(shown > 0 && shown < rows.length, shown + ' rows in the table');
  // A row shown at its place says what the tool's row at that place says.
  const rowAt = (index) => page.locator('#settings tr[aria-rowindex="' + (index + 2) + '"]');
  const cellsOf = async (index) => rowAt(index).locator('th, td').allTextContents();
  const expected = (index) => cellsOfRow(page, rows[index]);
  assert.deepEqual(await cellsOf(0), await expected(0));
  assert.equal(await rowAt(rows.length - 1).count(), 0);
  await page.locator('#table-wrap').evaluate((wrap) => { wrap.scrollTop = wrap.scrollHeight; });
  await rowAt(rows.length - 1).waitFor();
  assert.deepEqual(await cellsOf(rows.length - 1), await expected(rows.length - 1));
  assert.ok(await shownRows.count() < rows.length);
  assert.deepEqual(await axeFaults(page), []);

  const pages = Math.ceil(rows.length / 16);
  const figures = page.locator('.sheet-page');
  assert.equal(await figures.count(), pages);
  assert.equal(await figures.first().locator('svg text.title').count(), 1);
  const last = figures.last();
  assert.equal(await last.locator('svg').count(), 0, 'the last page is drawn only near the screen');
  await last.scrollIntoViewIfNeeded();
  await last.locator('svg').waitFor();
  assert.equal(await last.locator('g.legend').count(), 1);
  assert.ok((await last.textContent()).includes(rows[rows.length - 1].name));
  // Printing draws every page, then the page goes back to those near the
  // screen.
  await page.evaluate(() => window.addEventListener('beforeprint', () => {
    window.pagesPrinted = document.querySelectorAll('.sheet-slot svg').length;
  }));
  const pdf = await page.pdf({ format: 'A4', preferCSSPageSize: true });
  assert.equal(await page.evaluate(() => window.pagesPrinted), pages);
  assert.equal((pdf.toString('latin1').match(/\/Type\s*\/Page[^s]/g) || []).length, pages, 'printed pages');
  assert.ok(await page.locator('.sheet-slot svg').count() < pages);
  // The page's print button: it says it is preparing the pages, and the
  // browser's print starts once every page is drawn.
  await page.evaluate(() => {
    window.printNotes = [];
    new MutationObserver(() => {
      const note = document.getElementById('print-note');
      if (!note.hidden) window.printNotes.push(note.textContent);
    }).observe(document.getElementById('print-note'), { attributes: true, childList: true });
    window.print = () => { window.drawnWhenPrinted = document.querySelectorAll('.sheet-slot svg').length; };
  });
  await page.getByRole('button', { name: 'Print the sheet' }).click();
  await page.waitForFunction(() => window.drawnWhenPrinted !== undefined);
  assert.equal(await page.evaluate(() => window.drawnWhenPrinted), pages);
  assert.ok((await page.evaluate(() => window.printNotes)).includes('Preparing ' + pages + ' pages to print…'));
  assert.ok(await page.locator('#print-note').isHidden());
  const got = await downloaded(page, 'Download SVG');
  assert.ok(got.bytes.equals(runNative(['-f', 'svg', 'channels', name]).stdout));
  await closePage(opened);
});

test('malformed rows, markup in names and bad files: the tool\'s messages, and names stay text', async () => {
  const opened = await openPage();
  const { page } = opened;
  const name = 'odd.csv';
  fs.writeFileSync(path.join(folder, name),
    'Location,Name,Frequency,Duplex,Offset\n' +
    '1,<img src=x onerror="window.kelmorHit=1">,145.5,,0\n' +
    '2,"<script>window.kelmorHit=2</script>",146.5,-,0.6\n' +
    '3,Broken,145.x,,0\n' +
    '4,Odd,145.5125,,0\n' +
    '5,Bad,145.5,sideways,0\n');
  await openFile(page, path.join(folder, name));
  const native = runNative(['-f', 'json', 'channels', name]);
  const nativeRows = JSON.parse(native.stdout.toString());
  assert.equal(await page.locator('#plan-summary').textContent(), summaryOf(nativeRows, 2));
  assert.deepEqual(await problemGroups(page), ['2 between steps', '2 rows not read']);
  // Each group opens to its rows, with their line numbers: the tool's
  // reasons without its name.
  await page.locator('#problems .problem-group > summary', { hasText: 'rows not read' }).click();
  // A group's rows are made when it opens.
  await page.locator('#problems .problem-group[open] li').first().waitFor();
  const reasons = native.stderr.split('\n').filter((line) => /:\d+: /.test(line) && !line.includes('channel '))
    .map((line) => line.replace(/^kelmor-plan: [^:]*:(\d+): /, 'Line $1: '));
  assert.deepEqual(await page.locator('#problems .problem-group[open] li').allTextContents(), reasons);
  assert.equal(reasons.length, 2);
  assert.ok(reasons[0].startsWith('Line 4: ') && reasons[1].startsWith('Line 6: '), reasons.join('\n'));
  await page.locator('#problems .problem-group > summary', { hasText: 'between steps' }).click();
  await page.waitForFunction(() => document.querySelectorAll('#problems .problem-group[open]').length === 2 &&
    document.querySelectorAll('#problems .problem-group[open] li').length > 2);
  assert.ok((await page.locator('#problems .problem-group[open] li').allTextContents())
    .includes('Line 5: channel 4 RX, 145.5125 MHz → set to 145.510 MHz'));
  await noShellWords(page);
  assert.equal(await page.locator('#settings tbody tr').first().locator('td').first().textContent(),
    '<img src=x onerror="window.kelmorHit=1">');
  assert.equal(await page.locator('main img, main script').count(), 0);
  assert.equal(await page.evaluate(() => window.kelmorHit), undefined);
  assert.ok((await page.locator('#sheet').textContent()).includes('<img src=x'));
  for (const button of ['Download CSV', 'Download SVG']) {
    const format = button.slice(-3).toLowerCase();
    assert.ok((await downloaded(page, button)).bytes.equals(runNative(['-f', format, 'channels', name]).stdout));
  }

  // NUL bytes with bytes that are not UTF-8: a note on the file, and the
  // rows.
  fs.writeFileSync(path.join(folder, 'nul.csv'), 'Location,Name,Frequency,Duplex,Offset\n1,A\u0000\u00ff,145.5,,0\n', 'latin1');
  await openFile(page, path.join(folder, 'nul.csv'));
  assert.deepEqual(await problemGroups(page), ['1 note on the file']);
  assert.equal(await page.locator('#settings tbody tr').count(), 2);

  // What is no channel file: an error in the page's style, saying so, and
  // no downloads, no empty table, no blank sheet. The page goes on.
  const png = Buffer.from('89504e470d0a1a0a0000000d49484452', 'hex');
  for (const [file, bytes, said] of [
    ['notes.txt', 'Dear club,\nno channels here.\n', /^This is not a CHIRP channel file: the header has no column Location; it holds: Dear club/],
    ['empty.csv', '', /^This file is empty: /],
    ['picture.png', png, /^This is not a CHIRP channel file: /],
    ['other.csv', 'Name,Frequency\nA,145.5\n', /^This is not a CHIRP channel file: no column Location in the header row$/],
    ['unicode.csv', Buffer.from('\ufeffLocation,Name,Frequency\n1,A,145.5\n', 'utf16le'),
      /^This file is UTF-16 text, which the page does not read: save it as UTF-8 \(in a spreadsheet, as “CSV UTF-8”\)/]]) {
    fs.writeFileSync(path.join(folder, file), bytes, typeof bytes === 'string' ? 'latin1' : undefined);
    await openFile(page, path.join(folder, file));
    await page.waitForSelector('#plan[data-state="failed"]');
    const summary = page.locator('#plan-summary');
    assert.match(await summary.textContent(), said, file);
    assert.ok(await summary.evaluate((element) => element.classList.contains('error')), file);
    // Neither the tool's name nor a command for a shell.
    assert.ok(!/kelmor-plan|iconv/.test(await summary.textContent()), file);
    for (const button of ['Download CSV', 'Download JSON', 'Download SVG'])
      assert.ok(await page.getByRole('button', { name: button }).isDisabled(), file + ': ' + button);
    assert.ok(!(await page.locator('#settings').isVisible()), file + ': no table');
    assert.ok(!(await page.locator('#sheet-section').isVisible()), file + ': no sheet');
    assert.equal(await page.locator('.sheet-page').count(), 0);
    await noShellWords(page);
  }
  // A channel list whose every row is malformed is no other kind of file:
  // its rows not read, and no empty table or sheet.
  fs.writeFileSync(path.join(folder, 'broken.csv'), 'Location,Name,Frequency,Duplex,Offset\n1,A,abc,,0\n2,B,146.52,x,0\n');
  await openFile(page, path.join(folder, 'broken.csv'));
  assert.equal(await page.locator('#plan-summary').textContent(), '0 settings: 0 ready, 2 rows not read');
  assert.deepEqual(await problemGroups(page), ['2 rows not read']);
  assert.ok(!(await page.locator('#settings').isVisible()));
  assert.ok(!(await page.locator('#sheet-section').isVisible()));
  await openFile(page, path.join(folder, name));
  assert.equal(await page.locator('#plan').getAttribute('data-state'), 'shown');
  assert.ok(await page.locator('#settings').isVisible());
  await closePage(opened);
});

test('a file too large for the page: refused before it is read, and the next file is shown within a second', async () => {
  const opened = await openPage();
  const { page } = opened;
  // 50 MB of off-grid channels.
  const big = path.join(folder, 'huge.csv');
  const line = (i) => i + ',Off ' + i + ',145.61' + (i % 10) + '25,,0\n';
  const block = Array.from({ length: 1000 }, (_, i) => line(i)).join('');
  const handle = fs.openSync(big, 'w');
  fs.writeSync(handle, 'Location,Name,Frequency,Duplex,Offset\n');
  while (fs.fstatSync(handle).size < 50 * 1000 * 1000) fs.writeSync(handle, block);
  fs.closeSync(handle);
  const megabytes = Math.round(fs.statSync(big).size / 1e6);
  // Every read of a file's bytes by the page, counted.
  await page.evaluate(() => {
    window.kelmorReads = 0;
    for (const method of ['arrayBuffer', 'text', 'stream', 'slice']) {
      const own = Blob.prototype[method];
      Blob.prototype[method] = function (...args) { ++window.kelmorReads; return own.apply(this, args); };
    }
  });
  await openFile(page, big);
  assert.equal(await page.locator('#plan').getAttribute('data-state'), 'failed');
  assert.equal(await page.locator('#plan-summary').textContent(),
    'This file is ' + megabytes + ' MB; the page reads channel files up to 2 MB.');
  assert.equal(await page.evaluate(() => window.kelmorReads), 0, 'reads of the refused file');
  assert.equal(await page.locator('#settings tbody tr').count(), 0);
  // The next action, a small file, is answered within a second.
  const small = path.join(folder, 'small.csv');
  fs.writeFileSync(small, 'Location,Name,Frequency,Duplex,Offset\n1,Small,145.6,-,0.6\n');
  const start = Date.now();
  await openFile(page, small);
  assert.ok(Date.now() - start < 1000, (Date.now() - start) + ' ms');
  assert.equal(await page.locator('#plan').getAttribute('data-state'), 'shown');
  assert.equal(await page.locator('#settings tbody tr').count(), 2);
  fs.rmSync(big);
  await closePage(opened);
});

test('the same file picked again after it was edited: opened again', async () => {
  const opened = await openPage();
  const { page } = opened;
  const file = path.join(folder, 'edited.csv');
  fs.writeFileSync(file, 'Location,Name,Frequency,Duplex,Offset\n1,Before,145.6,-,0.6\n');
  await openFile(page, file);
  assert.equal(await page.locator('#settings tbody tr').first().locator('td').first().textContent(), 'Before');
  // The field is emptied after each read, so that the browser tells the
  // page of the same file picked again.
  assert.equal(await page.locator('#file').inputValue(), '');
  fs.writeFileSync(file, 'Location,Name,Frequency,Duplex,Offset\n1,After,145.6,-,0.6\n2,More,145.7,,0\n');
  await openFile(page, file);
  assert.equal(await page.locator('#settings tbody tr').first().locator('td').first().textContent(), 'After');
  assert.equal(await page.locator('#settings tbody tr').count(), 4);
  assert.equal(await page.locator('#file').inputValue(), '');
  await closePage(opened);
});

test('out of memory in the module is reported, and the page goes on working', async () => {
  const opened = await openPage();
  const { page } = opened;
  // The module may not grow: its first large block cannot be had.
  const ceiling = await page.evaluate(() => window.kelmorMemoryCeiling.pages);
  await page.evaluate(() => { window.kelmorMemoryCeiling.pages = 0; });
  await openFile(page, path.join(stockFolder, stockName));
  assert.match(await page.locator('#plan-summary').textContent(), /ran out of memory/);
  await page.evaluate((pages) => { window.kelmorMemoryCeiling.pages = pages; }, ceiling);
  await page.getByRole('button', { name: 'Make the band' }).click();
  await page.waitForFunction(() => /settings: /.test(document.getElementById('plan-summary').textContent));
  assert.ok(await page.locator('#settings tbody tr').count() > 0);
  await closePage(opened);
});

test('a plan whose output is longer than a text the browser holds is said to be too large, never shown as empty', async () => {
  const opened = await openPage();
  const { page } = opened;
  // Chromium's decoder gives an empty text for bytes past its longest text
  // (a band of a million channels writes some 540 MB of JSON): the same,
  // past a size of the test's choosing.
  await page.evaluate(() => {
    const own = TextDecoder.prototype.decode;
    window.kelmorLongestText = Infinity;
    TextDecoder.prototype.decode = function (bytes, ...rest) {
      return bytes && bytes.length > window.kelmorLongestText ? '' : own.call(this, bytes, ...rest);
    };
  });
  const args = ['band', '--shift=-600k', '--', '145600', '145775', '25'];
  const listed = runNative(['-f', 'json'].concat(args)).stdout.length;
  const drawn = runNative(['-f', 'svg', '--pages'].concat(args)).stdout.length;
  assert.ok(listed < drawn, listed + ' ' + drawn);
  // Too long the rows, then only the sheet.
  for (const longest of [listed - 1, drawn - 1]) {
    await page.evaluate((size) => { window.kelmorLongestText = size; }, longest);
    await page.locator('#plan-summary').evaluate((summary) => { summary.textContent = ''; });
    await page.getByRole('button', { name: 'Make the band' }).click();
    await page.waitForSelector('#plan[data-state="failed"]');
    assert.equal(await page.locator('#plan-summary').textContent(),
      'This plan is too large for the page to hold: split it into narrower bands, or use a wider step.', String(longest));
    assert.ok(await page.getByRole('button', { name: 'Download CSV' }).isDisabled());
    assert.equal(await page.locator('.sheet-page').count(), 0);
  }
  // The page goes on working.
  await page.evaluate(() => { window.kelmorLongestText = Infinity; });
  await page.getByRole('button', { name: 'Make the band' }).click();
  await page.waitForSelector('#plan[data-state="shown"]');
  assert.equal(await page.locator('#plan-summary').textContent(), '16 settings: 16 ready');
  await closePage(opened);
});

test('the page\'s policy runs its own script and no other: an inline handler and script put into the page do not run', async () => {
  const built = fs.readFileSync(process.env.KELMOR_PAGE, 'utf8');
  const policy = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(built)[1];
  assert.ok(!policy.includes("'unsafe-inline'"), policy);
  assert.match(policy, /script-src 'sha256-[A-Za-z0-9+\/]{43}=' 'wasm-unsafe-eval';/);
  // The page with a handler and a script of someone else's in its body.
  const planted = path.join(folder, 'planted.html');
  fs.writeFileSync(planted, built.replace('<main>', '<button type="button" id="planted" onclick="window.kelmorPlanted = \'handler\'">x</button>' +
    '<img id="planted-image" src="data:," onerror="window.kelmorPlanted = \'image\'">' +
    '<script>window.kelmorPlanted = \'script\';</script><main>'));
  const context = await browser.newContext();
  const page = await context.newPage();
  const refused = [];
  page.on('console', (message) => { if (message.type() === 'error') refused.push(message.text()); });
  await page.goto(pathToFileURL(planted).href);
  // The page's own script ran: the board has its first answer.
  await page.waitForSelector('body[data-ready="true"]');
  await page.locator('#planted').click();
  assert.equal(await page.evaluate(() => window.kelmorPlanted), undefined);
  assert.ok(refused.length >= 2 && refused.every((text) => /Content Security Policy/.test(text)), refused.join('\n'));
  await context.close();
});

test('in Spanish: the browser\'s language, the names of the controls, the tool\'s own words, the switch', async () => {
  const opened = await openPage({ locale: 'es-ES' });
  const { page } = opened;
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'es');
  const frequency = page.getByLabel('Frecuencia', { exact: true });
  await frequency.fill('145.9125');
  await frequency.press('Enter');
  await page.waitForFunction(() => document.getElementById('setting').textContent.includes('145912.5'));
  assert.match(await statusText(page), /^TX: pedida 145912\.5 kHz, puesta 145910 kHz, matriz 145910 kHz — fuera del paso/);
  assert.ok((await statusText(page)).endsWith('145.9125 MHz está entre dos pasos: la placa se ajusta 2.5 kHz más abajo, ' +
    'a 145.910 MHz (la matriz avanza en pasos de 5 kHz).'));
  assert.equal(await page.locator('#explanation').textContent(),
    runNative(['--explain', 'tx', '145.9125'], { spanish: true }).stdout.toString());
  const row = JSON.parse(runNative(['-f', 'json', 'tx', '145.9125']).stdout.toString())[0];
  assert.deepEqual(await checkedDiodes(page, 'Diodo'), row.open);
  await page.getByLabel('Archivo CHIRP').setInputFiles(path.join(stockFolder, stockName));
  await page.waitForFunction(() => /ajustes: /.test(document.getElementById('plan-summary').textContent));
  const native = (format) => runNative(['-f', format, 'channels', stockName], { cwd: stockFolder, spanish: true });
  assert.equal(await page.locator('#plan-summary').textContent(), summaryOf(JSON.parse(native('json').stdout.toString()), 0, true));
  await noShellWords(page);
  const spanishRows = [];
  for (const row of JSON.parse(native('json').stdout.toString())) spanishRows.push(await cellsOfRow(page, row));
  assert.deepEqual(await tableCells(page), spanishRows);
  const spanishSheet = await downloaded(page, 'Descargar SVG');
  assert.ok(spanishSheet.bytes.equals(native('svg').stdout), 'the Spanish sheet');
  assert.equal(spanishSheet.name, 'US Marine VHF Channels-diodos.svg');
  const spanishCsv = await downloaded(page, 'Descargar CSV');
  assert.ok(spanishCsv.bytes.equals(native('csv').stdout));
  assert.equal(spanishCsv.name, 'US Marine VHF Channels-diodos.csv');
  // The words of the table a Spanish ham reads at once.
  assert.deepEqual((await page.locator('#settings thead th').allTextContents()).slice(2, 3), ['Sentido']);
  // The page shows the pages the tool makes for printing, each with its title.
  const paged = runNative(['-f', 'svg', '--pages', 'channels', stockName], { cwd: stockFolder, spanish: true });
  const title = /<text class="title"[^>]*>([^<]*)<\/text>/.exec(paged.stdout.toString())[1];
  assert.equal(await page.locator('#sheet text.title').first().textContent(), title);
  assert.ok(title.startsWith('Ajustes de la matriz de diodos'), title);
  assert.deepEqual(await axeFaults(page), []);
  await page.screenshot({ path: path.join(screens, 'desktop-es.png') });

  // The switch: English, and back; the choice is remembered for the next
  // visit, whatever the browser asks for.
  await page.getByRole('button', { name: 'English' }).click();
  await page.getByLabel('Frequency', { exact: true }).waitFor();
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
  assert.equal(await page.getByRole('checkbox', { name: 'Diode 3', exact: true }).count(), 1);
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
  await page.getByRole('button', { name: 'Español' }).click();
  await page.getByLabel('Frecuencia', { exact: true }).waitFor();
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'es');
  await closePage(opened);
});

test('on a phone 360 pixels wide nothing scrolls sideways, in both languages', async () => {
  for (const locale of ['en-US', 'es-ES']) {
    const opened = await openPage({ locale: locale, viewport: { width: 360, height: 740 } });
    const { page } = opened;
    await openFile(page, path.join(stockFolder, stockName));
    await page.getByRole('button', { name: /Make the band|Hacer la banda/ }).click();
    await page.waitForFunction(() => /settings: |ajustes: /.test(document.getElementById('plan-summary').textContent));
    const target = page.locator('#target');
    await target.fill('145800');
    await target.press('Enter');
    await page.waitForFunction(() => document.getElementById('change').textContent !== '');
    const width = await page.evaluate(() => Math.max(document.documentElement.scrollWidth, document.body.scrollWidth));
    assert.ok(width <= 360, locale + ': the page is ' + width + ' pixels wide');
    // The working is the tool's at the width of its box: a block per
    // setting, as on a narrow terminal.
    assert.ok((await page.locator('#explanation').textContent())
      .startsWith((locale === 'es-ES' ? 'Canal' : 'Channel') + ' 1 TX  145.925 MHz\n0111 0010 0000 0001  '));
    // The working and the From/To lines need no sideways scroll in their
    // boxes either.
    for (const id of ['change', 'explanation']) {
      const [scroll, client] = await page.locator('#' + id).evaluate((box) => [box.scrollWidth, box.clientWidth]);
      assert.ok(scroll <= client, locale + ': #' + id + ' scrolls: ' + scroll + ' > ' + client);
    }
    // The diodes stay large enough for a finger.
    const box = await page.locator('label.diode').first().boundingBox();
    assert.ok(box.width >= 44 && box.height >= 44, JSON.stringify(box));
    assert.deepEqual(await axeFaults(page), []);
    const language = locale.slice(0, 2);
    await page.screenshot({ path: path.join(screens, 'phone-' + language + '.png') });
    await page.locator('#settings').scrollIntoViewIfNeeded();
    await page.screenshot({ path: path.join(screens, 'phone-' + language + '-plan.png') });
    await closePage(opened);
  }
});

test('the keyboard alone: the frequency, a diode, the band', async () => {
  const opened = await openPage();
  const { page } = opened;
  const focusOn = async (test, limit = 40) => {
    for (let i = 0; i < limit; ++i) {
      if (await page.evaluate(test)) return;
      await page.keyboard.press('Tab');
    }
    assert.fail('focus never reached the control');
  };
  await focusOn(() => document.activeElement.id === 'frequency');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('430000');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('setting').textContent.includes('430000 kHz'));
  assert.match(await statusText(page), /out-of-range|out of range/);
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Tab');
  await focusOn(() => document.activeElement.id === 'diode-0');
  await page.keyboard.press('Space');
  await page.waitForFunction(() => document.getElementById('frequency').value === '5');
  await focusOn(() => document.activeElement.type === 'submit');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => /settings: /.test(document.getElementById('plan-summary').textContent));
  // Every control has a name.
  const unnamed = await page.evaluate(() => Array.from(document.querySelectorAll('input, button')).filter((c) =>
    !(c.labels && c.labels.length) && !c.getAttribute('aria-label') && !c.textContent.trim()).map((c) => c.outerHTML));
  assert.deepEqual(unnamed, []);
  await closePage(opened);
});

test('a drop anywhere on the page reads the file; a drop of no file says so', async () => {
  const opened = await openPage();
  const { page } = opened;
  const drop = (what) => page.evaluate((text) => {
    const data = new DataTransfer();
    if (text.file) data.items.add(new File([text.file], 'dropped.csv', { type: 'text/csv' }));
    else data.setData('text/plain', text.words);
    const target = document.getElementById('board-heading');
    target.dispatchEvent(new DragEvent('dragover', { dataTransfer: data, bubbles: true, cancelable: true }));
    target.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, what);
  await drop({ file: 'Location,Name,Frequency,Duplex,Offset\n1,Dropped,145.5,-,0.6\n' });
  await page.waitForSelector('#plan[data-state="shown"]');
  assert.equal(await page.locator('#plan-title').textContent(), 'dropped.csv');
  assert.equal(await page.locator('#settings tbody tr').count(), 2);
  await drop({ words: 'some words' });
  await page.waitForFunction(() => document.getElementById('drop-hint').textContent.startsWith('What was dropped is not a file'));
  // The plan shown stays.
  assert.equal(await page.locator('#plan-title').textContent(), 'dropped.csv');
  // Every field for frequencies gives a phone the keys it needs.
  for (const id of ['frequency', 'target', 'band-from', 'band-to', 'band-step'])
    assert.equal(await page.locator('#' + id).getAttribute('inputmode'), 'decimal', id);
  assert.equal(await page.locator('#band-shift').getAttribute('inputmode'), 'text');
  await closePage(opened);
});

// The items of the open groups of problems, in order.
async function openProblems(page) {
  return page.locator('#problems .problem-group[open] li').allTextContents();
}

// Opens each group of problems whose title includes one of `titles`, and
// waits for its items.
async function openGroups(page, titles) {
  for (const title of titles) {
    const group = page.locator('#problems .problem-group', { has: page.locator('summary', { hasText: title }) });
    await group.locator('summary').click();
    await group.locator('li').first().waitFor();
  }
}

test('a channel file\'s settings by their lines: between steps and out of range, as the file has them', async () => {
  // Records over several lines, a blank line and a row not read, so that
  // neither the table's rows nor the channels count the file's lines.
  const name = 'lines.csv';
  const file = 'Location,Name,Frequency,Duplex,Offset\r\n' +  // 1
    '1,"Two\r\nlines",145.6125,-,0.6\r\n' +                // 2-3
    '\r\n' +                                                // 4
    '2,Broken,145.x,,0\r\n' +                               // 5: not read
    '3,Fine,145.5,,0\r\n' +                                 // 6
    '4,"Three\nlines\nhere",400.1,,0\r\n' +                 // 7-9
    '5,Last,146.5225,,0\r\n';                               // 10
  fs.writeFileSync(path.join(folder, name), file);
  const fileLines = file.split('\n');
  const rows = JSON.parse(runNative(['-f', 'json', 'channels', name]).stdout.toString());
  const setting = /^(?:Line|Línea) (\d+): (?:channel|canal) (\S*) (RX|TX), ([\d.]+) MHz/;
  for (const [language, locale, titles] of [['en', 'en-US', ['between steps', 'out of range', 'row not read']],
    ['es', 'es-ES', ['entre pasos', 'fuera de rango', 'fila sin leer']]]) {
    const opened = await openPage({ locale: locale });
    const { page } = opened;
    await openFile(page, path.join(folder, name));
    await openGroups(page, titles);
    const shown = await openProblems(page);
    // Each setting by the line its channel's record begins on: that line
    // of the file holds the channel's Location; the group between steps
    // first, each in the order of the tool's rows.
    const settings = shown.filter((item) => setting.test(item));
    const expected = ['off-grid', 'out-of-range'].flatMap((status) => rows.filter((row) => row.status === status))
      .map((row) => row.line + ' ' + row.channel + ' ' + row.direction.toUpperCase() + ' ' + row.requested_mhz);
    assert.deepEqual(settings.map((item) => setting.exec(item).slice(1).join(' ')), expected);
    for (const item of settings) {
      const [, line, channel] = setting.exec(item);
      assert.ok(fileLines[Number(line) - 1].startsWith(channel + ','), item + ' against line ' + line + ' of the file');
    }
    const [line, channel, set] = language === 'en' ? ['Line', 'channel', 'set to'] : ['Línea', 'canal', 'puesta a'];
    assert.deepEqual(shown, [
      line + ' 2: ' + channel + ' 1 RX, 145.6125 MHz → ' + set + ' 145.610 MHz',
      line + ' 2: ' + channel + ' 1 TX, 145.0125 MHz → ' + set + ' 145.010 MHz',
      line + ' 10: ' + channel + ' 5 RX, 146.5225 MHz → ' + set + ' 146.520 MHz',
      line + ' 10: ' + channel + ' 5 TX, 146.5225 MHz → ' + set + ' 146.520 MHz',
      line + ' 7: ' + channel + ' 4 RX, 400.100 MHz',
      line + ' 7: ' + channel + ' 4 TX, 400.100 MHz',
      shown[6],
    ]);
    // The row not read, by its line as before.
    assert.match(shown[6], new RegExp('^' + line + ' 5: '));
    await noShellWords(page);
    for (const width of [1280, 360]) {
      await page.setViewportSize({ width: width, height: 900 });
      await page.locator('#problems').scrollIntoViewIfNeeded();
      await page.screenshot({ path: path.join(screens, 'file-lines-' + language + '-' + width + '.png') });
    }
    await closePage(opened);
  }

  // A band has no file: its settings by the table's rows and their channels.
  const opened = await openPage();
  const { page } = opened;
  await page.getByLabel('From', { exact: true }).fill('145600');
  await page.getByLabel('To', { exact: true }).fill('145625');
  await page.getByLabel('Step', { exact: true }).fill('12.5k');
  await page.getByLabel('Shift', { exact: true }).fill('-600k');
  await page.getByRole('button', { name: 'Make the band' }).click();
  await page.waitForFunction(() => document.getElementById('plan').dataset.state === 'shown');
  await openGroups(page, ['between steps']);
  const band = JSON.parse(runNative(['-f', 'json', 'band', '--shift=-600k', '--', '145600', '145625', '12.5k']).stdout.toString());
  assert.ok(band.every((row) => row.line === null));
  assert.deepEqual(await openProblems(page), band.flatMap((row, i) => (row.status === 'off-grid'
    ? ['Row ' + (i + 1) + ': channel ' + row.channel + ' ' + row.direction.toUpperCase() + ', ' + row.requested_mhz +
      ' MHz → set to ' + row.reached_mhz + ' MHz'] : [])));
  await closePage(opened);
});

test('a big file of warnings: a line for each kind until opened, a few hundred rows at a time after', async () => {
  const opened = await openPage();
  const { page } = opened;
  const name = 'big.csv';
  let text = 'Location,Name,Frequency,Duplex,Offset\n';
  for (let i = 1; i <= 4096; ++i) text += i + ',Ch ' + i + ',' + (145 + i * 0.0125 + 0.0025).toFixed(4) + ',,0\n';
  fs.writeFileSync(path.join(folder, name), text);
  await openFile(page, path.join(folder, name));
  const rows = JSON.parse(runNative(['-f', 'json', 'channels', name]).stdout.toString());
  const between = rows.filter((row) => row.status === 'off-grid').length;
  assert.ok(between > 4000, String(between));
  assert.equal(await page.locator('#plan-summary').textContent(), summaryOf(rows));
  assert.deepEqual(await problemGroups(page), [between + ' between steps']);
  const nodes = () => page.evaluate(() => document.getElementById('problems').getElementsByTagName('*').length);
  assert.ok(await nodes() < 10, 'closed groups make ' + await nodes() + ' elements');
  // The list never pushes the table off the screen.
  const listBox = await page.locator('#problems').boundingBox();
  await page.locator('#problems .problem-group > summary').click();
  await page.locator('#problems li').first().waitFor();
  assert.equal(await page.locator('#problems li').count(), 200);
  await page.getByRole('button', { name: 'Show 200 more' }).click();
  assert.equal(await page.locator('#problems li').count(), 400);
  const opened_ = await page.locator('#problems').boundingBox();
  assert.ok(opened_.height <= 900 / 3 + 1, 'the open list is ' + opened_.height + ' pixels high');
  assert.ok(listBox.height < opened_.height + 1);
  const first = rows.findIndex((row) => row.status === 'off-grid');
  assert.equal(await page.locator('#problems li').first().textContent(), 'Line ' + rows[first].line + ': channel ' +
    rows[first].channel + ' RX, ' + rows[first].requested_mhz + ' MHz → set to ' + rows[first].reached_mhz + ' MHz');
  await closePage(opened);
});

// The names of the inputs the board shows, in its order, and those checked.
async function boardInputs(page) {
  return page.locator('#diodes input').evaluateAll((boxes) => boxes.map((box) =>
    ({ name: document.getElementById(box.getAttribute('aria-labelledby')).textContent, checked: box.checked })));
}
const checkedNames = (inputs) => inputs.filter((input) => input.checked).map((input) => input.name);

async function enterFrequency(page, text) {
  const before = await page.locator('#setting').textContent();
  await page.locator('#frequency').fill(text);
  await page.locator('#frequency').press('Enter');
  await page.waitForFunction((old) => document.getElementById('setting').textContent !== old, before);
}

async function chooseRig(page, label) {
  const before = await page.locator('#diodes').innerHTML();
  await page.getByLabel(/^(Rig|Equipo)$/).selectOption({ label: label });
  await page.waitForFunction((old) => document.getElementById('diodes').innerHTML !== old, before);
  await page.waitForFunction(() => document.getElementById('setting').textContent !== '');
}

test('switching rigs: the board drawn from each profile, a Tait frequency typed and clicked, an IC-M12 channel with Duplex, a band for the rig, the choice kept', async () => {
  for (const [locale, width] of [['en-US', 1280], ['es-ES', 1280], ['en-US', 360], ['es-ES', 360]]) {
    const opened = await openPage({ locale: locale, viewport: { width: width, height: 900 } });
    const { page } = opened;
    const spanish = locale === 'es-ES';
    const shot = (name) => page.screenshot({ path: path.join(screens, 'rig-' + name + '-' + locale.slice(0, 2) + '-' + width + '.png'), fullPage: true });
    const select = page.getByLabel(spanish ? 'Equipo' : 'Rig', { exact: true });
    // The built-in profiles as `rigs` lists them, and a profile file.
    const titles = runNative(['rigs']).stdout.toString().split('\n').map((line) => /^\S+: (.*)$/.exec(line)).filter(Boolean).map((m) => m[1]);
    assert.deepEqual(await select.locator('option').allTextContents(), titles.concat(spanish ? 'Abrir un archivo de equipo…' : 'Open a rig file…'));
    assert.equal((await boardInputs(page)).length, 16);

    // The Tait T535: 16 links, in the chart's order, with their weights and
    // the profile's words.
    await chooseRig(page, 'Tait T535 VHF');
    const tait = await boardInputs(page);
    assert.deepEqual(tait.map((input) => input.name), ['N9', 'N8', 'N7', 'N6', 'N5', 'N4', 'N3', 'N2', 'N1', 'N0', 'A5', 'A4', 'A3', 'A2', 'A1', 'A0']);
    assert.equal(await page.locator('#diode-weight-0').textContent(), '128000 kHz');
    assert.equal(await page.locator('#diode-weight-15').textContent(), '6.25 kHz');
    assert.equal(await page.locator('#diodes-legend').textContent(), spanish ? 'Links: marcado es open' : 'Links: checked is open');
    assert.match(await page.locator('#target-hint').textContent(), spanish ? /^Las entradas que cambiar / : /^The inputs to change /);
    // Typed: TX 145 MHz opens N9, N6, N2; the working is the tool's.
    await enterFrequency(page, '145 MHz');
    assert.deepEqual(checkedNames(await boardInputs(page)), ['N9', 'N6', 'N2']);
    // (On a phone, at the width of its box.)
    const working = runNative(['--rig', 'T535', '--explain', 'tx', '145 MHz'], { spanish }).stdout.toString();
    if (width === 1280) assert.equal(await page.locator('#explanation').textContent(), working);
    else assert.ok((await page.locator('#explanation').textContent()).endsWith(working.slice(working.indexOf('  145000'))));
    // Between two of its 6.25 kHz steps, in the page's words.
    await enterFrequency(page, '145.003M');
    assert.ok((await statusText(page)).endsWith(spanish
      ? '145.003 MHz está entre dos pasos: la placa se ajusta 3 kHz más abajo, a 145.000 MHz.'
      : '145.003 MHz is between two steps: the board is set 3 kHz lower, to 145.000 MHz.'), await statusText(page));
    // RX 145 MHz, as the chart has it.
    await page.getByRole('radio', { name: 'RX' }).check();
    await enterFrequency(page, '145M');
    assert.deepEqual(checkedNames(await boardInputs(page)), ['N8', 'N7', 'N6', 'N5', 'N3', 'N2', 'N1', 'A4']);
    await page.getByRole('radio', { name: 'TX' }).check();
    await enterFrequency(page, '145M');
    // Clicked: N2 closed and A5 opened is 144.200 MHz.
    await page.getByRole('checkbox', { name: 'N2', exact: true }).uncheck();
    await page.waitForFunction(() => document.getElementById('frequency').value === '144000');
    await page.getByRole('checkbox', { name: 'A5', exact: true }).check();
    await page.waitForFunction(() => document.getElementById('frequency').value === '144200');
    assert.deepEqual(checkedNames(await boardInputs(page)), ['N9', 'N6', 'A5']);
    // The target in the profile's words, as change says it.
    await page.locator('#target').fill('146M');
    await page.locator('#target').press('Enter');
    await page.waitForFunction(() => document.getElementById('change').textContent !== '');
    assert.equal(await page.locator('#change').textContent(),
      runNative(['--rig', 'T535', 'change', 'tx', 'N9,N6,A5', '146M'], { spanish }).stdout.toString());
    assert.equal(await page.locator('#diode-change-6').textContent(), spanish ? 'pasar a open' : 'to be open');
    assert.equal(await page.locator('#diode-change-10').textContent(), spanish ? 'pasar a closed' : 'to be closed');
    assert.deepEqual(await axeFaults(page), []);
    await shot('T535');

    // The IC-M12: 10 diodes; channel 62 receives on 160.725 MHz with N40,
    // N10 and N8, and transmits on 156.125 MHz with Duplex too.
    await page.locator('#target').fill('');
    await page.locator('#target').press('Enter');
    await chooseRig(page, 'Icom IC-M12 marine handheld');
    assert.deepEqual((await boardInputs(page)).map((input) => input.name),
      ['N400', 'N100', 'N80', 'N40', 'N20', 'N10', 'N8', 'N4', 'N2', 'Duplex']);
    assert.equal(await page.locator('#diode-weight-0').textContent(), '-5000 kHz');
    await page.getByRole('radio', { name: 'RX' }).check();
    await enterFrequency(page, '160.725M');
    assert.deepEqual(checkedNames(await boardInputs(page)), ['N40', 'N10', 'N8']);
    await page.getByRole('radio', { name: 'TX' }).check();
    await page.waitForFunction(() => document.getElementById('setting').textContent.startsWith('TX'));
    await page.getByRole('checkbox', { name: 'Duplex', exact: true }).check();
    await page.waitForFunction(() => document.getElementById('frequency').value === '156125');
    assert.deepEqual(checkedNames(await boardInputs(page)), ['N40', 'N10', 'N8', 'Duplex']);
    // A pattern clicked asks for no frequency: what it reaches, and ok.
    assert.match(await statusText(page), /^TX: \S+ —, \S+ 156125 kHz, \S+ 156125 kHz — (ok|correcto)$/);
    await page.getByRole('radio', { name: 'RX' }).check();
    await page.waitForFunction(() => document.getElementById('frequency').value === '160725');
    // A band follows the rig: the table's rows are the tool's with --rig.
    const band = ['band', '156.8M', '157M', '25k'];
    await page.locator('#band-from').fill(band[1]);
    await page.locator('#band-to').fill(band[2]);
    await page.locator('#band-step').fill('25');
    await page.locator('#band-shift').fill('');
    await page.getByRole('button', { name: spanish ? 'Hacer la banda' : 'Make the band' }).click();
    const rows = JSON.parse(runNative(['--rig', 'IC-M12', '-f', 'json'].concat(band)).stdout.toString());
    await page.waitForFunction((n) => document.querySelectorAll('#settings tbody tr:not(.rows-later)').length === n, rows.length);
    assert.deepEqual(await tableCells(page), await Promise.all(rows.map((row) => cellsOfRow(page, row))));
    // The pattern's heading is the rig's, as the tool's own table has it.
    const headings = await page.locator('#settings thead th').allTextContents();
    assert.equal(headings[6], 'N400..Duplex');
    assert.equal(headings[8], 'Diodes fitted');
    // What the columns say is the rig's, not the FTC-2640's offset and steps.
    const said = await page.locator('#column-list').textContent();
    assert.ok(!said.includes('21600') && !said.includes('5 kHz'), said);
    assert.ok(said.includes(spanish ? 'entre dos pasos del equipo' : 'between two steps of the rig'), said);
    assert.deepEqual(await axeFaults(page), []);
    await shot('IC-M12');
    if (width === 360) {
      const scrolled = await page.evaluate(() => Math.max(document.documentElement.scrollWidth, document.body.scrollWidth));
      assert.ok(scrolled <= 360, 'the page is ' + scrolled + ' pixels wide');
    }
    await noShellWords(page);

    // The choice is kept: the page opens again with the IC-M12's board.
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    assert.equal(await select.locator('option:checked').textContent(), 'Icom IC-M12 marine handheld');
    assert.equal((await boardInputs(page)).length, 10);
    // And back to the FTC-2640: its sixteen diodes by number.
    await chooseRig(page, 'YAESU FTC-2640');
    assert.deepEqual((await boardInputs(page)).map((input) => input.name),
      Array.from({ length: 16 }, (_, i) => (spanish ? 'Diodo ' : 'Diode ') + (15 - i)));
    assert.equal(await page.locator('#diodes-legend').textContent(), spanish ? 'Diodos: marcado es abierto' : 'Diodes: checked is open');
    await closePage(opened);
  }
});

test('a rig file: a bad one\'s message in the page\'s words where the rig is chosen, a good one used and kept', async () => {
  const opened = await openPage();
  const { page } = opened;
  const bad = path.join(folder, 'bad rig.toml');
  fs.writeFileSync(bad, 'name = "Mine"\ninputs = "links"\nset = "open"\nunset = "closed"\nstep = "0"\n[[input]]\nname = "A"\nweight = 1\n');
  const message = page.locator('#rig-message');
  await page.locator('#rig-file').setInputFiles(bad);
  await page.waitForFunction(() => !document.getElementById('rig-message').hidden);
  const native = runNative(['--rig', bad, 'tx', '1M']);
  assert.equal(native.status, 2);
  const [, where, reason] = /^kelmor-plan: .*?:(\d+:\d+): (.*)$/m.exec(native.stderr);
  const [line, column] = where.split(':');
  assert.equal(await message.textContent(), 'The rig file “bad rig.toml” cannot be used: line ' + line + ', column ' + column + ': ' + reason);
  // Not TOML at all.
  fs.writeFileSync(bad, 'this is no profile\n');
  await page.locator('#rig-file').setInputFiles(bad);
  await page.waitForFunction(() => document.getElementById('rig-message').textContent.includes('line 1, column'));
  assert.match(await message.textContent(), /^The rig file “bad rig\.toml” cannot be used: line 1, column \d+: not a TOML file: /);
  await noShellWords(page);
  // In Spanish, the tool's reason in Spanish.
  await page.getByRole('button', { name: 'Español' }).click();
  await page.locator('#rig-file').setInputFiles(bad);
  await page.waitForFunction(() => document.getElementById('rig-message').textContent.startsWith('No se puede usar'));
  const spanishReason = /^kelmor-plan: .*?:\d+:\d+: (.*)$/m.exec(runNative(['--rig', bad, 'tx', '1M'], { spanish: true }).stderr)[1];
  assert.ok((await message.textContent()).endsWith(spanishReason), await message.textContent());
  assert.match(await message.textContent(), /^No se puede usar el archivo de equipo «bad rig\.toml»: línea 1, columna \d+: /);
  await page.getByRole('button', { name: 'English' }).click();
  // The board stays the FTC-2640's.
  assert.equal((await boardInputs(page)).length, 16);
  assert.equal(await page.getByLabel('Rig', { exact: true }).inputValue(), 'FTC-2640');
  assert.deepEqual(await axeFaults(page), []);

  // A good file: the profile's own inputs, and its name in the selector.
  const good = path.join(folder, 'mine.toml');
  fs.writeFileSync(good, runNative(['rig', 'T535']).stdout.toString().replace(/^name = .*$/m, 'name = "My Tait"'));
  await page.locator('#rig-file').setInputFiles(good);
  await page.waitForFunction(() => document.querySelectorAll('#diodes input').length === 16 &&
    document.getElementById('diode-name-0').textContent === 'N9');
  assert.ok(await message.isHidden());
  assert.equal(await page.getByLabel('Rig', { exact: true }).locator('option:checked').textContent(), 'My Tait');
  await enterFrequency(page, '145M');
  assert.deepEqual(checkedNames(await boardInputs(page)), ['N9', 'N6', 'N2']);
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  assert.equal(await page.getByLabel('Rig', { exact: true }).locator('option:checked').textContent(), 'My Tait');
  assert.equal(await page.locator('#diode-name-0').textContent(), 'N9');
  await closePage(opened);
});
