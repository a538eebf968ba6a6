// The web page in Debian's headless chromium, from a local server: a tour of every screen typed
// into the page, one tapped on a phone's screen in portrait and in landscape, one played with a
// gamepad, each idle point's canvas against the native replay's frame; the page's pace (fades,
// the animation, the fatal report's pause); the picture's size, the on-screen keys' and the
// toolbar's places; fullscreen, Alt+S and Alt+A and the other host keys; a waiting page's CPU; screenshots; the end and
// playing again; a first visit (its progress, a key typed while loading, what it downloads);
// the manifest; the service worker offline with the server stopped, after a broken copy, and
// a new build on a new visit; broken copies' reports; file://; a missing data file's report.
// usage: node browser_test.mjs PAGE_DIR NATIVE_REPLAY PACK_DIR   (exit 77: no chromium here)
import { execFileSync } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { check, finish, originOf, pause, requireChromium, serve, startChromium } from "./page_test_common.mjs";

const [pageDir, nativeReplay, packDir] = process.argv.slice(2).map(arg => path.resolve(arg));
if (!pageDir || !nativeReplay || !packDir) {
  console.error("usage: node browser_test.mjs PAGE_DIR NATIVE_REPLAY PACK_DIR");
  process.exit(2);
}
await requireChromium();

const Retrace = 1000 / 70;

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

// The native replay's idle frames for a script, in order.
function nativeIdleFrames(tokens) {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), "vestrel-web-native-"));
  execFileSync(nativeReplay, ["--keys", tokens.join(" "), "--out", out], { cwd: packDir });
  const lines = fs.readFileSync(path.join(out, "frames.tsv"), "utf8").trim().split("\n").slice(1);
  const frames = lines.map(line => line.split("\t")).filter(f => f[2] === "idle").map(f => indexedPngToRgba(path.join(out, f[3])));
  fs.rmSync(out, { recursive: true });
  return frames;
}

// A copy of the page's folder, changed: `damage(dir, kind)` cuts or alters one of its files as
// a broken upload or a bad disk would.
function copyOf(dir) {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), "vestrel-web-copy-"));
  fs.cpSync(dir, copy, { recursive: true });
  return copy;
}
const partFile = (dir, ext) => fs.readdirSync(dir).find(name => /^vestrel-[0-9a-f]{16}\./.test(name) && name.endsWith(ext));
function damage(dir, kind) {
  if (kind === "page cut") {
    const page = path.join(dir, "index.html");
    fs.writeFileSync(page, fs.readFileSync(page).subarray(0, Math.floor(fs.statSync(page).size * 0.6)));
    return;
  }
  const wasm = path.join(dir, partFile(dir, ".wasm"));
  const bytes = fs.readFileSync(wasm);
  if (kind === "wasm cut") {
    fs.writeFileSync(wasm, bytes.subarray(0, Math.floor(bytes.length * 0.6)));
  } else {
    // Six bytes after the header (the first section's), as eight base64 characters changed would be.
    for (let k = 8; k < 14; k++) bytes[k] ^= 0x5a;
    fs.writeFileSync(wasm, bytes);
  }
}

// What the page does, with the time it does it: data-state and data-idles as they change,
// each picture put on the canvas, each key pressed; and a stand-in for the Gamepad API (a
// standard pad that shows once window.testPad.connect() is called).
function instrument() {
  window.testLog = { changes: [], pictures: [], keys: [], presses: [], progress: [] };
  for (const type of ["pointerdown", "pointerup"]) document.addEventListener(type, () => testLog.presses.push(performance.now()), true);
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    testLog.pictures.push(performance.now());
    return put.apply(this, args);
  };
  new MutationObserver(() => {
    const canvas = document.getElementById("canvas");
    testLog.changes.push([performance.now(), canvas.dataset.state, Number(canvas.dataset.idles)]);
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ["data-state", "data-idles"] });
  document.addEventListener("keydown", event => testLog.keys.push(event.timeStamp), true);
  // Before the program runs: the loading state and its progress.
  document.addEventListener("DOMContentLoaded", () => {
    const progress = document.getElementById("progress");
    if (!progress) return;  // not the game's page (the blank one a new viewport reloads)
    testLog.loading = { shown: !document.getElementById("loading").hidden, progress: progress.value,
      state: document.getElementById("canvas").dataset.state };
    new MutationObserver(() => testLog.progress.push(progress.value))
      .observe(progress, { attributes: true, attributeFilter: ["value"] });
  });
  const pad = { index: 0, id: "test pad", mapping: "standard", connected: true, timestamp: 0,
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })), axes: [0, 0, 0, 0] };
  let shown = false;
  Object.defineProperty(navigator, "getGamepads", { value: () => [shown ? pad : null, null, null, null] });
  window.testPad = {
    connect() { shown = true; window.dispatchEvent(new Event("gamepadconnected")); },
    button(index, down) {
      pad.buttons[index] = { pressed: down, touched: down, value: down ? 1 : 0 };
      testLog.presses.push(performance.now());
    },
    axis(index, value) { pad.axes[index] = value; },
  };
}

// The program's picture as 320 x 200 RGBA: the canvas holds it in whole steps of its pixels.
async function canvasRgba(page) {
  const bytes = await page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const x = canvas.width / 320, y = canvas.height / 200;
    const all = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    const picture = new Uint8Array(320 * 200 * 4);
    for (let row = 0; row < 200; row++)
      for (let column = 0; column < 320; column++)
        picture.set(all.subarray(((row * y) * canvas.width + column * x) * 4, ((row * y) * canvas.width + column * x) * 4 + 4), (row * 320 + column) * 4);
    return Array.from(picture);
  });
  return Buffer.from(bytes);
}

const canvasState = page => page.evaluate(() => {
  const c = document.getElementById("canvas");
  return { state: c.dataset.state, idles: Number(c.dataset.idles) };
});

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

const rectOf = (page, selector) => page.$eval(selector, e => { const r = e.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height }; });
const centre = rect => [rect.left + rect.width / 2, rect.top + rect.height / 2];

// Plays a tour: each step acts on the page and names the keys it types as the replay's script
// tokens. After each step but the animation's start the page reaches its next idle point, whose
// canvas is kept; the kept canvases are then held against the native replay's frames for the
// same keys. A held direction types as many keys as the page took idle points for.
async function playTour(page, name, steps) {
  const tokens = [], shots = [];
  let { idles } = await canvasState(page);
  shots.push([idles, await canvasRgba(page)]);
  for (const step of steps) {
    const before = (await canvasState(page)).idles;
    await step.act(page);
    if (step.running) {
      // The animation runs without a key wait; a key stops it after a while.
      await page.waitForFunction(() => document.getElementById("canvas").dataset.state === "running");
      await pause(1500);
      tokens.push(...step.tokens);
      continue;
    }
    if (step.last) {
      tokens.push(...step.tokens);
      break;
    }
    await waitForIdlePoint(page, before + 1);
    // A held key: its repeats come until its release; then the page settles.
    if (step.held) await pause(150);
    idles = (await canvasState(page)).idles;
    const typed = step.held ? Array(idles - before).fill(step.tokens[0]) : step.tokens;
    if (step.held) {
      // The keys a hold of that long types: one, then a repeat at 500 ms and every 40 ms after.
      // A timer that fires late puts the later repeats off, so one or two fewer may come.
      const presses = await page.evaluate(() => testLog.presses.slice(-2));
      const held = presses[1] - presses[0];
      const most = held < 500 ? 1 : 2 + Math.floor((held - 500) / 40);
      const count = idles - before;
      check(count >= most - 2 && count <= most + 1 && count > 1,
        `${name}: a held ${step.tokens[0]} repeats after 500 ms, then every 40 ms: ${count} keys in ${held.toFixed(0)} ms`);
    }
    tokens.push(...typed);
    shots.push([idles, await canvasRgba(page)]);
  }
  const expected = nativeIdleFrames(tokens);
  let matched = 0;
  for (const [idle, frame] of shots) {
    const differ = expected[idle - 1] ? differingPixels(frame, expected[idle - 1]) : -1;
    if (differ === 0) matched++;
    else check(false, `${name}: idle point ${idle}: the canvas differs from the native frame (${differ} pixels)`);
  }
  check(matched === shots.length, `${name}: the canvas equals the native frame at all ${shots.length} idle points met`);
  check(idles === expected.length, `${name}: the page met the native replay's ${expected.length} idle points (${idles})`);
  await page.waitForFunction(() => document.getElementById("canvas").dataset.state === "ended", { timeout: 10000 });
  const notice = await page.evaluate(() => document.getElementById("notice").innerText);
  check(/program has ended/i.test(notice) && /play again/i.test(notice), `${name}: the end is shown: "${notice.replace(/\s+/g, " ")}"`);
  await checkEnd(page, name);
  return tokens;
}

// The end: a large "Play again" in the middle, over nothing (the picture, the toolbar), the
// on-screen keys gone.
async function checkEnd(page, name) {
  await pause(100);
  const end = await page.evaluate(() => {
    const box = e => { const r = e.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height }; };
    const shown = [...document.querySelectorAll("button")].filter(b => b.offsetParent !== null);
    return { restart: box(document.getElementById("restart")), canvas: box(document.getElementById("canvas")),
      tools: shown.filter(b => b.closest("#toolbar")).map(box), keys: shown.filter(b => b.dataset.key).length,
      hint: document.getElementById("hint")?.offsetParent != null, width: innerWidth, height: innerHeight };
  });
  const over = (a, b) => a.left < b.right && a.right > b.left && a.top < b.bottom && a.bottom > b.top;
  const { restart } = end;
  check(restart.width >= 160 && restart.height >= 48 && Math.abs(restart.left + restart.width / 2 - end.width / 2) <= 2 &&
    restart.bottom <= end.height && !over(restart, end.canvas) && !end.tools.some(tool => over(restart, tool)) && end.keys === 0 && !end.hint,
  `${name}: "Play again" is large and centred, over nothing, the on-screen keys gone (${restart.width} x ${restart.height} at ` +
    `${restart.left},${restart.top}; picture ${end.canvas.left},${end.canvas.top} to ${end.canvas.right},${end.canvas.bottom}; ${end.keys} keys)`);
}

// Plays again by `act`: the page loads afresh and comes to the title.
async function playsAgain(page, name, act) {
  await Promise.all([page.waitForNavigation({ timeout: 20000 }), act()]);
  const again = await waitForIdlePoint(page, 1).then(() => true, () => false);
  check(again && (await canvasState(page)).idles === 1, `${name}: plays again`);
}

const keyStep = (key, token, more = {}) => ({ act: page => page.keyboard.press(key), tokens: [token], ...more });

const server = await serve(path.resolve(pageDir));
const origin = originOf(server);
const downloads = fs.mkdtempSync(path.join(os.tmpdir(), "vestrel-web-downloads-"));
const { browser, profile } = await startChromium("vestrel-web-chromium-");
// Once the checks are done, chromium going away (its pipe closed under a last write: EPIPE) is
// no failure of the run: closing waits a while, and what it throws is only told.
let closing = false;
for (const event of ["uncaughtException", "unhandledRejection"]) {
  process.on(event, error => {
    if (closing) {
      console.log(`closing chromium: ${error && error.message}`);
      return;
    }
    console.error(error);
    process.exit(1);
  });
}
async function closeBrowser() {
  closing = true;
  try {
    await Promise.race([browser.close(), pause(10000)]);
  } catch (error) {
    console.log(`closing chromium: ${error.message}`);
  }
}

async function newPage(viewport) {
  const page = await browser.newPage();
  page.on("console", message => { if (!/willReadFrequently/.test(message.text())) console.log(`page: ${message.text()}`); });
  page.on("pageerror", error => console.log(`page error: ${error.message}`));
  await page.evaluateOnNewDocument(instrument);
  await page.setViewport(viewport);
  return page;
}

try {
  // ---- The keyboard's tour, on a desktop's page, with the page's pace.
  const page = await newPage({ width: 1000, height: 760 });
  await page.goto(`${origin}/`);
  check(await page.title() === "Vestrel", "the page is titled Vestrel");
  await waitForIdlePoint(page, 1);
  const loading = await page.evaluate(() => [testLog.loading, document.getElementById("loading").hidden]);
  check(loading[0].shown && loading[0].state === "loading" && loading[1],
    `a loading state with its progress until the program runs (${JSON.stringify(loading)})`);
  const size = await page.evaluate(() => { const c = document.getElementById("canvas"); return [c.clientWidth, c.clientHeight]; });
  check(size[0] === 960 && size[1] === 720, `whole steps where they fill the page well (${size.join(" x ")} in 1000 x 760)`);
  const touchShown = await page.evaluate(() => document.querySelector("button[data-key]").offsetParent !== null);
  check(!touchShown, "no on-screen keys without a touch screen");

  // Alt+Enter toggles fullscreen, Alt+S the scale and Alt+A the aspect, each with a notice and
  // kept in localStorage; none reaches the game (no key wait ends).
  await page.keyboard.down("Alt");
  await page.keyboard.press("Enter");
  await page.keyboard.up("Alt");
  await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 }).catch(() => {});
  const fullscreen = await page.evaluate(() => document.fullscreenElement !== null);
  check(fullscreen, "Alt+Enter goes fullscreen");
  await page.evaluate(() => document.exitFullscreen());
  await page.setViewport({ width: 1000, height: 700 });
  const sizes = [];
  for (const letter of ["s", "a", "s", "a"]) {
    await page.keyboard.down("Alt");
    await page.keyboard.press(letter);
    await page.keyboard.up("Alt");
    await pause(100);
    sizes.push(await page.evaluate(() => {
      const c = document.getElementById("canvas");
      return [`${c.clientWidth}x${c.clientHeight}`, document.getElementById("message").textContent,
        localStorage.getItem("vestrel.settings")];
    }));
  }
  console.log(`Alt+S, Alt+A, Alt+S, Alt+A in 1000 x 700: ${JSON.stringify(sizes)}`);
  check(sizes[0][0] === "640x480" && /whole steps/i.test(sizes[0][1]) && /integer/.test(sizes[0][2]),
    "Alt+S: whole steps only, with a notice, kept");
  check(sizes[1][0] === "960x600" && /square/i.test(sizes[1][1]) && /square/.test(sizes[1][2]),
    "Alt+A: square pixels, with a notice, kept");
  check(sizes[3][0] === "933x700" && /4:3/.test(sizes[3][1]), "both again: the 4:3 fit");
  await page.setViewport({ width: 1000, height: 760 });
  check((await canvasState(page)).idles === 1, "Alt+Enter, Alt+S and Alt+A never reach the game");

  // A waiting page sleeps: its main thread is busy for a small share of the time.
  const before = await page.metrics();
  await pause(3000);
  const after = await page.metrics();
  const busy = (after.TaskDuration - before.TaskDuration) / ((after.Timestamp - before.Timestamp) || 3);
  check(busy < 0.05, `a waiting page's main thread is busy ${(busy * 100).toFixed(2)}% of the time`);

  // The screenshot button saves the picture and its 4:3 copy.
  const cdp = await browser.target().createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  await page.click("#screenshot");
  const shotNames = await (async () => {
    for (let tries = 0; tries < 300; tries++) {
      const names = fs.readdirSync(downloads).filter(name => name.endsWith(".png")).sort();
      if (names.length === 2) return names;
      await pause(50);
    }
    return fs.readdirSync(downloads);
  })();
  const pngSize = name => { const png = fs.readFileSync(path.join(downloads, name)); return `${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`; };
  const shotPixels = shotNames.length === 2 ? differingPixels(indexedPngToRgba(path.join(downloads, shotNames[1])), await canvasRgba(page)) : -1;
  check(shotPixels === 0, `the screenshot is the picture, as an indexed PNG (${shotPixels} pixels differ)`);
  check(shotNames.length === 2 && /^vestrel-\d{4}-\d\d-\d\d-\d{6}-4x3\.png$/.test(shotNames[0]) &&
    pngSize(shotNames[0]) === "1600x1200" && pngSize(shotNames[1]) === "320x200",
  `the screenshot button saves the picture and its 4:3 copy (${shotNames.map(n => `${n} ${pngSize(n)}`).join(", ")})`);

  // The host keys, asked of the one table on the program's side: Alt with or without Ctrl, and
  // either Alt. Ctrl+Alt+Enter is fullscreen, Ctrl+Alt+S and Right Alt+A switch, Alt+F12 saves
  // a screenshot; none reaches the game, and neither does Ctrl with a digit or a sign.
  const chord = async (held, key) => {
    for (const modifier of held) await page.keyboard.down(modifier);
    await page.keyboard.press(key);
    for (const modifier of [...held].reverse()) await page.keyboard.up(modifier);
    await pause(100);
  };
  const shownSettings = () => page.evaluate(() => [document.getElementById("message").textContent,
    localStorage.getItem("vestrel.settings")]);
  await chord(["Control", "Alt"], "Enter");
  await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 }).catch(() => {});
  check(await page.evaluate(() => document.fullscreenElement !== null), "Ctrl+Alt+Enter goes fullscreen");
  await page.evaluate(() => document.exitFullscreen());
  await chord(["Control", "Alt"], "s");
  const ctrlAltS = await shownSettings();
  await chord(["AltRight"], "a");
  const rightAltA = await shownSettings();
  await chord(["AltRight"], "s");
  await chord(["Control", "Alt"], "a");
  check(/whole steps/i.test(ctrlAltS[0]) && /integer/.test(ctrlAltS[1]), `Ctrl+Alt+S switches the scale (${ctrlAltS})`);
  check(/square/i.test(rightAltA[0]) && /square/.test(rightAltA[1]), `Right Alt+A switches the aspect (${rightAltA})`);
  check(/"fit"/.test((await shownSettings())[1]) && /4:3/.test((await shownSettings())[1]), "Right Alt+S and Ctrl+Alt+A switch back");
  // The button's files go first: a screenshot within the same second has their names.
  for (const name of fs.readdirSync(downloads)) fs.rmSync(path.join(downloads, name), { force: true });
  await chord(["Alt"], "F12");
  const keyShots = await (async () => {
    for (let tries = 0; tries < 300; tries++) {
      const names = fs.readdirSync(downloads).filter(name => name.endsWith(".png"));
      if (names.length === 2) return names;
      await pause(50);
    }
    return fs.readdirSync(downloads);
  })();
  check(keyShots.length === 2 && /^Saved vestrel-/.test((await shownSettings())[0]), `Alt+F12 saves a screenshot (${keyShots.join(", ")})`);
  for (const key of ["1", "2", "-", "=", "'", ";", ",", "."]) await chord(["Control"], key);
  await pause(300);
  check((await canvasState(page)).idles === 1, "the host keys and Ctrl with a digit or a sign never reach the game");

  const keyboardTour = [
    keyStep("x", "x"), keyStep("1", "1"), keyStep("+", "+"), keyStep("Enter", "Enter", { running: true }),
    keyStep("Escape", "@100 Esc"), keyStep("2", "2"), keyStep("ArrowRight", "Right"), keyStep("ArrowDown", "Down"),
    keyStep("+", "+"), keyStep("Escape", "Esc"), keyStep("3", "3"), keyStep("x", "x", { last: true }),
  ];
  await playTour(page, "keyboard", keyboardTour);
  const memory = await page.evaluate(() => typeof wasmMemory === "undefined" ? -1 : wasmMemory.buffer.byteLength);
  console.log(`the program's WebAssembly memory after every screen: ${memory} bytes`);
  check(memory > 0 && memory <= 4 << 20, `the program's memory is near what it needs: ${(memory / 1048576).toFixed(1)} MiB after every screen`);

  // The pace: the title's key to the menu's key wait is 101 retraces (the fade out, the menu's
  // fade in), the animation's pictures come 15 retraces apart.
  const log = await page.evaluate(() => testLog);
  const menuAt = log.changes.find(([, state, idles]) => state === "idle" && idles === 2)[0];
  const toMenu = (menuAt - log.keys[log.keys.length - keyboardTour.length]) / Retrace;
  check(toMenu >= 99 && toMenu <= 130, `title key to the menu's key wait: ${toMenu.toFixed(1)} retraces (101)`);
  const running = log.changes.filter(([, state]) => state === "running");
  const animationStart = log.keys[log.keys.length - keyboardTour.length + 3], animationEnd = log.keys[log.keys.length - keyboardTour.length + 4];
  const frames = log.pictures.filter(time => time > animationStart && time < animationEnd);
  const gaps = frames.slice(1).map((time, k) => (time - frames[k]) / Retrace).sort((a, b) => a - b);
  const median = gaps[Math.floor(gaps.length / 2)];
  // One picture shown late makes the gap after it short (the clock drops no retrace), so the
  // shortest gap may lose a retrace or two on a loaded machine; a page at the wrong pace shows 6 to 11.
  check(running.length > 0 && gaps.length >= 3 && median > 14.5 && median < 15.8 && gaps[0] > 12.5,
    `the animation's pictures come 15 retraces apart (${gaps.map(g => g.toFixed(1)).join(" ")})`);

  // Enter plays again.
  await playsAgain(page, "keyboard", () => page.keyboard.press("Enter"));

  // ---- The picture on a desktop's screen: the 4:3 fit where whole steps would leave much
  // unused, in the page and in fullscreen.
  await page.setViewport({ width: 1920, height: 1080 });
  await pause(200);
  const desktop = await rectOf(page, "#canvas");
  check(desktop.width >= 1400 && desktop.height >= 1050, `1920 x 1080: the picture is ${desktop.width} x ${desktop.height} in the page`);
  await page.click("#fullscreen");
  await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 }).catch(() => {});
  await pause(200);
  const full = await rectOf(page, "#canvas");
  check(full.width >= 1440 && full.height >= 1080, `1920 x 1080: the picture is ${full.width} x ${full.height} in fullscreen`);
  const fullscreenLabel = await page.$eval("#fullscreen", b => b.textContent);
  await page.evaluate(() => document.exitFullscreen());
  await pause(200);
  const windowLabel = await page.$eval("#fullscreen", b => b.textContent);
  check(fullscreenLabel === "Exit fullscreen" && windowLabel === "Fullscreen",
    `the fullscreen button says what it does: "${fullscreenLabel}" in fullscreen, "${windowLabel}" out of it`);

  // The toolbar is never over the picture: in a band beside or above it where one holds it,
  // else hidden until the mouse moves.
  await page.waitForFunction(() => !document.body.classList.contains("pointer-near"), { timeout: 5000 });
  for (const [width, height] of [[800, 600], [1000, 700], [1024, 768], [1280, 720], [1920, 1080]]) {
    await page.setViewport({ width, height });
    await pause(300);
    const bar = async () => page.evaluate(() => {
      const box = e => { const r = e.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom }; };
      const c = box(document.getElementById("canvas")), t = box(document.getElementById("toolbar"));
      return { over: t.left < c.right && t.right > c.left && t.top < c.bottom && t.bottom > c.top,
        opacity: Number(getComputedStyle(document.getElementById("toolbar")).opacity) };
    });
    const still = await bar();
    await page.mouse.move(width / 2 + 7, height / 2 + 7);
    await pause(400);
    const moved = await bar();
    check((!still.over || still.opacity === 0) && moved.opacity >= 0.3,
      `${width} x ${height}: the toolbar ${still.over ? "hides over the picture" : "is beside the picture"} (opacity ${still.opacity}), shows when the mouse moves (${moved.opacity})`);
    await page.waitForFunction(() => !document.body.classList.contains("pointer-near"), { timeout: 5000 });
  }
  await page.close();

  // ---- Touch tours on a phone, in portrait and landscape: taps alone, on the picture and on
  // the on-screen keys.
  const tap = selector => async p => { const [x, y] = centre(await rectOf(p, selector)); await p.touchscreen.tap(x, y); };
  const tapStep = (selector, token, more = {}) => ({ act: tap(selector), tokens: [token], ...more });
  const keyButton = token => `button[data-key="${token}"]`;
  const hold = (selector, millis) => async p => {
    const [x, y] = centre(await rectOf(p, selector));
    await p.touchscreen.touchStart(x, y);
    await pause(millis);
    await p.touchscreen.touchEnd();
  };
  for (const [width, height] of [[390, 844], [844, 390]]) {
    const name = `touch ${width} x ${height}`;
    const phone = await newPage({ width, height, isMobile: true, hasTouch: true, deviceScaleFactor: 3 });
    await phone.goto(`${origin}/`);
    await waitForIdlePoint(phone, 1);
    const layout = async () => phone.evaluate(() => {
      const box = e => { const r = e.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height }; };
      const controls = [...document.querySelectorAll("button[data-key], button[data-host], #toolbar button")]
        .filter(b => b.offsetParent !== null)
        .map(b => ({ key: b.dataset.key || b.id, label: b.getAttribute("aria-label") || b.textContent, tag: b.tagName, ...box(b) }));
      return { canvas: box(document.getElementById("canvas")), controls, width: innerWidth, height: innerHeight };
    });
    // In portrait the first tap is on the black band under the picture: the picture's too.
    const bandTap = async p => {
      const band = await p.evaluate(() => {
        const c = document.getElementById("canvas").getBoundingClientRect(), s = document.getElementById("stage").getBoundingClientRect();
        return { x: c.left + c.width / 2, y: (c.bottom + s.bottom) / 2, height: s.bottom - c.bottom };
      });
      check(band.height >= 10, `${name}: a band of ${band.height} px under the picture`);
      await p.touchscreen.tap(band.x, band.y);
    };
    const steps = [
      width < height ? { act: bandTap, tokens: ["Space"] } : tapStep("#canvas", "Space"), tapStep(keyButton("1"), "1"), tapStep(keyButton("+"), "+"),
      tapStep(keyButton("-"), "-"), tapStep(keyButton("q"), "q"), tapStep(keyButton("1"), "1"),
      tapStep(keyButton("Enter"), "Enter", { running: true }), tapStep(keyButton("Esc"), "@100 Esc"),
      tapStep(keyButton("2"), "2"), tapStep(keyButton("Up"), "Up"), tapStep(keyButton("Left"), "Left"),
      { act: hold(keyButton("Right"), 750), tokens: ["Right"], held: true },
      tapStep(keyButton("Down"), "Down"), tapStep(keyButton("+"), "+"), tapStep(keyButton("Esc"), "Esc"),
      tapStep(keyButton("3"), "3"), tapStep("#canvas", "Space", { last: true }),
    ];
    // The first tap shows the keys (if the screen did not say it is a touch screen already).
    await playTour(phone, name, [{ ...steps[0], act: async p => { await steps[0].act(p); await pause(100); await checkLayout(); } }, ...steps.slice(1)]);
    async function checkLayout() {
      const { canvas, controls, width: w, height: h } = await layout();
      const tokens = controls.map(c => c.key).sort().join(" ");
      check(tokens === "+ - 1 2 3 Down Enter Esc Left Right Up fullscreen load-key q rewind-key save-key screenshot",
        `${name}: the on-screen keys show (${tokens})`);
      const overlaps = controls.filter(c => c.left < canvas.right && c.right > canvas.left && c.top < canvas.bottom && c.bottom > canvas.top);
      check(overlaps.length === 0, `${name}: no control over the picture (${overlaps.map(c => c.key).join(" ")})`);
      const small = controls.filter(c => c.width < 44 || c.height < 44 || !c.label.trim() || c.tag !== "BUTTON");
      check(small.length === 0, `${name}: each control is a labelled button of 44 px at least (${small.map(c => `${c.key} ${c.width}x${c.height}`).join(", ")})`);
      const outside = controls.filter(c => c.left < 0 || c.top < 0 || c.right > w || c.bottom > h);
      check(outside.length === 0, `${name}: every control is on the screen (${outside.map(c => c.key).join(" ")})`);
      const hint = await rectOf(phone, "#hint");
      const hintText = await phone.$eval("#hint", e => e.textContent);
      check(/tap/i.test(hintText) && hint.height > 0 && hint.bottom <= h && (hint.top >= canvas.bottom || hint.right <= canvas.left || hint.left >= canvas.right),
        `${name}: a line beside the picture says what a tap is ("${hintText}")`);
      if (w > h) {
        const beside = controls.every(c => c.right <= canvas.left || c.left >= canvas.right);
        check(canvas.height >= 360 && beside, `${name}: the picture is ${canvas.width} x ${canvas.height}, the keys beside it`);
      } else {
        const below = controls.every(c => c.top >= canvas.bottom);
        check(canvas.width >= 360 && below, `${name}: the picture is ${canvas.width} x ${canvas.height}, the keys below it`);
      }
    }
    // A tap anywhere plays again; a keyboard used then hides the keys again.
    // (In portrait on the band above the picture; in landscape, where the toolbar has that
    // corner, on the picture.)
    await playsAgain(phone, name, async () => {
      const [x, y] = width < height ? [5, 5] : centre(await rectOf(phone, "#canvas"));
      await phone.touchscreen.tap(x, y);
    });
    await phone.keyboard.press("Shift");
    const hidden = await phone.evaluate(() => document.querySelector("button[data-key]").offsetParent === null);
    check(hidden, `${name}: a key from a keyboard hides the on-screen keys`);
    await phone.close();
  }

  // ---- Where the browser has no Fullscreen API (a phone's): a full view of the page.
  const noFullscreen = await newPage({ width: 844, height: 390, isMobile: true, hasTouch: true });
  await noFullscreen.evaluateOnNewDocument(() => {
    for (const name of ["requestFullscreen", "webkitRequestFullscreen"]) delete Element.prototype[name];
  });
  await noFullscreen.goto(`${origin}/`);
  await waitForIdlePoint(noFullscreen, 1);
  await tap("#fullscreen")(noFullscreen);
  await pause(100);
  const fullView = await noFullscreen.evaluate(() => ({ fullView: document.body.classList.contains("fullview"),
    screenshot: document.getElementById("screenshot").offsetParent !== null, fullscreen: document.fullscreenElement }));
  const fullViewCanvas = await rectOf(noFullscreen, "#canvas");
  check(fullView.fullView && !fullView.screenshot && fullView.fullscreen === null && fullViewCanvas.height >= 360,
    `without the Fullscreen API the button gives a full view of the page (${JSON.stringify(fullView)}, ${fullViewCanvas.width} x ${fullViewCanvas.height})`);
  await noFullscreen.close();

  // ---- A gamepad's tour, through the Gamepad API (a stand-in standard pad).
  const gamepad = await newPage({ width: 1000, height: 760 });
  await gamepad.goto(`${origin}/`);
  await waitForIdlePoint(gamepad, 1);
  await gamepad.evaluate(() => testPad.connect());
  const button = (index, millis = 60) => async p => {
    await p.evaluate(i => testPad.button(i, true), index);
    await pause(millis);
    await p.evaluate(i => testPad.button(i, false), index);
  };
  const stick = (index, value) => async p => {
    await p.evaluate((i, v) => testPad.axis(i, v), index, value);
    await pause(60);
    await p.evaluate(i => testPad.axis(i, 0), index);
  };
  await playTour(gamepad, "gamepad", [
    { act: button(0), tokens: ["Enter"] }, { act: button(4), tokens: ["1"] }, { act: button(3), tokens: ["+"] },
    { act: button(2), tokens: ["-"] }, { act: button(11), tokens: ["q"] }, { act: button(4), tokens: ["1"] },
    { act: button(0), tokens: ["Enter"], running: true }, { act: button(1), tokens: ["@100 Esc"] },
    { act: button(5), tokens: ["2"] },
    { act: button(15, 750), tokens: ["Right"], held: true },
    { act: stick(1, 0.9), tokens: ["Down"] }, { act: stick(0, -0.9), tokens: ["Left"] },
    { act: button(9), tokens: ["Esc"] }, { act: button(8), tokens: ["3"] }, { act: button(16), tokens: ["Space"], last: true },
  ]);
  await playsAgain(gamepad, "gamepad", () => button(0)(gamepad));
  await gamepad.close();

  // ---- A first visit, from a server of its own, over a slow network: the progress follows
  // the bytes; a key typed while the page loads is typed ahead of the title, whose first poll
  // drops it; each file comes once (the service worker keeps the copy the page fetched).
  const firstServer = await serve(pageDir);
  const first = await newPage({ width: 1280, height: 720 });
  const firstNetwork = await first.createCDPSession();
  await firstNetwork.send("Network.enable");
  await firstNetwork.send("Network.emulateNetworkConditions",
    { offline: false, latency: 20, downloadThroughput: 300 * 1024, uploadThroughput: 300 * 1024 });
  await first.goto(`${originOf(firstServer)}/`, { waitUntil: "domcontentloaded" });
  const typedWhile = await first.evaluate(() => document.getElementById("canvas").dataset.state);
  await first.keyboard.press("x");
  await waitForIdlePoint(first, 1);
  await pause(700);
  const ahead = await canvasState(first);
  const titleDiffers = differingPixels(await canvasRgba(first), nativeIdleFrames(["x"])[0]);
  check(typedWhile === "loading" && ahead.idles === 1 && ahead.state === "idle" && titleDiffers === 0,
    `a key typed while the page loads (${typedWhile}) is dropped by the title's first poll: the title waits (idle point ${ahead.idles}, ${titleDiffers} pixels differ)`);
  const progress = await first.evaluate(() => testLog.progress);
  const during = new Set(progress.filter(value => value > 0 && value < 85));
  check(during.size >= 5 && progress.every((value, k) => k === 0 || value >= progress[k - 1]),
    `the progress follows the download's bytes (${during.size} steps: ${progress.slice(0, 12).map(v => Math.round(v)).join(" ")} ...)`);
  await firstNetwork.send("Network.emulateNetworkConditions", { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  const firstKept = await first.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 }).then(() => true, () => false);
  await pause(500);
  const sent = [...firstServer.sent.entries()];
  const fetched = sent.reduce((sum, [, file]) => sum + file.bytes, 0);
  const again = sent.filter(([, file]) => file.bodies > 1).map(([name, file]) => `${name} ${file.bodies} times`);
  const pageBytes = fs.readdirSync(pageDir).filter(name => name === "index.html" || /^vestrel-[0-9a-f]{16}\./.test(name))
    .reduce((sum, name) => sum + fs.statSync(path.join(pageDir, name)).size, 0);
  console.log(`first visit: ${fetched} bytes fetched in ${sent.length} files (the page and its program ${pageBytes})`);
  check(firstKept && again.length === 0, `a first visit fetches each file once and keeps it offline (${firstKept}; ${again.join(", ")})`);

  // ---- The manifest: icons of 192 and 512 px, plain and maskable, each the size it says, an
  // id, screenshots, no orientation of its own.
  const install = await first.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const body = link ? await (await fetch(link.href)).json() : {};
    const size = src => new Promise(resolve => {
      const image = new Image();
      image.onload = () => resolve(`${image.naturalWidth}x${image.naturalHeight}`);
      image.onerror = () => resolve("none");
      image.src = src;
    });
    const images = await Promise.all([...(body.icons || []), ...(body.screenshots || [])].map(async image => ({ ...image, real: await size(image.src) })));
    return { body, images };
  });
  const manifest = install.body;
  const iconOf = (size, purpose) => (manifest.icons || []).some(icon => icon.sizes === size && (icon.purpose || "any").split(" ").includes(purpose));
  const wrong = install.images.filter(image => image.sizes !== image.real).map(image => `${image.src} ${image.sizes} is ${image.real}`);
  check(manifest.name === "Vestrel" && Boolean(manifest.id) && !("orientation" in manifest) && (manifest.screenshots || []).length > 0 &&
    ["192x192", "512x512"].every(size => iconOf(size, "any") && iconOf(size, "maskable")) && wrong.length === 0,
  `the manifest: id ${manifest.id}, ${(manifest.icons || []).length} icons (192 and 512 plain and maskable), ` +
    `${(manifest.screenshots || []).length} screenshots, orientation ${manifest.orientation || "free"} (${wrong.join(", ")})`);
  await first.close();
  firstServer.stop();

  // ---- Broken copies, each from a server of its own: what went wrong shows, with a Reload
  // button, instead of a page that loads forever.
  const broken = [
    ["its WebAssembly changed", "wasm changed", {}, /vestrel-[0-9a-f]+\.wasm is damaged/],
    ["its WebAssembly changed, without SHA-256 in the browser", "wasm changed", { noDigests: true }, /CompileError/],
    ["its WebAssembly cut at 60%", "wasm cut", {}, /vestrel-[0-9a-f]+\.wasm is damaged: \d+ of the build's \d+ bytes/],
    ["the page cut at 60%", "page cut", {}, /could not start/],
    ["its WebAssembly stalled half way", "", { stall: true }, /download stopped/],
  ];
  for (const [what, kind, how, expected] of broken) {
    const copy = copyOf(pageDir);
    if (kind) damage(copy, kind);
    const brokenServer = await serve(copy);
    if (how.stall) brokenServer.stall = partFile(copy, ".wasm");
    const page = await newPage({ width: 1000, height: 700 });
    await page.evaluateOnNewDocument(noDigests => {
      window.vestrelStallMillis = 1500;
      if (noDigests) Object.defineProperty(Crypto.prototype, "subtle", { get: () => undefined });
    }, Boolean(how.noDigests));
    await page.goto(`${originOf(brokenServer)}/`, { waitUntil: "domcontentloaded" });
    const shown = await page.waitForFunction(() => { const b = document.getElementById("reload"); return b && b.offsetParent !== null; },
      { timeout: 15000 }).then(() => true, () => false);
    const said = await page.evaluate(() => [document.getElementById("loading-text").textContent, document.getElementById("canvas")?.dataset.state]);
    check(shown && expected.test(said[0]) && said[1] === "failed", `a copy with ${what} says so, with a Reload button: "${said[0]}" (${said[1]})`);
    if (what === broken[0][0]) {
      // Mended on the server, the Reload button plays.
      brokenServer.dir = pageDir;
      await Promise.all([page.waitForNavigation(), page.click("#reload")]);
      check(await waitForIdlePoint(page, 1).then(() => true, () => false), "the Reload button loads the mended copy, which plays");
    }
    await page.close();
    brokenServer.stop();
    fs.rmSync(copy, { recursive: true, force: true });
  }

  // ---- Installed from a server: the service worker keeps the copy it checked, whatever the
  // server answers later (a folder listing where index.html went missing, a damaged
  // WebAssembly, the page cut short), and with the server stopped a reload plays to the menu.
  const keptServer = await serve(pageDir);
  const offline = await newPage({ width: 1000, height: 760 });
  await offline.goto(`${originOf(keptServer)}/`);
  await waitForIdlePoint(offline, 1);
  const controlled = await offline.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 }).then(() => true, () => false);
  check(controlled, "the service worker controls the page");
  const listing = copyOf(pageDir);
  fs.rmSync(path.join(listing, "index.html"));
  damage(listing, "wasm changed");
  const cut = copyOf(pageDir);
  damage(cut, "page cut");
  for (const [what, dir] of [["a folder listing for the page and a damaged WebAssembly", listing], ["the page cut short", cut]]) {
    keptServer.dir = dir;
    await offline.reload();
    const plays = await waitForIdlePoint(offline, 1).then(() => true, () => false);
    check(plays, `with ${what} on the server, the kept copy plays`);
  }
  const keptFiles = await offline.evaluate(async () => {
    const hex = buffer => Array.from(new Uint8Array(buffer), byte => byte.toString(16).padStart(2, "0")).join("");
    const out = [];
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      for (const request of await cache.keys()) {
        const bytes = await (await cache.match(request)).arrayBuffer();
        out.push([new URL(request.url).pathname.slice(1), hex(await crypto.subtle.digest("SHA-256", bytes))]);
      }
    }
    return out;
  });
  const notWhole = keptFiles.filter(([name, digest]) => !fs.existsSync(path.join(pageDir, name)) || !fs.statSync(path.join(pageDir, name)).isFile() ||
    crypto.createHash("sha256").update(fs.readFileSync(path.join(pageDir, name))).digest("hex") !== digest).map(([name]) => name || "./");
  check(keptFiles.some(([name]) => name === "index.html") && notWhole.length === 0,
    `only the good copy is kept: ${keptFiles.length} files (${notWhole.join(" ")})`);
  keptServer.stop();
  const offlineResponse = await offline.reload();
  await waitForIdlePoint(offline, 1).catch(() => {});
  await offline.keyboard.press("x");
  const offlineMenu = await waitForIdlePoint(offline, 2).then(() => true, () => false);
  check(offlineMenu && offlineResponse && offlineResponse.fromServiceWorker(), "with the server stopped a reload plays to the menu");
  await offline.close();
  fs.rmSync(listing, { recursive: true, force: true });
  fs.rmSync(cut, { recursive: true, force: true });

  // ---- A new build on the server shows on the next visit, past the HTTP cache (which keeps
  // the page an hour here). The second build is the same program put together with a label.
  const buildWeb = path.dirname(pageDir), sources = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");
  if (fs.existsSync(path.join(buildWeb, "wasm/bin/vestrel.wasm"))) {
    const second = fs.mkdtempSync(path.join(os.tmpdir(), "vestrel-web-second-"));
    execFileSync(process.execPath, [path.join(sources, "src/hosts/web/assemble_page.mjs"), path.join(buildWeb, "wasm/bin"),
      path.join(sources, "src/hosts/web"), path.join(buildWeb, "native/icons/hicolor"), path.join(buildWeb, "native/web-icons"),
      path.join(sources, "docs"), second, "second"]);
    const buildOf = html => (/<meta name="vestrel-build" content="([0-9a-f]+)">/.exec(html) || [])[1];
    const updateServer = await serve(pageDir);
    const visit = await newPage({ width: 1000, height: 760 });
    await visit.goto(`${originOf(updateServer)}/`);
    await waitForIdlePoint(visit, 1);
    await visit.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 }).catch(() => {});
    updateServer.dir = second;
    const shownBuilds = [], tabs = [];
    for (let tab = 0; tab < 2; tab++) {
      const next = await newPage({ width: 1000, height: 760 });
      tabs.push(next);
      await next.goto(`${originOf(updateServer)}/`);
      await waitForIdlePoint(next, 1);
      shownBuilds.push(buildOf(await next.content()));
    }
    for (const tab of [visit, ...tabs]) await tab.close();
    const secondBuild = buildOf(fs.readFileSync(path.join(second, "index.html"), "utf8"));
    check(secondBuild !== buildOf(fs.readFileSync(path.join(pageDir, "index.html"), "utf8")) && shownBuilds.every(build => build === secondBuild),
      `a new build shows on the next visits (${shownBuilds.join(" ")}; the new one ${secondBuild})`);
    updateServer.stop();
    fs.rmSync(second, { recursive: true, force: true });
  } else {
    console.log(`no ${buildWeb}/wasm/bin to put a second build together from: the new build's visit is not checked`);
  }

  // ---- Opened straight from the disk, the page needs nothing beside itself, and offers no
  // service worker or manifest.
  const disk = await newPage({ width: 1000, height: 760 });
  await disk.goto(`file://${path.resolve(pageDir, "index.html")}`);
  await waitForIdlePoint(disk, 1);
  const diskInstall = await disk.evaluate(() => document.querySelector('link[rel="manifest"]') === null);
  check(diskInstall, "the page runs from file://, without a manifest");
  // A click of the mouse on the picture passes the title, as a tap does.
  await disk.click("#canvas");
  const clicked = await waitForIdlePoint(disk, 2).then(() => true, () => false);
  check(clicked, "a mouse click on the picture passes the title");

  // ---- A data file missing: the report on the canvas and as text naming the file, after its
  // pause of 35 retraces. The title needs none of the tile set; the key that leaves it loads it.
  await disk.goto(`${origin}/?without=mtil01.mpx`);
  await waitForIdlePoint(disk, 1);
  await disk.keyboard.press("x");
  await disk.waitForFunction(() => document.getElementById("canvas").dataset.state === "failed", { timeout: 20000 });
  const report = await disk.evaluate(() => document.getElementById("report").innerText);
  check(/mtil01\.mpx/i.test(report), `the failure is shown as text naming the file: "${report}"`);
  const lit = (await canvasRgba(disk)).filter((v, i) => i % 4 === 0 && v === 255).length;
  check(lit > 100, `the report is drawn on the canvas (${lit} white pixels)`);
  // Its key wait ends the program, still as a failure.
  await disk.waitForFunction(() => Number(document.getElementById("canvas").dataset.idles) >= 2, { timeout: 20000 });
  const failLog = await disk.evaluate(() => testLog.changes);
  const failedAt = failLog.find(([, state]) => state === "failed")[0];
  const reportWait = failLog.find(([, state, idles]) => state === "failed" && idles === 2)[0];
  const reportPause = (reportWait - failedAt) / Retrace;
  // The failed state is seen when the page's script next yields, after the report is drawn
  // and shown, so the pause measured runs short by that time; on a loaded machine that is a
  // retrace or two. A page at the wrong pace shows 25.
  check(reportPause >= 32 && reportPause <= 50, `the report's pause: ${reportPause.toFixed(1)} retraces (35)`);
  await disk.keyboard.press("x");
  await disk.waitForFunction(() => !document.getElementById("ended").hidden, { timeout: 20000 });
  const state = await disk.evaluate(() => document.getElementById("canvas").dataset.state);
  check(state === "failed", `after the report's key the program has ended as failed (${state})`);
  // Closing holds when chromium is already gone (as on a loaded machine, where it may end
  // before its pipe's last message): here it is ended first.
  const chromiumProcess = browser.process();
  closing = true;
  if (chromiumProcess && chromiumProcess.exitCode === null) {
    const gone = new Promise(resolve => chromiumProcess.once("exit", resolve));
    chromiumProcess.kill("SIGKILL");
    await gone;
  }
} catch (error) {
  check(false, `the test stopped: ${error.stack}`);
} finally {
  await closeBrowser();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
  fs.rmSync(downloads, { recursive: true, force: true });
}
finish();
