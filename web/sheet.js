// The tool's sheet (its SVG document) shown as pages: the title and the
// legend on each, then two bands of settings, so that a printed page holds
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

  root.KelmorSheet = { splitSheet: splitSheet };
})(typeof globalThis !== 'undefined' ? globalThis : this);
