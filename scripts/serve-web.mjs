#!/usr/bin/env node
// Serves build-web/ over HTTP: `node scripts/serve-web.mjs [--host H] [--port P] [--dir D]`.
// Binds to 127.0.0.1 unless told otherwise. Also imported by the browser test.
//
// A file with a precompressed twin (F.br, F.gz) goes out compressed when the
// browser takes that encoding. Every answer carries validators, so a browser
// that has the file gets "304 Not Modified"; files whose names carry their
// content's hash never change and may be kept for a year.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import os from "node:os";
import { fileURLToPath } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
};
const ENCODINGS = [["br", ".br"], ["gzip", ".gz"]];
// name.0123456789abcdef.ext: written once, never changed.
const HASHED = /\.[0-9a-f]{16}\.[a-z]+$/;

// Which encodings the request accepts (q=0 refuses one).
function accepted(header) {
  const out = new Set();
  for (const part of String(header || "").split(",")) {
    const [name, ...params] = part.trim().split(";");
    const q = params.map((p) => p.trim()).find((p) => p.startsWith("q="));
    if (name && !(q && Number(q.slice(2)) === 0)) out.add(name.trim().toLowerCase());
  }
  return out;
}

function stat(file) {
  try {
    const st = fs.statSync(file);
    return st.isFile() ? st : null;
  } catch {
    return null;
  }
}

// extraHeaders go with every file (the browser test's bench asks for a
// cross-origin isolated page, whose clock reads finer than 0.1 ms).
export function serve(dir, host = "127.0.0.1", port = 8080, extraHeaders = {}) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405, { Allow: "GET, HEAD" }).end();
      return;
    }
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, "http://x").pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (rel.endsWith("/")) rel += "index.html";
    const file = path.resolve(root, "." + rel);
    // Nothing outside the served folder.
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    const st = stat(file);
    if (!st) {
      res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
      return;
    }
    let sent = file, sentStat = st, encoding = null;
    const takes = accepted(req.headers["accept-encoding"]);
    for (const [name, ext] of ENCODINGS) {
      const twin = takes.has(name) ? stat(file + ext) : null;
      // A twin older than its file is stale: the plain file goes out instead.
      if (twin && twin.mtimeMs >= st.mtimeMs) {
        sent = file + ext;
        sentStat = twin;
        encoding = name;
        break;
      }
    }
    const etag = `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}${encoding ? "-" + encoding : ""}"`;
    const headers = {
      "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      "Cache-Control": HASHED.test(file) ? "public, max-age=31536000, immutable" : "no-cache",
      ETag: etag,
      "Last-Modified": new Date(st.mtimeMs).toUTCString(),
      Vary: "Accept-Encoding",
      ...extraHeaders,
    };
    if (encoding) headers["Content-Encoding"] = encoding;
    const match = req.headers["if-none-match"];
    const since = Date.parse(req.headers["if-modified-since"] || "");
    if (match ? match.split(",").some((t) => t.trim() === etag || t.trim() === "*")
              : since >= Math.floor(st.mtimeMs / 1000) * 1000) {
      res.writeHead(304, headers).end();
      return;
    }
    headers["Content-Length"] = sentStat.size;
    res.writeHead(200, headers);
    if (req.method === "HEAD") {
      res.end();
      return;
    }
    fs.createReadStream(sent).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const args = process.argv.slice(2);
  const opt = (name, def) => {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : def;
  };
  const dir = opt("--dir", "build-web");
  const host = opt("--host", "127.0.0.1");
  const port = Number(opt("--port", "8080"));
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`serve-web: --port must be 0..65535 (got '${opt("--port")}')`);
    process.exit(2);
  }
  if (!fs.existsSync(path.join(dir, "index.html"))) {
    console.error(`serve-web: ${dir}/index.html is missing: run make web first`);
    process.exit(2);
  }
  serve(dir, host, port).then((server) => {
    const { port: p } = server.address();
    console.log(`Gridhold on http://${host}:${p}/`);
    if (host === "127.0.0.1") {
      console.log(`From a phone on the same network: make serve-web WEB_HOST=0.0.0.0, then open http://<this machine's address>:${p}/`);
    } else {
      for (const list of Object.values(os.networkInterfaces()))
        for (const a of list || []) if (a.family === "IPv4" && !a.internal) console.log(`  http://${a.address}:${p}/`);
      console.log("(over plain http from another machine the browser starts no offline copy; that needs https or 127.0.0.1)");
    }
  }, (err) => {
    console.error(`serve-web: cannot listen on ${host}:${port}: ${err.message}`);
    process.exit(1);
  });
}
