// The sheet to solder from, in the pages the tool makes of it (`-f svg
// --pages`): one SVG document a page, a form feed between two, which no SVG
// document holds. Each page is parsed as SVG (XML), never as HTML: what a
// file's names hold stays text.
(function (root) {
  'use strict';
  const svgNamespace = 'http://www.w3.org/2000/svg';
  const pageBreak = '\f';

  // The page `text` (one SVG document) as an element of this document
  // named `name`, or null when the text is no SVG document.
  function makePage(text, name) {
    const parsed = new DOMParser().parseFromString(text, 'image/svg+xml');
    const page = parsed.documentElement;
    if (!page || page.namespaceURI !== svgNamespace || page.localName !== 'svg' ||
        parsed.getElementsByTagName('parsererror').length > 0)
      return null;
    page.setAttribute('role', 'img');
    page.setAttribute('aria-label', name);
    // The page's name says what its title says; its size is its slot's.
    for (const title of Array.from(page.children).filter((child) => child.localName === 'title')) title.remove();
    page.removeAttribute('width');
    page.removeAttribute('height');
    return document.importNode(page, true);
  }

  // The sheet's pages on the page: each a figure of the page's size from
  // the start, its drawing made when it comes near the screen and dropped
  // when it leaves it, so that a long plan costs no more than its first
  // pages. A sheet of no more than `pagesAtOnce` pages is drawn whole, a
  // longer one its first `pagesFirst` at once; printing draws every page
  // first.
  const pagesAtOnce = 16;
  const pagesFirst = 2;

  function clearSheet(page) {
    const view = page.state.sheet;
    if (view && view.observer) view.observer.disconnect();
    page.state.sheet = null;
    page.$('sheet').replaceChildren();
    page.$('sheet').dataset.complete = 'false';
  }

  function drawPage(view, index) {
    const slot = view.slots[index];
    if (slot.firstChild) return;
    const drawn = makePage(view.pages[index], view.label(index + 1));
    if (drawn) slot.append(drawn);
  }

  // Shows the sheet's pages `text` (what the tool writes) of the plan
  // called `title`.
  function drawSheet(page, text, title) {
    const w = page.words();
    const pages = text.split(pageBreak);
    const out = page.$('sheet');
    const view = page.state.sheet = {
      pages: pages, slots: [], observer: null, printing: false,
      label: (number) => title + ' — ' + w.page + ' ' + number + ' ' + w.of + ' ' + pages.length,
    };
    // Every page has the first one's size.
    const first = makePage(pages[0], '');
    const size = first && first.viewBox.baseVal;
    const fragment = document.createDocumentFragment();
    for (let i = 0; i < pages.length; ++i) {
      const figure = document.createElement('figure');
      figure.className = 'sheet-page';
      const caption = document.createElement('figcaption');
      caption.textContent = view.label(i + 1);
      const slot = document.createElement('div');
      slot.className = 'sheet-slot';
      slot.dataset.page = String(i);
      if (size && size.width > 0) slot.style.aspectRatio = size.width + ' / ' + size.height;
      figure.append(caption, slot);
      view.slots.push(slot);
      fragment.append(figure);
    }
    if (pages.length <= pagesAtOnce) {
      for (let i = 0; i < pages.length; ++i) drawPage(view, i);
      out.dataset.complete = 'true';
    } else {
      // The first pages are there at once wherever the sheet is, and stay.
      for (let i = 0; i < pagesFirst; ++i) drawPage(view, i);
      view.observer = new IntersectionObserver((entries) => {
        if (page.state.sheet !== view || view.printing) return;
        for (const entry of entries) {
          const index = Number(entry.target.dataset.page);
          if (entry.isIntersecting) drawPage(view, index);
          else if (index >= pagesFirst) entry.target.replaceChildren();
        }
        out.dataset.complete = view.slots.every((slot) => slot.firstChild) ? 'true' : 'false';
      }, { rootMargin: '1000px 0px' });
      for (const slot of view.slots) view.observer.observe(slot);
    }
    out.append(fragment);
  }

  // Printing: every page drawn first; afterwards those far from the screen
  // are dropped again.
  function sheetForPrint(page) {
    const view = page.state.sheet;
    if (!view) return;
    view.printing = true;
    for (let i = 0; i < view.slots.length; ++i) drawPage(view, i);
    page.$('sheet').dataset.complete = 'true';
  }

  function sheetAfterPrint(page) {
    const view = page.state.sheet;
    if (!view || !view.printing) return;
    view.printing = false;
    if (view.observer) {
      // Observed anew, each page is told whether it is near the screen.
      view.observer.disconnect();
      for (const slot of view.slots) view.observer.observe(slot);
    }
  }

  // The page's own print button: every page drawn first, a few at a time,
  // while the page says it is preparing them; the browser's print starts
  // once they are all there.
  async function printSheet(page) {
    const view = page.state.sheet;
    if (!view) return;
    const note = page.$('print-note');
    const many = view.slots.length > pagesAtOnce;
    if (many) {
      note.textContent = page.words().preparingPages(view.slots.length);
      note.hidden = false;
    }
    view.printing = true;
    for (let i = 0; i < view.slots.length; ++i) {
      if (page.state.sheet !== view) return;
      drawPage(view, i);
      // Let the note show and the page answer between batches.
      if (i % pagesAtOnce === pagesAtOnce - 1) await new Promise((done) => setTimeout(done, 0));
    }
    page.$('sheet').dataset.complete = 'true';
    note.hidden = true;
    window.print();
  }

  // Printing, however the browser says it begins and ends.
  function listen(page) {
    page.$('print-sheet').addEventListener('click', () => printSheet(page));
    window.addEventListener('beforeprint', () => sheetForPrint(page));
    window.addEventListener('afterprint', () => sheetAfterPrint(page));
    // Some ways of printing only switch the media to print.
    const printMedia = window.matchMedia('print');
    printMedia.addEventListener('change', () => (printMedia.matches ? sheetForPrint(page) : sheetAfterPrint(page)));
  }

  root.KelmorSheet = { drawSheet: drawSheet, clearSheet: clearSheet, listen: listen };
})(typeof globalThis !== 'undefined' ? globalThis : this);
