#!/usr/bin/env node
// Serves the browser build (build/web/) on the loopback address only, compressed where the
// browser accepts it (the build's Brotli copy, else gzip), and prints the address to open. Files
// named by their content (breakwall.<hash>.wasm) may be kept by the browser for a year; the
// others are asked for again on each visit, and answered "not modified" when unchanged.
//
//   node scripts/serve-web.mjs [--port N] [--dir DIR]     (port 8080 by default, 0: any free one)
//
// Also a module: startServer({ dir, port }) resolves to { server, url } (the tests and
// benchmarks serve the page with it).
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";

const here = fileURLToPath(new URL(".", import.meta.url));
export const defaultDir = resolve(here, "..", "build", "web");

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};
const compressible = new Set([".html", ".js", ".wasm", ".data", ".webmanifest"]);
const namedByContent = /\/breakwall\.[0-9a-f]{16}\.[a-z]+$/;

// Maps a request's path to a file inside `root`; null for anything that would leave it.
function fileFor(root, urlPath) {
  let path;
  try {
    path = decodeURIComponent(urlPath.split("?")[0]);
  } catch {
    return null;
  }
  if (path.includes("\0")) return null;
  if (path.endsWith("/")) path += "index.html";
  const file = normalize(join(root, path));
  return file === root || file.startsWith(root + sep) ? file : null;
}

// Whether `file` exists and was written no earlier than the file `info` describes.
async function isNewer(file, info) {
  try {
    return (await stat(file)).mtimeMs >= info.mtimeMs;
  } catch {
    return false;
  }
}

export function startServer({ dir = defaultDir, port = 8080, host = "127.0.0.1" } = {}) {
  const root = resolve(dir);
  // Compressed copies, made once per file version.
  const cache = new Map();
  const server = createServer(async (request, response) => {
    const file = fileFor(root, request.url || "/");
    if (!file || (request.method !== "GET" && request.method !== "HEAD")) {
      response.writeHead(file ? 405 : 400).end();
      return;
    }
    try {
      const info = await stat(file);
      if (!info.isFile()) throw Object.assign(new Error("not a file"), { code: "ENOENT" });
      const type = types[extname(file)] || "application/octet-stream";
      const tag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`;
      const headers = {
        "Content-Type": type,
        "Cache-Control": namedByContent.test(file) ? "public, max-age=31536000, immutable" : "no-cache",
        "ETag": tag,
      };
      if (compressible.has(extname(file))) headers["Vary"] = "Accept-Encoding";
      if (request.headers["if-none-match"] === tag) {
        response.writeHead(304, headers).end();
        return;
      }
      let body;
      const accepted = request.headers["accept-encoding"] || "";
      if (compressible.has(extname(file)) && /\bbr\b/.test(accepted) && (await isNewer(`${file}.br`, info))) {
        body = await readFile(`${file}.br`);
        headers["Content-Encoding"] = "br";
      } else if (compressible.has(extname(file)) && /\bgzip\b/.test(accepted)) {
        const key = `${file}:${info.mtimeMs}:${info.size}`;
        if (!cache.has(key)) cache.set(key, gzipSync(await readFile(file), { level: 9 }));
        body = cache.get(key);
        headers["Content-Encoding"] = "gzip";
      } else {
        body = await readFile(file);
      }
      headers["Content-Length"] = body.length;
      response.writeHead(200, headers);
      response.end(request.method === "HEAD" ? undefined : body);
    } catch (error) {
      response.writeHead(error.code === "ENOENT" ? 404 : 500, { "Content-Type": "text/plain" });
      response.end(error.code === "ENOENT" ? "not found\n" : "cannot read the file\n");
    }
  });
  return new Promise((resolvePromise, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => {
      const address = server.address();
      resolvePromise({ server, url: `http://${host}:${address.port}/` });
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const at = args.indexOf(name);
    return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback;
  };
  const port = Number(option("--port", process.env.PORT || "8080"));
  const dir = option("--dir", defaultDir);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`serve-web: --port expects a port number, not '${option("--port")}'`);
    process.exit(2);
  }
  try {
    await stat(join(dir, "index.html"));
  } catch {
    console.error(`serve-web: ${join(dir, "index.html")} is missing: build it with scripts/build-web.sh`);
    process.exit(1);
  }
  startServer({ dir, port }).then(
    ({ url }) => console.log(`Breakwall is served at ${url} (Ctrl+C stops it)`),
    (error) => {
      console.error(`serve-web: cannot serve on port ${port}: ${error.message}`);
      process.exit(1);
    });
}
