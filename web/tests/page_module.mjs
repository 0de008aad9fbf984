// The module and the catalogue that kelmor.html carries, taken out of the
// built page, and one run of the module as the page makes it: the same
// shim (web/wasi.js), environment and file system.

import fs from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { runModule } = require('../wasi.js');

// The page at `file`: {module, catalogue, memoryPages, size}.
export function loadPage(file) {
  const text = fs.readFileSync(file, 'utf8');
  const part = (id) => {
    const match = new RegExp('<script type="application/octet-stream" id="' + id + '"([^>]*)>([^<]*)</script>').exec(text);
    if (!match) throw new Error(file + ' has no element ' + id);
    return { attributes: match[1], bytes: new Uint8Array(Buffer.from(match[2], 'base64')) };
  };
  const module = part('kelmor-module');
  const pages = /data-memory-pages="(\d+)"/.exec(module.attributes);
  return {
    module: new WebAssembly.Module(module.bytes),
    catalogue: part('kelmor-catalogue').bytes,
    memoryPages: Number(pages[1]),
    size: fs.statSync(file).size,
  };
}

// Runs the module with `args`; options: files, stdin, spanish,
// maximumPages (the memory's ceiling, in pages of 64 KiB).
export function runPageModule(page, args, options) {
  const files = Object.assign({}, options.files || {});
  files['.kelmor/locale/es/LC_MESSAGES/kelmor-plan.mo'] = page.catalogue;
  files['.kelmor/tmp/.folder'] = new Uint8Array(0);
  const env = { KELMOR_PLAN_LOCALEDIR: '/.kelmor/locale', TMPDIR: '/.kelmor/tmp' };
  if (options.spanish) env.LANG = 'es_ES.UTF-8';
  return runModule(page.module, {
    args: args, env: env, files: files, stdin: options.stdin,
    pages: { initial: page.memoryPages, maximum: options.maximumPages || 4096 },
  });
}
