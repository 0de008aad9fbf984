// The page's language: its own words put in every place that shows them.
(function (root) {
  'use strict';

  // Shows the page in `code` ('es', else English): the document's words,
  // the switch to the other language, the inputs' names, the rig selector
  // and the table's head.
  function setLanguage(page, code) {
    const state = page.state;
    state.language = code === 'es' ? 'es' : 'en';
    const w = page.words();
    document.documentElement.lang = state.language;
    document.title = w.pageTitle;
    for (const element of document.querySelectorAll('[data-word]'))
      element.textContent = w[element.dataset.word];
    const switcher = page.$('language');
    switcher.textContent = w.otherLanguage;
    switcher.lang = w.otherLanguageCode;
    switcher.title = w.switchLanguage;
    KelmorBoard.nameInputs(page);
    KelmorRig.nameRigs(page);
    const table = page.$('settings');
    const columns = columnsOf(w, state.rig);
    const explain = state.rig.inputs ? w.rigExplain : w.explain;
    table.tHead.rows[0].replaceChildren(...columns.map((text) => {
      const cell = document.createElement('th');
      cell.scope = 'col';
      cell.textContent = text;
      // A word a ham may not know says what it means where it first stands.
      if (explain[text]) cell.title = explain[text];
      return cell;
    }));
    const terms = columns.filter((text) => explain[text]).map((text) => [text, explain[text]])
      .concat(state.rig.inputs ? w.rigTerms : w.terms);
    page.$('column-list').replaceChildren(...terms.flatMap(([term, meaning]) => {
      const name = document.createElement('dt');
      name.textContent = term;
      const said = document.createElement('dd');
      said.textContent = meaning;
      return [name, said];
    }));
    columns.forEach((text, i) => table.style.setProperty('--column-' + (i + 1), JSON.stringify(text)));
  }

  // The table's headings for `rig`: another rig's pattern is headed by its
  // first and last inputs, as the tool's own table heads it, and its set
  // inputs by the profile's words.
  function columnsOf(w, rig) {
    if (!rig.inputs) return w.columns;
    const columns = w.columns.slice();
    columns[6] = rig.inputs[0].name + '..' + rig.inputs[rig.inputs.length - 1].name;
    columns[8] = w.rigSetColumn(rig.inputsWord, rig.setWord);
    return columns;
  }

  // The language chosen on this page before, kept in the browser, or else
  // the one the browser asks for first: 'es' or 'en'.
  function browserLanguage() {
    try {
      const kept = window.localStorage.getItem('kelmor-language');
      if (kept === 'es' || kept === 'en') return kept;
    } catch (error) {
      // A page opened from disk may have no storage: the browser decides.
    }
    const asked = (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
    return /^es\b/i.test(asked) ? 'es' : 'en';
  }

  // The user's choice, remembered for the next visit.
  function keepLanguage(code) {
    try {
      window.localStorage.setItem('kelmor-language', code);
    } catch (error) {
      // No storage: the choice lasts as long as the page.
    }
  }

  root.KelmorLanguage = { setLanguage: setLanguage, browserLanguage: browserLanguage, keepLanguage: keepLanguage };
})(typeof globalThis !== 'undefined' ? globalThis : this);
