// Runs kelmor-plan's WebAssembly module once, as a shell would run the tool:
// its arguments and environment, its standard input, a file system held in
// memory, and what it writes on standard output and standard error. Only the
// system calls the module makes are here, each as small as the module needs.
// Every run gets a new instance, so that nothing of one run (its memory, its
// exit status) is left for the next, and a run that traps leaves nothing
// broken behind it.
(function (root) {
  'use strict';

  // WASI's error numbers, file types and flags that the calls below use.
  const ok = 0;
  const badDescriptor = 8;
  const exists = 20;
  const invalid = 28;
  const isDirectory = 31;
  const noEntry = 44;
  const notSupported = 52;
  const notDirectory = 54;
  const notSeekable = 70;
  const fileTypeUnknown = 0;
  const fileTypeDirectory = 3;
  const fileTypeRegular = 4;
  const openCreate = 1;
  const openDirectory = 2;
  const openExclusive = 4;
  const openTruncate = 8;
  const appendFlag = 1;
  const allRights = 0xffffffffffffffffn;

  const encoder = new TextEncoder();

  // A file's bytes (or a stream's) in blocks of 64 KiB: it grows by a block
  // at a time and never copies what it holds, and a write copies the
  // module's bytes once, straight into their blocks.
  const blockSize = 65536;

  // Blocks that a run let go of, kept for the next ones (up to 64 MiB): a
  // sheet's run makes and drops tens of MB (its spool, its output), and
  // fresh memory is zeroed first and collected after.
  const spareBlocks = [];
  const mostSpareBlocks = 1024;

  function takeBlock() { return spareBlocks.pop() || new Uint8Array(blockSize); }

  // The buffer emptied, its blocks kept for the next runs.
  function release(buffer) {
    for (const block of buffer.blocks) if (spareBlocks.length < mostSpareBlocks) spareBlocks.push(block);
    buffer.blocks = [];
    buffer.size = 0;
  }

  function makeBuffer(bytes) {
    const buffer = { blocks: [], size: 0 };
    if (bytes && bytes.length > 0) writeAt(buffer, 0, bytes);
    return buffer;
  }

  // Copies `source` into `buffer` from byte `at` on (past the end, the bytes
  // between read as 0).
  function writeAt(buffer, at, source) {
    const end = at + source.length;
    while (buffer.blocks.length * blockSize < end) buffer.blocks.push(takeBlock());
    // A block may hold what it held before: the bytes skipped are made 0.
    for (let position = buffer.size; position < at;) {
      const offset = position % blockSize;
      const take = Math.min(blockSize - offset, at - position);
      buffer.blocks[(position - offset) / blockSize].fill(0, offset, offset + take);
      position += take;
    }
    for (let done = 0; done < source.length;) {
      const position = at + done;
      const offset = position % blockSize;
      const take = Math.min(blockSize - offset, source.length - done);
      buffer.blocks[(position - offset) / blockSize].set(source.subarray(done, done + take), offset);
      done += take;
    }
    if (end > buffer.size) buffer.size = end;
  }

  // Copies the bytes from `at` on into `target`, as many as it holds and
  // the buffer has; gives their count.
  function readAt(buffer, at, target) {
    const count = Math.max(0, Math.min(target.length, buffer.size - at));
    for (let done = 0; done < count;) {
      const position = at + done;
      const offset = position % blockSize;
      const take = Math.min(blockSize - offset, count - done);
      target.set(buffer.blocks[(position - offset) / blockSize].subarray(offset, offset + take), done);
      done += take;
    }
    return count;
  }

  // The bytes of a buffer no longer written, as one array: its one block
  // itself, or its blocks put together once (and kept for other runs).
  function bytesOf(buffer) {
    if (buffer.blocks.length <= 1) return (buffer.blocks[0] || new Uint8Array(0)).subarray(0, buffer.size);
    const whole = new Uint8Array(buffer.size);
    buffer.blocks.forEach((block, i) => {
      const start = i * blockSize;
      whole.set(start + blockSize <= buffer.size ? block : block.subarray(0, buffer.size - start), start);
    });
    release(buffer);
    return whole;
  }

  // The end of the run by proc_exit, carrying its status.
  class ExitStatus {
    constructor(code) {
      this.code = code;
    }
  }

  // The path of a file in the tree, without "." parts and leading slashes;
  // null when ".." would climb out of it.
  function normalize(path) {
    const parts = [];
    for (const part of path.split('/')) {
      if (part === '' || part === '.') continue;
      if (part === '..') {
        if (parts.length === 0) return null;
        parts.pop();
      } else {
        parts.push(part);
      }
    }
    return parts.join('/');
  }

  // runModule(module, options) -> {status, stdout, stderr, files, pages}
  //   module: a compiled WebAssembly.Module of the tool
  //   options.args: the arguments after the program's name
  //   options.env: {NAME: value}
  //   options.files: {path: Uint8Array | string} in the file system ("/" is
  //     its top, also the working folder)
  //   options.stdin: Uint8Array | string
  //   options.pages: the module's memory, in pages of 64 KiB: {initial,
  //     maximum}; initial is the module's own (it imports its memory), the
  //     maximum the ceiling it may grow to
  // Resolves with the exit status and the size its memory grew to (pages);
  // a trap (running out of memory) rejects with the WebAssembly.RuntimeError.
  async function runModule(module, options) {
    const args = ['kelmor-plan'].concat(options.args || []);
    const env = Object.entries(options.env || {}).map(([name, value]) => name + '=' + value);
    const files = new Map();
    const folders = new Set(['']);
    function addFolders(path) {
      const parts = path.split('/');
      for (let i = 1; i < parts.length; ++i) folders.add(parts.slice(0, i).join('/'));
    }
    for (const [path, content] of Object.entries(options.files || {})) {
      const name = normalize(path);
      files.set(name, makeBuffer(typeof content === 'string' ? encoder.encode(content) : content));
      addFolders(name);
    }
    const stdin = options.stdin === undefined ? new Uint8Array(0)
      : typeof options.stdin === 'string' ? encoder.encode(options.stdin) : options.stdin;
    const stdout = makeBuffer();
    const stderr = makeBuffer();

    // The open descriptors: 0, 1 and 2, then the top folder (3), which the
    // C library finds as its one preopened folder.
    const descriptors = new Map();
    descriptors.set(0, { kind: 'file', file: makeBuffer(stdin), position: 0, append: false });
    descriptors.set(1, { kind: 'stream', file: stdout });
    descriptors.set(2, { kind: 'stream', file: stderr });
    descriptors.set(3, { kind: 'folder', path: '', preopened: '/' });
    let nextDescriptor = 4;

    const memory = new WebAssembly.Memory(options.pages);
    const view = () => new DataView(memory.buffer);
    const bytes = () => new Uint8Array(memory.buffer);

    function readString(pointer, length) {
      return new TextDecoder().decode(bytes().subarray(pointer, pointer + length));
    }


    // Hands each buffer of the iovec array at `iovs` (a view of the
    // module's memory) to `move`, which gives how many of its bytes it
    // moved, and stops after one not moved whole; the total goes to
    // `result`.
    function moveVectors(iovs, count, result, move) {
      const v = view();
      const b = bytes();
      let total = 0;
      for (let i = 0; i < count; ++i) {
        const pointer = v.getUint32(iovs + 8 * i, true);
        const length = v.getUint32(iovs + 8 * i + 4, true);
        const moved = move(b.subarray(pointer, pointer + length));
        total += moved;
        if (moved < length) break;
      }
      v.setUint32(result, total, true);
      return ok;
    }

    function putStrings(strings, pointers, buffer) {
      const v = view();
      const b = bytes();
      let at = buffer;
      strings.forEach((text, i) => {
        v.setUint32(pointers + 4 * i, at, true);
        const encoded = encoder.encode(text);
        b.set(encoded, at);
        b[at + encoded.length] = 0;
        at += encoded.length + 1;
      });
      return ok;
    }

    function putSizes(strings, countPointer, sizePointer) {
      const v = view();
      v.setUint32(countPointer, strings.length, true);
      v.setUint32(sizePointer, strings.reduce((sum, s) => sum + encoder.encode(s).length + 1, 0), true);
      return ok;
    }

    const calls = {
      args_get: (pointers, buffer) => putStrings(args, pointers, buffer),
      args_sizes_get: (count, size) => putSizes(args, count, size),
      environ_get: (pointers, buffer) => putStrings(env, pointers, buffer),
      environ_sizes_get: (count, size) => putSizes(env, count, size),

      fd_write(fd, iovs, count, written) {
        const d = descriptors.get(fd);
        if (!d || d.kind === 'folder') return badDescriptor;
        return moveVectors(iovs, count, written, (part) => {
          const at = d.kind === 'stream' || d.append ? d.file.size : d.position;
          writeAt(d.file, at, part);
          if (d.kind === 'file') d.position = at + part.length;
          return part.length;
        });
      },

      fd_read(fd, iovs, count, read) {
        const d = descriptors.get(fd);
        if (!d || d.kind !== 'file') return badDescriptor;
        return moveVectors(iovs, count, read, (part) => {
          const take = readAt(d.file, d.position, part);
          d.position += take;
          return take;
        });
      },

      fd_seek(fd, offset, whence, result) {
        const d = descriptors.get(fd);
        if (!d) return badDescriptor;
        if (d.kind !== 'file') return notSeekable;
        const base = whence === 0 ? 0 : whence === 1 ? d.position : d.file.size;
        const position = base + Number(offset);
        if (position < 0) return invalid;
        d.position = position;
        view().setBigUint64(result, BigInt(position), true);
        return ok;
      },

      fd_tell(fd, result) {
        return calls.fd_seek(fd, 0n, 1, result);
      },

      fd_close(fd) {
        const d = descriptors.get(fd);
        if (!d) return badDescriptor;
        descriptors.delete(fd);
        // A file removed from the tree (the sheet's spool) is gone with its
        // last descriptor.
        if (d.kind === 'file' && ![...files.values()].includes(d.file) &&
            ![...descriptors.values()].some((other) => other.file === d.file))
          release(d.file);
        return ok;
      },

      fd_fdstat_get(fd, result) {
        const d = descriptors.get(fd);
        if (!d) return badDescriptor;
        const v = view();
        // Standard output and error are no terminal: the tool writes to
        // them as to a file.
        const type = d.kind === 'folder' ? fileTypeDirectory
          : d.kind === 'file' ? fileTypeRegular : fileTypeUnknown;
        v.setUint8(result, type);
        v.setUint16(result + 2, d.append ? appendFlag : 0, true);
        v.setBigUint64(result + 8, allRights, true);
        v.setBigUint64(result + 16, allRights, true);
        return ok;
      },

      fd_fdstat_set_flags(fd, flags) {
        const d = descriptors.get(fd);
        if (!d) return badDescriptor;
        d.append = (flags & appendFlag) !== 0;
        return ok;
      },

      fd_filestat_get(fd, result) {
        const d = descriptors.get(fd);
        if (!d) return badDescriptor;
        const v = view();
        for (let i = 0; i < 64; i += 8) v.setBigUint64(result + i, 0n, true);
        v.setUint8(result + 16, d.kind === 'folder' ? fileTypeDirectory
          : d.kind === 'file' ? fileTypeRegular : fileTypeUnknown);
        v.setBigUint64(result + 24, 1n, true);
        if (d.file) v.setBigUint64(result + 32, BigInt(d.file.size), true);
        return ok;
      },

      fd_prestat_get(fd, result) {
        const d = descriptors.get(fd);
        if (!d || !d.preopened) return badDescriptor;
        const v = view();
        v.setUint8(result, 0);
        v.setUint32(result + 4, encoder.encode(d.preopened).length, true);
        return ok;
      },

      fd_prestat_dir_name(fd, pointer, length) {
        const d = descriptors.get(fd);
        if (!d || !d.preopened) return badDescriptor;
        bytes().set(encoder.encode(d.preopened).subarray(0, length), pointer);
        return ok;
      },

      path_open(fd, dirflags, pathPointer, pathLength, oflags, rightsBase, rightsInheriting, fdflags, result) {
        const folder = descriptors.get(fd);
        if (!folder || folder.kind !== 'folder') return badDescriptor;
        const joined = normalize(folder.path + '/' + readString(pathPointer, pathLength));
        if (joined === null) return noEntry;
        const parent = joined.includes('/') ? joined.slice(0, joined.lastIndexOf('/')) : '';
        let d;
        if (folders.has(joined)) {
          if (oflags & (openCreate | openTruncate)) return isDirectory;
          d = { kind: 'folder', path: joined };
        } else {
          if (oflags & openDirectory) return files.has(joined) ? notDirectory : noEntry;
          let file = files.get(joined);
          if (file && (oflags & openExclusive) && (oflags & openCreate)) return exists;
          if (!file) {
            if (!(oflags & openCreate)) return noEntry;
            if (!folders.has(parent)) return files.has(parent) ? notDirectory : noEntry;
            file = makeBuffer();
            files.set(joined, file);
          }
          if (oflags & openTruncate) release(file);
          d = { kind: 'file', file: file, position: 0, append: (fdflags & appendFlag) !== 0 };
        }
        const number = nextDescriptor++;
        descriptors.set(number, d);
        view().setUint32(result, number, true);
        return ok;
      },

      path_unlink_file(fd, pathPointer, pathLength) {
        const folder = descriptors.get(fd);
        if (!folder || folder.kind !== 'folder') return badDescriptor;
        const joined = normalize(folder.path + '/' + readString(pathPointer, pathLength));
        if (joined === null || !files.has(joined)) return folders.has(joined) ? isDirectory : noEntry;
        // An open descriptor keeps the file's bytes, as on a POSIX system.
        files.delete(joined);
        return ok;
      },

      path_filestat_get(fd, flags, pathPointer, pathLength, result) {
        const folder = descriptors.get(fd);
        if (!folder || folder.kind !== 'folder') return badDescriptor;
        const joined = normalize(folder.path + '/' + readString(pathPointer, pathLength));
        const file = joined === null ? undefined : files.get(joined);
        if (!file && !folders.has(joined)) return noEntry;
        const v = view();
        for (let i = 0; i < 64; i += 8) v.setBigUint64(result + i, 0n, true);
        v.setUint8(result + 16, file ? fileTypeRegular : fileTypeDirectory);
        v.setBigUint64(result + 24, 1n, true);
        if (file) v.setBigUint64(result + 32, BigInt(file.size), true);
        return ok;
      },

      clock_time_get(id, precision, result) {
        view().setBigUint64(result, BigInt(Math.round(Date.now() * 1e6)), true);
        return ok;
      },

      random_get(pointer, length) {
        crypto.getRandomValues(bytes().subarray(pointer, pointer + length));
        return ok;
      },

      proc_exit(code) {
        throw new ExitStatus(code);
      },
    };

    // Every import the module names is given: the calls above, and for any
    // other a refusal, which the C library reports as an error of its own.
    const imports = { env: { memory: memory } };
    for (const entry of WebAssembly.Module.imports(module)) {
      if (entry.kind !== 'function') continue;
      imports[entry.module] = imports[entry.module] || {};
      imports[entry.module][entry.name] = calls[entry.name] || (() => notSupported);
    }
    const instance = await WebAssembly.instantiate(module, imports);
    let status = 0;
    try {
      instance.exports._start();
    } catch (error) {
      if (!(error instanceof ExitStatus)) throw error;
      status = error.code;
    }
    const left = {};
    for (const [path, file] of files) left[path] = bytesOf(file);
    return { status: status, stdout: bytesOf(stdout), stderr: bytesOf(stderr), files: left,
      pages: memory.buffer.byteLength / 65536 };
  }

  const api = { runModule: runModule };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.KelmorWasi = api;
})(typeof globalThis !== 'undefined' ? globalThis : this);
