// The module inside kelmor.html against the native kelmor-plan: for each
// command of the table, the same standard output and standard error, byte
// for byte, and the same exit status, in English and in Spanish.
//
//   KELMOR_PAGE=build/kelmor.html KELMOR_PLAN=build/kelmor-plan
//   KELMOR_PLAN_LOCALEDIR=build/locale LOCPATH=<folder with es_ES.UTF-8>
//   node --test web/tests/module.test.mjs

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { loadPage, runPageModule } from './page_module.mjs';

const page = loadPage(process.env.KELMOR_PAGE);
const native = process.env.KELMOR_PLAN;
const nativeLocales = process.env.KELMOR_PLAN_LOCALEDIR;
const localePath = process.env.LOCPATH;

// The files the commands read, in a folder of their own: the native tool
// runs there, the module gets the same files under the same names.
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kelmor-module-'));
const files = {
  'plan.csv': 'Location,Name,Frequency,Duplex,Offset,Tone\r\n' +
    '1,Simplex,146.520000,,0.000000,\r\n' +
    '2,"Rpt, minus",146.940000,-,0.600000,Tone\r\n' +
    '3,PMR 1,446.006250,,0,\r\n' +
    '4,Half step,145.912500,+,1.0,\r\n' +
    '5,<img src=x onerror=alert(1)>,145.5,split,433.5,\r\n' +
    '6,Broken,145.x,,0,\r\n' +
    '7,"Two\nlines",50.1,off,0,\r\n' +
    '8,Bad duplex,145.5,sideways,0,\r\n',
  'empty.csv': '',
  'no-header.csv': 'just,some,words\n1,2,3\n',
  'binary.csv': 'Location,Name,Frequency,Duplex,Offset\n1,A\u0000B,145.5,,0\n2,\u00ff\u00fe,145.6,,0\n',
  '-dash.csv': 'Location,Name,Frequency,Duplex,Offset\n1,Dash,145.5,,0\n',
  // Widths in screen columns, and what never reaches a screen or a page.
  'wide.csv': Buffer.from('Location,Name,Frequency,Duplex,Offset\n' +
    '1,漢字漢字漢字漢字漢字漢字漢字漢字漢,145.5,-,0.6\n' +
    '2,Jose\u0301 Mari\u0301a N\u0303andu\u0301 e\u0301,146.52,off,0\n' +
    '\u{1F4E1},\u{1F4E1} Repeater \u{1F600},146.5225,off,0\n' +
    '4,a\uFDD0b\u{10FFFF}\u2028\uFEFF\u061C,146.52,off,0\n', 'utf8').toString('latin1'),
  // Rig profiles: one of the built-in ones under another name, one that is
  // no TOML, and one with a float (read another way in the module).
  'mine.toml': fs.readFileSync(new URL('../../rigs/T535.toml', import.meta.url), 'latin1')
    .replace(/^name = .*$/m, 'name = "My Tait"'),
  'bad.toml': 'name = "Bad"\ninputs = links\n',
  'float.toml': 'name = "Float"\ninputs = "links"\nset = "open"\nunset = "closed"\nstep = "5k"\n' +
    '[[input]]\nname = "A"\nweight = 1.5\n[tx]\nfrom = "0"\nto = "5k"\n',
};
for (const [name, text] of Object.entries(files)) fs.writeFileSync(path.join(folder, name), text, 'latin1');
const moduleFiles = Object.fromEntries(Object.entries(files).map(([n, t]) => [n, Buffer.from(t, 'latin1')]));

function runNative(args, spanish) {
  const env = { PATH: '/usr/bin:/bin', KELMOR_PLAN_LOCALEDIR: nativeLocales };
  if (spanish) Object.assign(env, { LANG: 'es_ES.UTF-8', LOCPATH: localePath });
  // Standard input holds the plan only where the command reads it.
  const reads = args.includes('-');
  const run = spawnSync(native, args, { cwd: folder, env: env, input: reads ? Buffer.from(files['plan.csv'], 'latin1') : undefined,
    stdio: [reads ? 'pipe' : 'ignore', 'pipe', 'pipe'], maxBuffer: 1 << 30 });
  assert.equal(run.error, undefined);
  return { status: run.status, stdout: run.stdout, stderr: run.stderr };
}

// Each command as a user would type it after "kelmor-plan".
const commands = [
  ['tx', '145925'],
  ['rx', '145925', '145.925', '145925k', '145.925 MHz', '29.6MHz'],
  ['tx', '145.9125', '400000', '0'],
  ['rx', '21600', '21605', '306075', '306080'],
  ['-f', 'csv', 'tx', '145925', '145.9125', '400000'],
  ['-f', 'json', 'rx', '145925', '145.9125', '1'],
  ['-f', 'svg', 'tx', '145925', '145.9125', '400000'],
  ['--explain', 'tx', '145925', '145.9125', '400000'],
  ['--explain', 'rx', '145925', '21605'],
  ['decode', '0111001000000001', '0,9,12,13,14', 'none'],
  ['-f', 'json', 'decode', '1111111111111111', '0'],
  ['--explain', 'decode', '0111001000000001'],
  ['band', '145600', '145775', '25', '--shift=-600k'],
  ['-f', 'csv', 'band', '430', '440', '1250k', '--shift', '+7.6M'],
  ['-f', 'json', 'band', '144', '146', '500k'],
  ['-f', 'svg', 'band', '145600', '145775', '12.5k', '--shift=-600k'],
  ['change', 'tx', '145925', '145800'],
  ['-f', 'csv', 'change', 'rx', '145925', '400000'],
  ['channels', 'plan.csv'],
  ['-f', 'csv', 'channels', 'plan.csv'],
  ['-f', 'json', 'channels', 'plan.csv'],
  ['-f', 'svg', 'channels', 'plan.csv'],
  ['-f', 'svg', '--pages', 'channels', 'plan.csv'],
  ['-f', 'svg', '--pages', 'band', '145000', '146000', '12.5k'],
  ['--explain', 'channels', 'plan.csv'],
  ['--wide', 'channels', 'plan.csv'],
  ['--wide', '-f', 'csv', 'tx', '145925'],
  ['-f', 'csv', 'channels', '-'],
  ['-f', 'json', 'channels', 'binary.csv'],
  ['-f', 'svg', 'channels', '--', '-dash.csv'],
  ['channels', 'wide.csv'],
  ['--wide', 'channels', 'wide.csv'],
  ['-f', 'json', 'channels', 'wide.csv'],
  ['-f', 'csv', 'channels', 'wide.csv'],
  ['-f', 'svg', 'channels', 'wide.csv'],
  ['channels', 'empty.csv'],
  ['-f', 'json', 'channels', 'no-header.csv'],
  ['channels', 'missing.csv'],
  ['nope'],
  [],
  ['tx'],
  ['tx', 'abc'],
  ['-f', 'pdfx', 'tx', '145925'],
  ['--explain', '-f', 'csv', 'tx', '145925'],
  ['--shift=-600k', 'tx', '145925'],
  ['--bogus', 'tx', '1'],
  ['-x'],
  ['band', '146', '145', '25k'],
  ['change', 'tx', '145925'],
  ['--help'],
  ['--version'],
  // Other rigs: the built-in profiles and profile files, read by the same
  // TOML reader (or refused alike by a build without one).
  ['rigs'],
  ['rig', 'T535'],
  ['--rig', 'T535', 'tx', '145M'],
  ['--rig', 't535', '-f', 'json', 'rx', '145M', '145.003M'],
  ['--rig', 'T535', '--explain', 'tx', '145M'],
  ['--rig', 'IC-M12', '-f', 'csv', 'channels', 'plan.csv'],
  ['--rig', 'IC-M12', 'decode', 'N40,N10,N8,Duplex', 'none'],
  ['--rig', 'PLL02A', '-f', 'json', 'tx', '26.965M', '27.405M'],
  ['--rig', 'T535', '-f', 'svg', 'decode', 'none'],
  ['--rig', 'mine.toml', 'change', 'tx', 'N9,N6,N2', '146M'],
  ['--rig', 'mine.toml', '-f', 'svg', 'band', '145M', '145.1M', '25k'],
  ['--rig', 'bad.toml', 'tx', '1M'],
  ['--rig', 'float.toml', 'tx', '1M'],
  ['--rig', 'missing.toml', 'tx', '1M'],
  ['--rig', 'Nothing', 'tx', '1M'],
];

function show(bytes) {
  return Buffer.from(bytes).toString('utf8');
}

// Run in Spanish too, but for the runs whose message quotes the system's
// text of an error: the C library of the module has its texts in English
// only.
const systemErrors = new Set(['channels missing.csv', '--rig missing.toml tx 1M']);

for (const spanish of [false, true]) {
  for (const args of commands) {
    if (spanish && systemErrors.has(args.join(' '))) continue;
    test((spanish ? 'es: ' : 'en: ') + (args.join(' ') || '(no arguments)'), async () => {
      const expected = runNative(args, spanish);
      const got = await runPageModule(page, args, { files: moduleFiles, stdin: moduleFiles['plan.csv'], spanish });
      assert.equal(show(got.stderr), show(expected.stderr), 'standard error');
      assert.equal(show(got.stdout), show(expected.stdout), 'standard output');
      assert.ok(Buffer.from(got.stdout).equals(expected.stdout), 'standard output, byte for byte');
      assert.equal(got.status, expected.status, 'exit status');
    });
  }
}

test('the Spanish runs are in Spanish, the module\'s and the native tool\'s', async () => {
  const got = await runPageModule(page, ['--explain', 'tx', '145.9125'], { spanish: true });
  assert.match(show(got.stdout), /Canal/);
  assert.match(show(runNative(['--explain', 'tx', '145.9125'], true).stdout), /Canal/);
  assert.match(show(got.stderr), /kelmor-plan: /);
  assert.notEqual(show(got.stderr), show((await runPageModule(page, ['--explain', 'tx', '145.9125'], {})).stderr));
});

// The rows and messages of a plan, and the sheet's spool (blocks of
// 256 KiB), need a heap beyond the memory the module starts with.
for (const args of [['-f', 'json', 'channels', 'plan.csv'], ['-f', 'svg', 'channels', 'plan.csv']]) {
  test('a run that needs more memory than the ceiling allows stops on a trap, and the next run works: ' + args.join(' '), async () => {
    const grown = await runPageModule(page, args, { files: moduleFiles });
    assert.ok(grown.pages > page.memoryPages, 'the run grew its memory from ' + page.memoryPages + ' to ' + grown.pages + ' pages');
    // With no room to grow, the block the tool asks for cannot be had: the
    // run stops on a trap, with nothing made from memory it did not get.
    await assert.rejects(runPageModule(page, args, { files: moduleFiles, maximumPages: page.memoryPages }),
      (error) => error instanceof WebAssembly.RuntimeError);
    // Given the room it grew to, the same run writes what the native tool does.
    const enough = await runPageModule(page, args, { files: moduleFiles, maximumPages: grown.pages });
    assert.ok(Buffer.from(enough.stdout).equals(runNative(args, false).stdout));
    const after = await runPageModule(page, ['tx', '145925'], {});
    assert.equal(after.status, 0);
    assert.equal(show(after.stdout), show(runNative(['tx', '145925'], false).stdout));
  });
}

test('the page is one file of at most 400 KB', () => {
  assert.ok(page.size <= 400 * 1024, page.size + ' bytes');
});

test.after(() => fs.rmSync(folder, { recursive: true, force: true }));

// Every word the page says in Spanish comes from the catalogue it carries:
// each English text has its translation there.
test('the page\'s Spanish words are all in the catalogue', () => {
  createRequire(import.meta.url)('../words.js');
  const { KelmorWords } = globalThis;
  const messages = KelmorWords.readCatalogue(page.catalogue);
  // Words that are the same in both languages.
  const same = new Set(['KELMOR', 'es', 'Español', '/']);
  const missing = KelmorWords.messageIds().filter(([text, context]) => !same.has(text) &&
    !messages.has(context ? context + '\u0004' + text : text));
  assert.deepEqual(missing, []);
  KelmorWords.useCatalogue(page.catalogue);
  assert.equal(KelmorWords.es.summary(30, 28, 2, 0, 0), '30 ajustes: 28 listos, 2 entre pasos');
  assert.equal(KelmorWords.en.summary(30, 28, 2, 0, 0), '30 settings: 28 ready, 2 between steps');
  assert.equal(KelmorWords.es.from, 'Desde');
  assert.deepEqual(KelmorWords.es.columns.slice(2, 3), ['Sentido']);
  assert.equal(KelmorWords.es.statusWords.ok, 'correcto');
});
