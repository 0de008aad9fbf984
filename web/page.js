// The page: the diode board and the channel plans, each answer made by
// running kelmor-plan's own module with the arguments a user would type.
// The parts (tool.js, language.js, board.js, rig.js, sheet.js, plans.js) share the
// one object made here: the page's state, and how to run the tool.
(function () {
  'use strict';
  const $ = (id) => document.getElementById(id);

  const moduleElement = $('kelmor-module');
  const catalogue = KelmorTool.fromBase64($('kelmor-catalogue').textContent);
  // The page's Spanish words come from the same catalogue as the tool's.
  KelmorWords.useCatalogue(catalogue);
  // The module comes gzip-compressed, unpacked by the browser itself.
  const packed = new Blob([KelmorTool.fromBase64(moduleElement.textContent)]);
  const compiled = new Response(packed.stream().pipeThrough(new DecompressionStream('gzip'))).arrayBuffer()
    .then((bytes) => WebAssembly.compile(bytes));
  // The module's memory at its start and how far it may grow, in pages of
  // 64 KiB, as the build linked it.
  const tool = KelmorTool.makeTool(compiled, catalogue,
    { initial: Number(moduleElement.dataset.memoryPages), maximum: Number(moduleElement.dataset.memoryCeiling) });

  const page = {
    // Everything of the page that changes, in one place.
    state: {
      language: 'en',
      // The rig the page works for (rig.js): the FTC-2640 until another is
      // chosen, whose inputs, words and digits come with it.
      rig: { name: 'FTC-2640' },
      rigs: null,
      // The diodes' elements, 0 first, and the board's frequency as the
      // tool last gave it (the reached kHz); each answer asked for counts a
      // generation, so that a late answer is dropped.
      board: { boxes: [], labels: [], cells: [], khz: null, generation: 0 },
      // The plan shown: how to run the tool on it again (for the downloads),
      // and the bytes already made.
      plan: null,
      // The table's and the sheet's views of the plan shown.
      table: null,
      sheet: null,
    },
    $: $,
    decoder: new TextDecoder(),
    words: () => KelmorWords[page.state.language],
    // One run of the tool in the page's language (see tool.js), for the
    // page's rig.
    run: (args, files, stdin, columns) => page.runWith(page.state.rig, args, files, stdin, columns),
    // The same in English, whatever the page's language: for what the page
    // must tell from the tool's own words.
    runInEnglish: (args, files, stdin) => page.runInEnglishWith(page.state.rig, args, files, stdin),
    // A run for `rig` (see rig.js), in the page's language or in English.
    runWith(rig, args, files, stdin, columns, language) {
      const named = KelmorRig.rigArguments(rig);
      return tool.run(named.args.concat(args), Object.assign({}, files, named.files), stdin,
        language || page.state.language, columns);
    },
    runInEnglishWith: (rig, args, files, stdin) => page.runWith(rig, args, files, stdin, undefined, 'en'),
    // A run's failure as the page says it, or null.
    problem(run) {
      if (run.trapped) return page.words().trapped;
      if (run.failed) return page.words().failed + String(run.error && run.error.message || run.error);
      return null;
    },
  };

  function start() {
    KelmorBoard.makeBoard(page);
    KelmorLanguage.setLanguage(page, KelmorLanguage.browserLanguage());
    $('language').addEventListener('click', () => {
      KelmorLanguage.setLanguage(page, page.state.language === 'es' ? 'en' : 'es');
      KelmorLanguage.keepLanguage(page.state.language);
      KelmorBoard.frequencyEntered(page);
      KelmorPlans.showPlanAgain(page);
    });
    KelmorBoard.listen(page);
    KelmorPlans.listen(page);
    KelmorSheet.listen(page);
    compiled.then(async () => {
      await KelmorRig.start(page);
      await KelmorBoard.showWeights(page);
      await KelmorBoard.frequencyEntered(page);
      document.body.dataset.ready = 'true';
    });
  }

  // For the tests: the ceiling of the module's memory.
  window.kelmorMemoryCeiling = tool.ceiling;
  start();
})();
