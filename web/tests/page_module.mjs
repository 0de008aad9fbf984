// The module and the catalogue that kelmor.html carries, taken out of the
// built page, and one run of the module as the page makes it: through the
// page's own web/tool.js (and so web/wasi.js).

import fs from 'node:fs';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { makeTool, fromBase64 } = require('../tool.js');

// The page at `file`: {module, catalogue, memoryPages, memoryCeiling (in
// pages of 64 KiB), size, tool}.
export function loadPage(file) {
  const text = fs.readFileSync(file, 'utf8');
  const part = (id) => {
    const match = new RegExp('<script type="application/octet-stream" id="' + id + '"([^>]*)>([^<]*)</script>').exec(text);
    if (!match) throw new Error(file + ' has no element ' + id);
    return { attributes: match[1], bytes: fromBase64(match[2]) };
  };
  const module = part('kelmor-module');
  const memoryPages = Number(/data-memory-pages="(\d+)"/.exec(module.attributes)[1]);
  const memoryCeiling = Number(/data-memory-ceiling="(\d+)"/.exec(module.attributes)[1]);
  // The module goes into the page gzip-compressed.
  const compiled = new WebAssembly.Module(zlib.gunzipSync(module.bytes));
  const catalogue = part('kelmor-catalogue').bytes;
  return {
    module: compiled,
    catalogue: catalogue,
    memoryPages: memoryPages,
    memoryCeiling: memoryCeiling,
    size: fs.statSync(file).size,
    tool: makeTool(compiled, catalogue, { initial: memoryPages, maximum: memoryCeiling }),
  };
}

// Runs the module with `args` as the page runs it; options: files, stdin,
// spanish, maximumPages (the memory's ceiling, in pages of 64 KiB). A run
// that traps rejects with the trap.
export async function runPageModule(page, args, options) {
  const tool = page.tool;
  const ceiling = tool.ceiling.pages;
  tool.ceiling.pages = options.maximumPages || ceiling;
  try {
    const run = await tool.run(args, options.files, options.stdin, options.spanish ? 'es' : 'en');
    if (run.trapped || run.failed) throw run.error;
    return run;
  } finally {
    tool.ceiling.pages = ceiling;
  }
}
