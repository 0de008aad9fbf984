// The rig: the selector of the built-in profiles and of a profile file, the
// profile's inputs, names, weights and words as the tool gives them, and the
// choice kept in the browser. Every run of the tool names the rig chosen
// (page.js); a profile file goes into the module's files.
(function (root) {
  'use strict';

  // Where the module finds a profile file the user opened.
  const rigPath = '/.kelmor/rig.toml';
  const kept = 'kelmor-rig';
  const fileChoice = 'file:';

  // The tool's arguments and files for the rig chosen: none for the
  // FTC-2640, whose runs are as they were before rigs.
  function rigArguments(rig) {
    if (rig.file) return { args: ['--rig', rigPath], files: { [rigPath.slice(1)]: rig.file.bytes } };
    if (rig.name && rig.name !== 'FTC-2640') return { args: ['--rig', rig.name], files: {} };
    return { args: [], files: {} };
  }

  // The built-in profiles as `rigs` lists them: [{name, title}].
  async function builtinRigs(page) {
    const run = await page.runWith({}, ['rigs']);
    if (page.problem(run) || run.status !== 0) return [];
    return page.decoder.decode(run.stdout).split('\n').map((line) => /^(\S+): (.*)$/.exec(line))
      .filter(Boolean).map((match) => ({ name: match[1], title: match[2] }));
  }

  // A rig's inputs and words, read from the sheet the tool draws for it
  // (in English, whose layout the page knows): {inputs, inputsWord, setWord,
  // unsetWord, digits, title}, or {fault} with the tool's message.
  async function readRig(page, rig) {
    const args = ['-f', 'svg', 'decode', 'none'];
    const run = await page.runInEnglishWith(rig, args);
    if (page.problem(run)) return { fault: page.problem(run) };
    // The tool's reason in the page's language.
    if (run.status === 2 || run.stdout.length === 0) {
      const said = await page.runWith(rig, args);
      return { fault: page.problem(said) || said.stderr };
    }
    const sheet = new DOMParser().parseFromString(page.decoder.decode(run.stdout), 'image/svg+xml');
    const labels = Array.from(sheet.querySelectorAll('text.label'));
    const read = { inputs: [] };
    for (const label of labels) {
      const text = label.textContent;
      const legend = /^(.) = (.+), (.) = (.+)$/u.exec(text);
      const classes = label.classList;
      if (legend && !read.digits) {
        read.digits = legend[1] + legend[3];
        read.setWord = legend[2];
        read.unsetWord = legend[4];
      } else if (classes.contains('strong') && classes.contains('weight')) {
        read.unit = text;
      } else if (classes.contains('strong') && read.unit === undefined) {
        read.inputsWord = text;
      } else if (classes.contains('strong')) {
        read.inputs.push({ key: read.inputs.length, name: text, weight: null });
      } else if (classes.contains('weight') && read.inputs.length > 0) {
        read.inputs[read.inputs.length - 1].weight = text + ' ' + read.unit;
      }
    }
    const title = sheet.querySelector('text.title');
    read.title = title ? title.textContent.replace(/^Settings of the (.*): kelmor-plan .*$/, '$1') : '';
    if (read.inputs.length === 0 || !read.digits) return { fault: run.stderr };
    return read;
  }

  // A profile file's fault in the page's words: where in the file, and the
  // tool's reason (in the page's language), never the tool's name or its
  // advice on a command line.
  function faultOf(page, name, message) {
    const w = page.words();
    const line = String(message).split('\n')[0].replace(/^kelmor-plan: /, '');
    const at = line.startsWith(rigPath) ? line.slice(rigPath.length) : null;
    const where = at && /^:(\d+):(\d+): (.*)$/.exec(at);
    const reason = where ? w.rigFileWhere(where[1], where[2], where[3]) : at !== null ? at.replace(/^: /, '') : line;
    // The module's own name for the file is never shown: the user's is.
    return w.rigFileFault(name, reason.split(rigPath).join(name));
  }

  function showFault(page, text) {
    const out = page.$('rig-message');
    out.textContent = text || '';
    out.hidden = !text;
  }

  // The choice kept in the browser: {name} or {file: {name, text}}.
  function keptChoice() {
    try {
      const choice = JSON.parse(window.localStorage.getItem(kept) || 'null');
      return choice && typeof choice === 'object' ? choice : null;
    } catch (error) {
      return null;
    }
  }

  function keepChoice(choice) {
    try {
      window.localStorage.setItem(kept, JSON.stringify(choice));
    } catch (error) {
      // No storage: the choice lasts as long as the page.
    }
  }

  // Makes `rig` ({name} or {file: {name, bytes}}) the page's rig: its board,
  // and the setting of the frequency field. False, with the message shown,
  // when the tool cannot read it.
  async function useRig(page, rig, shownName) {
    const read = rig.name === 'FTC-2640' ? {} : await readRig(page, rig);
    if (read.fault !== undefined) {
      showFault(page, faultOf(page, shownName, read.fault));
      return false;
    }
    showFault(page, '');
    page.state.rig = Object.assign({}, rig, read.inputs ? read : {});
    KelmorBoard.makeBoard(page);
    KelmorLanguage.setLanguage(page, page.state.language);
    await KelmorBoard.showWeights(page);
    await KelmorBoard.frequencyEntered(page);
    return true;
  }

  // The selector: the built-in profiles, the file opened, if any, and
  // "Open a rig file…". The selector stays hidden in a build that knows the
  // FTC-2640 alone.
  function fillSelector(page, rigs) {
    const w = page.words();
    const select = page.$('rig');
    const rig = page.state.rig;
    const options = rigs.map(({ name, title }) => new Option(title, name));
    if (rig.file) options.push(new Option(rig.title || rig.file.name, fileChoice + 'open'));
    const open = new Option(w.openRigFile, fileChoice);
    options.push(open);
    select.replaceChildren(...options);
    select.value = rig.file ? fileChoice + 'open' : rig.name;
    page.$('rig-field').hidden = rigs.length < 2;
  }

  // The rig chosen before, or the FTC-2640; then the selector and its
  // events.
  async function start(page) {
    const rigs = await builtinRigs(page);
    page.state.rigs = rigs;
    const choice = keptChoice();
    if (rigs.length > 1 && choice) {
      const builtin = rigs.find((each) => each.name === choice.name);
      if (builtin && builtin.name !== 'FTC-2640') await useRig(page, { name: builtin.name }, builtin.title);
      else if (choice.file && typeof choice.file.text === 'string')
        await useRig(page, { file: { name: String(choice.file.name), bytes: new TextEncoder().encode(choice.file.text) } },
          String(choice.file.name));
    }
    fillSelector(page, rigs);
    const select = page.$('rig');
    const picker = page.$('rig-file');
    select.addEventListener('change', async () => {
      if (select.value === fileChoice) {
        picker.click();
        fillSelector(page, rigs);
        return;
      }
      if (select.value.startsWith(fileChoice)) return;
      const builtin = rigs.find((each) => each.name === select.value);
      if (await useRig(page, { name: builtin.name }, builtin.title)) keepChoice({ name: builtin.name });
      fillSelector(page, rigs);
      KelmorPlans.showPlanAgain(page);
    });
    picker.addEventListener('change', async () => {
      const file = picker.files[0];
      picker.value = '';
      if (!file) return;
      const bytes = new Uint8Array(await file.arrayBuffer());
      if (await useRig(page, { file: { name: file.name, bytes: bytes } }, file.name))
        keepChoice({ file: { name: file.name, text: new TextDecoder().decode(bytes) } });
      fillSelector(page, rigs);
      KelmorPlans.showPlanAgain(page);
    });
  }

  // The selector's words in the page's language.
  function nameRigs(page) {
    if (page.state.rigs) fillSelector(page, page.state.rigs);
  }

  root.KelmorRig = { start: start, rigArguments: rigArguments, nameRigs: nameRigs };
})(typeof globalThis !== 'undefined' ? globalThis : this);
