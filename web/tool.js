// kelmor-plan's module run as the page runs it: its catalogue and its
// temporary folder in the module's file system, the language of the page,
// and the memory the module starts with and may grow to. The page and its
// tests both run the tool through this file.
(function (root) {
  'use strict';
  const wasi = typeof module !== 'undefined' && module.exports ? require('./wasi.js') : root.KelmorWasi;
  const decoder = new TextDecoder();

  // A tool of the module `compiled` (a WebAssembly.Module, or a promise of
  // one), with the Spanish `catalogue` (bytes) and its memory in pages of
  // 64 KiB: `memory.initial` as the module was linked with, `memory.maximum`
  // the ceiling it may grow to. The ceiling is a field the tests may lower.
  function makeTool(compiled, catalogue, memory) {
    const tool = { ceiling: { pages: memory.maximum } };

    // One run of the tool in `language` ('en' or 'es'), its text table
    // `columns` wide when that is given (else the tool's 80): {status, stdout
    // (bytes), stderr (text)}, or {trapped} when the module stopped on a
    // trap (out of memory), or {failed, error}.
    tool.run = async function (args, files, stdin, language, columns) {
      const all = Object.assign({}, files || {});
      all['.kelmor/locale/es/LC_MESSAGES/kelmor-plan.mo'] = catalogue;
      all['.kelmor/tmp/.folder'] = new Uint8Array(0);
      const env = { KELMOR_PLAN_LOCALEDIR: '/.kelmor/locale', TMPDIR: '/.kelmor/tmp' };
      if (language === 'es') env.LANG = 'es_ES.UTF-8';
      if (columns) env.COLUMNS = String(columns);
      try {
        const outcome = await wasi.runModule(await compiled, {
          args: args, env: env, files: all, stdin: stdin,
          pages: { initial: memory.initial, maximum: Math.max(memory.initial, tool.ceiling.pages) },
        });
        return { status: outcome.status, stdout: outcome.stdout, stderr: decoder.decode(outcome.stderr),
          pages: outcome.pages };
      } catch (error) {
        if (error instanceof WebAssembly.RuntimeError) return { trapped: true, error: error };
        return { failed: true, error: error };
      }
    };
    return tool;
  }

  // The bytes of base64 `text`.
  function fromBase64(text) {
    const binary = atob(text.trim());
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  const api = { makeTool: makeTool, fromBase64: fromBase64 };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.KelmorTool = api;
})(typeof globalThis !== 'undefined' ? globalThis : this);
