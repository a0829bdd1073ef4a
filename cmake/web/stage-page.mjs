#!/usr/bin/env node
// Lays out what the browser build serves, from the compiled game and the page's own files:
//
//   node cmake/web/stage-page.mjs COMPILED-FOLDER OUT-FOLDER     (scripts/build-web.sh runs it)
//
// - breakwall.js, breakwall.wasm and breakwall.data are served under names made from their
//   contents (breakwall.<first 16 hex digits of the SHA-256>.wasm), which the browser and the
//   service worker may keep for as long as they like;
// - index.html learns those names and sizes and the build's name (made from every served
//   file's content); service-worker.js learns the build and each file's SHA-256;
// - the manifest and the icons are copied as they are;
// - each file that travels compressed gets a Brotli copy beside it (name.br), which the server
//   sends to browsers that take it;
// - the files of the build laid out before are removed once the new one is complete.
//
// Also a module: stagePage({ compiled, out, label, compress }) (the browser tests lay out a
// changed build with it; `label` goes into the page so that its content differs).
import { createHash } from "node:crypto";
import { mkdirSync, readdirSync, readFileSync, renameSync, rmSync, statSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { brotliCompressSync, constants } from "node:zlib";

const here = dirname(fileURLToPath(import.meta.url));
export const pageFolder = resolve(here, "..", "..", "engine", "backends", "web");
const compressed = new Set([".html", ".js", ".wasm", ".data", ".webmanifest"]);
const icons = ["Icon-192.png", "Icon-512.png", "Icon-Maskable-512.png"];

const sha256 = (bytes) => createHash("sha256").update(bytes).digest("hex");

// Writes `bytes` to `file` whole (a reader never sees half of it).
function writeWhole(file, bytes) {
  mkdirSync(dirname(file), { recursive: true });
  writeFileSync(`${file}.part`, bytes);
  renameSync(`${file}.part`, file);
}

function fill(template, values) {
  return template.replace(/@([A-Z_]+)@/g, (token, name) => {
    if (!(name in values)) throw new Error(`the page's template names @${name}@, which the stage step does not know`);
    return String(values[name]);
  });
}

// Lays out the build; its name and the served files (paths relative to `out`).
export function stagePage({ compiled, out, label = "", compress = true }) {
  const served = new Map(); // path in `out` -> bytes
  const named = {};
  for (const [base, extension] of [["breakwall", ".js"], ["breakwall", ".wasm"], ["breakwall", ".data"]]) {
    const bytes = readFileSync(join(compiled, base + extension));
    const name = `${base}.${sha256(bytes).slice(0, 16)}${extension}`;
    served.set(name, bytes);
    named[extension] = { name, bytes: bytes.length };
  }
  served.set("manifest.webmanifest", readFileSync(join(pageFolder, "manifest.webmanifest")));
  for (const icon of icons) served.set(`icons/${icon}`, readFileSync(join(pageFolder, "icons", icon)));

  // The page, then the worker: the build's name covers every file the worker keeps.
  const pageWithout = (id) => fill(readFileSync(join(pageFolder, "index.html"), "utf8"), {
    BUILD: id, BREAKWALL_JS: named[".js"].name, BREAKWALL_WASM: named[".wasm"].name,
    BREAKWALL_WASM_BYTES: named[".wasm"].bytes, BREAKWALL_DATA: named[".data"].name,
    BREAKWALL_DATA_BYTES: named[".data"].bytes,
  }) + (label ? `<!-- ${label.replace(/--/g, "- -")} -->\n` : "");
  // The build is named from the other files and the page as it would be without its own name.
  const identity = createHash("sha256");
  for (const [path, bytes] of [...served].sort(([a], [b]) => a.localeCompare(b))) identity.update(`${path}\0${sha256(bytes)}\0`);
  identity.update(pageWithout(""));
  const build = identity.digest("hex").slice(0, 16);
  served.set("index.html", Buffer.from(pageWithout(build)));
  const files = [...served].map(([path, bytes]) => ({ url: path, sha256: sha256(bytes) }));
  files.sort((a, b) => a.url.localeCompare(b.url));
  served.set("service-worker.js", Buffer.from(fill(readFileSync(join(pageFolder, "service-worker.js"), "utf8"),
    { BUILD: build, FILES: JSON.stringify(files, null, 2) })));

  // The files named by content first, the page and the worker last: a browser that asks while
  // this runs gets the old build or the new one, never a page without its files.
  const order = [...served.keys()].sort((a, b) => rank(a) - rank(b));
  const written = new Set();
  for (const path of order) {
    const bytes = served.get(path);
    writeWhole(join(out, path), bytes);
    written.add(path);
    const extension = path.slice(path.lastIndexOf("."));
    if (compress && compressed.has(extension)) {
      writeWhole(join(out, `${path}.br`), brotliCompressSync(bytes, {
        params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
      }));
      written.add(`${path}.br`);
    }
  }
  for (const path of listFiles(out)) if (!written.has(path)) rmSync(join(out, path), { force: true });
  return { build, files: [...written] };
}

function rank(path) {
  return path === "service-worker.js" ? 2 : path === "index.html" ? 1 : 0;
}

function listFiles(folder, prefix = "") {
  const found = [];
  for (const entry of readdirSync(join(folder, prefix), { withFileTypes: true })) {
    const path = prefix ? `${prefix}/${entry.name}` : entry.name;
    if (entry.isDirectory()) found.push(...listFiles(folder, path));
    else found.push(path);
  }
  return found;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [compiled, out] = process.argv.slice(2);
  if (!compiled || !out || !statSync(compiled, { throwIfNoEntry: false })?.isDirectory()) {
    console.error("usage: stage-page.mjs COMPILED-FOLDER OUT-FOLDER");
    process.exit(2);
  }
  const { build } = stagePage({ compiled, out });
  console.log(`build ${build}`);
}
