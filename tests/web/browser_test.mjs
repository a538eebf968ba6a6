// The web page in Debian's headless chromium: a tour of every screen typed into the page from a
// local server, each idle point's canvas against the native replay's frame, a waiting page's
// CPU, the end notice, and a missing data file's report.
// usage: node browser_test.mjs PAGE_DIR NATIVE_REPLAY PACK_DIR   (exit 77: no chromium here)
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";

const [pageDir, nativeReplay, packDir] = process.argv.slice(2).map(arg => path.resolve(arg));
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
if (!pageDir || !nativeReplay || !packDir) {
  console.error("usage: node browser_test.mjs PAGE_DIR NATIVE_REPLAY PACK_DIR");
  process.exit(2);
}
if (!fs.existsSync(chromium)) {
  console.log(`skipped: no ${chromium}`);
  process.exit(77);
}
let puppeteer;
try {
  puppeteer = (await import("puppeteer-core")).default;
} catch {
  console.log("skipped: no puppeteer-core (run: cd tests/web && npm ci)");
  process.exit(77);
}

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? "ok" : "FAIL"}: ${what}`);
  if (!ok) failures++;
}

// The tour, as browser keys and as the native replay's script. Every key is typed at an idle
// point except the Esc that stops the animation, which has none.
const tour = [
  ["x", "x"], ["1", "1"], ["+", "+"], ["Enter", "Enter"], ["Escape", "@100 Esc"], ["2", "2"],
  ["ArrowRight", "Right"], ["ArrowDown", "Down"], ["+", "+"], ["Escape", "Esc"], ["3", "3"], ["x", "x"],
];
const animationKey = 4;

// The pixels of an 8-bit indexed PNG as the replay writes it (no filter), as RGBA bytes.
function indexedPngToRgba(file) {
  const png = fs.readFileSync(file);
  let palette = null;
  const data = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString("latin1", at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === "PLTE") palette = body;
    if (type === "IDAT") data.push(body);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const rgba = Buffer.alloc(320 * 200 * 4);
  for (let y = 0; y < 200; y++) {
    if (raw[y * 321] !== 0) throw new Error(`${file}: row ${y} is filtered`);
    for (let x = 0; x < 320; x++) {
      const colour = raw[y * 321 + 1 + x];
      palette.copy(rgba, (y * 320 + x) * 4, colour * 3, colour * 3 + 3);
      rgba[(y * 320 + x) * 4 + 3] = 255;
    }
  }
  return rgba;
}

// The native replay's idle frames for the tour, in order.
function nativeIdleFrames() {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), "vestrel-web-native-"));
  const script = tour.map(([, token]) => token).join(" ");
  execFileSync(nativeReplay, ["--keys", script, "--out", out], { cwd: packDir });
  const lines = fs.readFileSync(path.join(out, "frames.tsv"), "utf8").trim().split("\n").slice(1);
  const frames = lines.map(line => line.split("\t")).filter(f => f[2] === "idle").map(f => indexedPngToRgba(path.join(out, f[3])));
  fs.rmSync(out, { recursive: true });
  return frames;
}

function serve(dir) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = path.join(dir, name === "/" ? "index.html" : name);
    if (!file.startsWith(path.resolve(dir)) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": file.endsWith(".html") ? "text/html" : "application/octet-stream" });
    response.end(fs.readFileSync(file));
  });
  return new Promise(resolve => server.listen(0, "127.0.0.1", () => resolve(server)));
}

async function canvasRgba(page) {
  const bytes = await page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    return Array.from(canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data);
  });
  return Buffer.from(bytes);
}

async function waitForIdlePoint(page, count) {
  await page.waitForFunction(n => {
    const canvas = document.getElementById("canvas");
    return canvas.dataset.state === "idle" && Number(canvas.dataset.idles) >= n;
  }, { timeout: 20000, polling: 20 }, count);
}

function differingPixels(a, b) {
  let count = 0;
  for (let i = 0; i < a.length; i += 4) if (a.compare(b, i, i + 4, i, i + 4) !== 0) count++;
  return count;
}

const expected = nativeIdleFrames();
const server = await serve(path.resolve(pageDir));
const origin = `http://127.0.0.1:${server.address().port}`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "vestrel-web-chromium-"));
const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`];
if (process.getuid?.() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, pipe: true });
try {
  const page = await browser.newPage();
  page.on("console", message => console.log(`page: ${message.text()}`));
  page.on("pageerror", error => console.log(`page error: ${error.message}`));
  await page.setViewport({ width: 1000, height: 760 });
  await page.goto(`${origin}/`);
  check(await page.title() === "Vestrel", "the page is titled Vestrel");

  let idle = 1;
  await waitForIdlePoint(page, idle);
  const size = await page.evaluate(() => { const c = document.getElementById("canvas"); return [c.clientWidth, c.clientHeight]; });
  check(size[0] === 960 && size[1] === 720, `the canvas shows 4:3 at a whole scale (${size.join(" x ")} in 1000 x 760)`);

  // Alt+Enter toggles fullscreen and never reaches the game (no key wait ends).
  await page.keyboard.down("Alt");
  await page.keyboard.press("Enter");
  await page.keyboard.up("Alt");
  await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 }).catch(() => {});
  const fullscreen = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    return { on: document.fullscreenElement !== null, idles: c.dataset.idles, state: c.dataset.state };
  });
  check(fullscreen.on && fullscreen.idles === "1" && fullscreen.state === "idle",
    `Alt+Enter goes fullscreen and not to the game (${JSON.stringify(fullscreen)})`);
  await page.evaluate(() => document.exitFullscreen());

  // A waiting page sleeps: its main thread is busy for a small share of the time.
  const before = await page.metrics();
  await new Promise(resolve => setTimeout(resolve, 3000));
  const after = await page.metrics();
  const busy = (after.TaskDuration - before.TaskDuration) / ((after.Timestamp - before.Timestamp) || 3);
  check(busy < 0.05, `a waiting page's main thread is busy ${(busy * 100).toFixed(2)}% of the time`);

  for (let k = 0; k <= tour.length; k++) {
    if (k !== animationKey) {
      const frame = await canvasRgba(page);
      const differ = expected[idle - 1] ? differingPixels(frame, expected[idle - 1]) : -1;
      check(differ === 0, `idle point ${idle}: the canvas equals the native frame (${differ} pixels differ)`);
    }
    if (k === tour.length) break;
    await page.keyboard.press(tour[k][0]);
    if (k === animationKey - 1) {
      // The animation runs without a key wait; it is stopped by a key after a while.
      await page.waitForFunction(() => document.getElementById("canvas").dataset.state === "running");
      await new Promise(resolve => setTimeout(resolve, 1000));
      continue;
    }
    if (k === tour.length - 1) break;
    idle++;
    await waitForIdlePoint(page, idle);
  }
  await page.waitForFunction(() => document.getElementById("canvas").dataset.state === "ended", { timeout: 10000 });
  const notice = await page.evaluate(() => document.getElementById("notice").innerText);
  check(/program has ended/i.test(notice) && /start again/i.test(notice), `the end is shown: "${notice.replace(/\s+/g, " ")}"`);
  check(idle === expected.length, `the page met the native replay's ${expected.length} idle points (${idle})`);

  // The button, focused, starts the program again from the keyboard.
  await page.keyboard.press("Enter");
  await waitForIdlePoint(page, 1);
  check(true, "the program starts again");

  // A data file missing: the report on the canvas and as text naming the file.
  // Opened straight from the disk, the page needs nothing beside itself.
  await page.goto(`file://${path.resolve(pageDir, "index.html")}`);
  await waitForIdlePoint(page, 1);
  check(true, "the page runs from file://");

  // The title needs none of the tile set; the key that leaves it loads the rest.
  await page.goto(`${origin}/?without=mtil01.mpx`);
  await waitForIdlePoint(page, 1);
  await page.keyboard.press("x");
  await page.waitForFunction(() => document.getElementById("canvas").dataset.state === "failed", { timeout: 20000 });
  const report = await page.evaluate(() => document.getElementById("report").innerText);
  check(/mtil01\.mpx/i.test(report), `the failure is shown as text naming the file: "${report}"`);
  const lit = (await canvasRgba(page)).filter((v, i) => i % 4 === 0 && v === 255).length;
  check(lit > 100, `the report is drawn on the canvas (${lit} white pixels)`);
  // Its key wait ends the program, still as a failure.
  await page.waitForFunction(() => Number(document.getElementById("canvas").dataset.idles) >= 2, { timeout: 20000 });
  await page.keyboard.press("x");
  await page.waitForFunction(() => !document.getElementById("ended").hidden, { timeout: 20000 });
  const state = await page.evaluate(() => document.getElementById("canvas").dataset.state);
  check(state === "failed", `after the report's key the program has ended as failed (${state})`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(failures === 0 ? "all checks passed" : `${failures} checks failed`);
process.exit(failures === 0 ? 0 : 1);
