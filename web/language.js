// The page's language: its own words put in every place that shows them.
(function (root) {
  'use strict';

  // Shows the page in `code` ('es', else English): the document's words,
  // the switch to the other language, the diodes' names and the table's head.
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
    for (const [i, label] of state.board.labels.entries()) label.textContent = w.diode + ' ' + i;
    const table = page.$('settings');
    table.tHead.rows[0].replaceChildren(...w.columns.map((text) => {
      const cell = document.createElement('th');
      cell.scope = 'col';
      cell.textContent = text;
      return cell;
    }));
    w.columns.forEach((text, i) => table.style.setProperty('--column-' + (i + 1), JSON.stringify(text)));
  }

  // The language a browser asks for first: 'es' or 'en'.
  function browserLanguage() {
    const asked = (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
    return /^es\b/i.test(asked) ? 'es' : 'en';
  }

  root.KelmorLanguage = { setLanguage: setLanguage, browserLanguage: browserLanguage };
})(typeof globalThis !== 'undefined' ? globalThis : this);
