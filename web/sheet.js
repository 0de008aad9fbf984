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

  // The pages of the sheet `text`: a list of SVG elements of this document,
  // each with `label(page, pages)` as its name. Null when the text is no
  // SVG document.
  function makePages(text, label) {
    const parsed = new DOMParser().parseFromString(text, 'image/svg+xml');
    const sheet = parsed.documentElement;
    if (!sheet || sheet.namespaceURI !== svgNamespace || sheet.localName !== 'svg' ||
        parsed.getElementsByTagName('parsererror').length > 0)
      return null;
    const viewBox = (sheet.getAttribute('viewBox') || '').trim().split(/[\s,]+/).map(Number);
    if (viewBox.length !== 4 || viewBox.some((n) => !Number.isFinite(n))) return null;
    const width = viewBox[2];

    // The head (everything before the first band) and the bands: each a
    // labels group and the settings that follow it.
    const head = [];
    const bands = [];
    for (const child of Array.from(sheet.children)) {
      if (child.localName === 'g' && child.classList.contains('labels')) bands.push([child]);
      else if (bands.length > 0) bands[bands.length - 1].push(child);
      else head.push(child);
    }
    const top = bands.length > 0 ? bandTop(bands[0][0]) : viewBox[3];
    const bandHeight = bands.length > 0 ? (viewBox[3] - top) / bands.length : 0;
    const pageHeight = top + bandsPerPage * bandHeight;
    const pageCount = Math.max(1, Math.ceil(bands.length / bandsPerPage));

    const pages = [];
    for (let p = 0; p < pageCount; ++p) {
      const page = document.createElementNS(svgNamespace, 'svg');
      page.setAttribute('viewBox', '0 0 ' + width + ' ' + pageHeight);
      page.setAttribute('role', 'img');
      page.setAttribute('aria-label', label(p + 1, pageCount));
      const clipName = 'heading-' + (p + 1);
      for (const element of head) {
        const copy = element.cloneNode(true);
        if (copy.localName === 'rect' && copy.classList.contains('page'))
          copy.setAttribute('height', String(pageHeight));
        // The document's title is the page's name already.
        if (copy.localName === 'title') continue;
        for (const clip of copy.localName === 'defs' ? copy.querySelectorAll('clipPath') : [])
          if (clip.getAttribute('id') === 'heading') clip.setAttribute('id', clipName);
        page.appendChild(copy);
      }
      const body = document.createElementNS(svgNamespace, 'g');
      const first = bands[p * bandsPerPage];
      if (first) body.setAttribute('transform', 'translate(0,' + (top - bandTop(first[0])) + ')');
      for (const band of bands.slice(p * bandsPerPage, (p + 1) * bandsPerPage))
        for (const element of band) body.appendChild(element);
      for (const clipped of body.querySelectorAll('[clip-path="url(#heading)"]'))
        clipped.setAttribute('clip-path', 'url(#' + clipName + ')');
      page.appendChild(body);
      pages.push(page);
    }
    return pages;
  }

  root.KelmorSheet = { makePages: makePages };
})(typeof globalThis !== 'undefined' ? globalThis : this);
