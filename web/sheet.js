// The sheet to solder from: the tool's SVG document shown as pages, the
// title and the legend on each, then two bands of settings, so that a printed page holds
// 16 settings and no band is ever split. The document is parsed as SVG (XML),
// never as HTML: what a file's names hold stays text.
(function (root) {
  'use strict';
  const svgNamespace = 'http://www.w3.org/2000/svg';
  const bandsPerPage = 2;

  // The y of a band's "translate(x,y)".
  function bandTop(element) {
    const match = /translate\(\s*[-\d.]+\s*[, ]\s*([-\d.]+)\s*\)/.exec(element.getAttribute('transform') || '');
    return match ? Number(match[1]) : 0;
  }

  const bandStart = '<g class="labels"';

  // The sheet `text` cut into its pages, each made into SVG only when asked
  // for: {count, width, height (of a page, in the sheet's units; 0 when the
  // text is no sheet), make(index, name) -> an SVG element of this
  // document, or null when the text is no SVG document}. The cuts are made
  // in the text at the start of each band: the tool escapes every "<" of a
  // name, so that string stands nowhere else.
  function splitSheet(text) {
    const first = text.indexOf(bandStart);
    const end = text.lastIndexOf('</svg>');
    const head = first >= 0 ? text.slice(0, first) : end >= 0 ? text.slice(0, end) : text;
    const bands = [];
    if (first >= 0) {
      for (let at = first; at >= 0 && at < end;) {
        const next = text.indexOf(bandStart, at + bandStart.length);
        const stop = next >= 0 && next < end ? next : end;
        bands.push(text.slice(at, stop));
        at = next >= 0 && next < end ? next : -1;
      }
    }
    const count = Math.max(1, Math.ceil(bands.length / bandsPerPage));
    const size = pageSize(head, bands);
    return {
      count: count,
      width: size.width,
      height: size.height,
      make: (index, name) => makePage(head, bands, size, index, name),
    };
  }

  // The sheet's viewBox as read from the text of its head: [x, y, width,
  // height], or null.
  function viewBoxOfText(head) {
    const match = /<svg\b[^>]*\sviewBox="([^"]*)"/.exec(head);
    if (!match) return null;
    const box = match[1].trim().split(/[\s,]+/).map(Number);
    return box.length === 4 && box.every((n) => Number.isFinite(n)) ? box : null;
  }

  // The size of one page: the sheet's width, and its head with two bands
  // (the bands of the whole sheet share its height below the head).
  function pageSize(head, bands) {
    const box = viewBoxOfText(head);
    if (!box) return { width: 0, height: 0, bandTop: 0 };
    const top = bands.length > 0 ? bandTopOfText(bands[0]) : box[3];
    const bandHeight = bands.length > 0 ? (box[3] - top) / bands.length : 0;
    return { width: box[2], height: top + bandsPerPage * bandHeight, bandTop: top };
  }

  function makePage(head, bands, size, index, name) {
    const own = bands.slice(index * bandsPerPage, (index + 1) * bandsPerPage).join('');
    const parsed = new DOMParser().parseFromString(head + own + '</svg>', 'image/svg+xml');
    const sheet = parsed.documentElement;
    if (!sheet || sheet.namespaceURI !== svgNamespace || sheet.localName !== 'svg' ||
        parsed.getElementsByTagName('parsererror').length > 0 || size.width <= 0)
      return null;
    const headPart = [];
    const bandParts = [];
    for (const child of Array.from(sheet.children)) {
      if (child.localName === 'g' && child.classList.contains('labels')) bandParts.push(child);
      else if (bandParts.length === 0) headPart.push(child);
    }
    const page = document.createElementNS(svgNamespace, 'svg');
    page.setAttribute('viewBox', '0 0 ' + size.width + ' ' + size.height);
    page.setAttribute('role', 'img');
    page.setAttribute('aria-label', name);
    const clipName = 'heading-' + (index + 1);
    for (const element of headPart) {
      if (element.localName === 'title') continue;  // the page's name says it
      if (element.localName === 'rect' && element.classList.contains('page'))
        element.setAttribute('height', String(size.height));
      for (const clip of element.localName === 'defs' ? element.querySelectorAll('clipPath') : [])
        if (clip.getAttribute('id') === 'heading') clip.setAttribute('id', clipName);
      page.appendChild(element);
    }
    const body = document.createElementNS(svgNamespace, 'g');
    if (bandParts.length > 0)
      body.setAttribute('transform', 'translate(0,' + (size.bandTop - bandTop(bandParts[0])) + ')');
    for (const element of Array.from(sheet.children))
      if (!headPart.includes(element)) body.appendChild(element);
    for (const clipped of body.querySelectorAll('[clip-path="url(#heading)"]'))
      clipped.setAttribute('clip-path', 'url(#' + clipName + ')');
    page.appendChild(body);
    return page;
  }

  // The top of the band whose text begins `text`.
  function bandTopOfText(text) {
    const match = /translate\(\s*[-\d.]+\s*[, ]\s*([-\d.]+)\s*\)/.exec(text.slice(0, 200));
    return match ? Number(match[1]) : 0;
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
    const drawn = view.sheet.make(index, view.label(index + 1));
    if (drawn) slot.append(drawn);
  }

  // Shows the sheet `text` (the tool's SVG) of the plan called `title`.
  function drawSheet(page, text, title) {
    const w = page.words();
    const sheet = splitSheet(text);
    const out = page.$('sheet');
    const view = page.state.sheet = {
      sheet: sheet, slots: [], observer: null, printing: false,
      label: (number) => title + ' — ' + w.page + ' ' + number + ' ' + w.of + ' ' + sheet.count,
    };
    const fragment = document.createDocumentFragment();
    for (let i = 0; i < sheet.count; ++i) {
      const figure = document.createElement('figure');
      figure.className = 'sheet-page';
      const caption = document.createElement('figcaption');
      caption.textContent = view.label(i + 1);
      const slot = document.createElement('div');
      slot.className = 'sheet-slot';
      slot.dataset.page = String(i);
      if (sheet.width > 0) slot.style.aspectRatio = sheet.width + ' / ' + sheet.height;
      figure.append(caption, slot);
      view.slots.push(slot);
      fragment.append(figure);
    }
    if (sheet.count <= pagesAtOnce) {
      for (let i = 0; i < sheet.count; ++i) drawPage(view, i);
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

  // Printing, however the browser says it begins and ends.
  function listen(page) {
    window.addEventListener('beforeprint', () => sheetForPrint(page));
    window.addEventListener('afterprint', () => sheetAfterPrint(page));
    // Some ways of printing only switch the media to print.
    const printMedia = window.matchMedia('print');
    printMedia.addEventListener('change', () => (printMedia.matches ? sheetForPrint(page) : sheetAfterPrint(page)));
  }

  root.KelmorSheet = { splitSheet: splitSheet, drawSheet: drawSheet, clearSheet: clearSheet, listen: listen };
})(typeof globalThis !== 'undefined' ? globalThis : this);
