// Shared by the page's tests in headless chromium (imported, not run): chromium and
// puppeteer-core looked for (the test skipped without them), checks counted and told, a pause,
// chromium started with a profile of its own, the page's folder served as a plain static server
// serves it, and the test's end with its status.
import crypto from "node:crypto";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";

export const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
let puppeteer = null;

// Ends the test as skipped (status 77) unless chromium and puppeteer-core are here.
export async function requireChromium() {
  if (!fs.existsSync(chromium)) {
    console.log(`skipped: no ${chromium}`);
    process.exit(77);
  }
  try {
    puppeteer = (await import("puppeteer-core")).default;
  } catch {
    console.log("skipped: no puppeteer-core (run: cd tests/web && npm ci)");
    process.exit(77);
  }
}

// Headless chromium (requireChromium first) with a new profile in a temporary folder named
// from PREFIX, which the test removes at its end: { browser, profile }. Chromium refuses its
// sandbox to root, so there it runs without.
export async function startChromium(prefix) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, pipe: true, protocolTimeout: 60000 });
  return { browser, profile };
}

let failures = 0;
export function check(ok, what) {
  console.log(`${ok ? "ok" : "FAIL"}: ${what}`);
  if (!ok) failures++;
}
export const pause = millis => new Promise(resolve => setTimeout(resolve, millis));

// Ends the test: status 0 when every check held, else 1.
export function finish() {
  console.log(failures === 0 ? "all checks passed" : `${failures} checks failed`);
  process.exit(failures === 0 ? 0 : 1);
}

// A static server of DIR as a plain one is: files with an ETag and a Cache-Control of an hour
// (so the HTTP cache keeps them, as it does behind many servers), "304 Not Modified" to a
// request that names the ETag, and a folder listing for "/" when index.html is missing.
// `server.dir` may change between visits; `server.sent` counts each file's bodies and bytes;
// `server.stall` names a file of which only the first half is sent (the connection then hangs);
// `stop()` ends it and every connection.
const types = { ".html": "text/html", ".js": "text/javascript", ".webmanifest": "application/manifest+json", ".png": "image/png",
  ".wasm": "application/wasm" };
export function serve(dir) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const root = path.resolve(server.dir);
    const file = path.join(root, name === "/" ? "index.html" : name);
    if (name === "/" && !fs.existsSync(file)) {
      const listing = `<!doctype html><title>Index of /</title><ul>${fs.readdirSync(root).map(n => `<li><a href="${n}">${n}</a>`).join("")}</ul>`;
      response.writeHead(200, { "Content-Type": "text/html" }).end(listing);
      return;
    }
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const body = fs.readFileSync(file);
    const etag = `"${crypto.createHash("sha256").update(body).digest("hex").slice(0, 20)}"`;
    const headers = { "Content-Type": types[path.extname(file)] || "application/octet-stream", ETag: etag, "Cache-Control": "max-age=3600" };
    if (request.headers["if-none-match"] === etag) {
      response.writeHead(304, headers).end();
      return;
    }
    // Counted by file: "/" is index.html.
    const counted = path.relative(root, file);
    const sent = server.sent.get(counted) || { bodies: 0, bytes: 0 };
    server.sent.set(counted, { bodies: sent.bodies + 1, bytes: sent.bytes + body.length });
    if (server.stall === path.basename(file)) {
      response.writeHead(200, { ...headers, "Content-Length": body.length });
      response.write(body.subarray(0, body.length >> 1));
      return;
    }
    response.writeHead(200, headers).end(body);
  });
  server.dir = dir;
  server.sent = new Map();
  server.stall = "";
  server.stop = () => { server.close(); server.closeAllConnections(); };
  return new Promise(resolve => server.listen(0, "127.0.0.1", () => resolve(server)));
}
export const originOf = server => `http://127.0.0.1:${server.address().port}`;
