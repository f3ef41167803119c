#!/usr/bin/env node
// Serves build-web/ over HTTP: `node scripts/serve-web.mjs [--host H] [--port P] [--dir D]`.
// Binds to 127.0.0.1 unless told otherwise. Also imported by the browser test.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import os from "node:os";
import { fileURLToPath } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
};

export function serve(dir, host = "127.0.0.1", port = 8080) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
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
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
        return;
      }
      res.writeHead(200, {
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Content-Length": st.size,
        "Cache-Control": "no-cache",
      });
      fs.createReadStream(file).pipe(res);
    });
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
    }
  }, (err) => {
    console.error(`serve-web: cannot listen on ${host}:${port}: ${err.message}`);
    process.exit(1);
  });
}
