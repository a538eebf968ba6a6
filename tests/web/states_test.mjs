// Saved states on the web page in Debian's headless chromium: Alt+F5 keeps the session in
// localStorage and as a link in the address, Alt+F9 and the Load button show exactly the saved
// picture again, the Rewind button exactly the picture of 5 seconds before, and a state given
// as a link (#state=) or as a file starts the page at the saved picture.
// usage: node states_test.mjs PAGE_DIR   (exit 77: no chromium or puppeteer here)
import fs from "node:fs";
import path from "node:path";
import { check, finish, originOf, pause, requireChromium, serve, startChromium } from "./page_test_common.mjs";

const [pageDir] = process.argv.slice(2).map(arg => path.resolve(arg));
await requireChromium();

const server = await serve(pageDir);
const origin = originOf(server);
const { browser, profile } = await startChromium("vestrel-states-chromium-");

// The program's picture as 320 x 200 RGBA: the canvas holds it in whole steps of its pixels.
const picture = page => page.evaluate(() => {
  const canvas = document.getElementById("canvas");
  const x = canvas.width / 320, y = canvas.height / 200;
  const all = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  let text = "";
  for (let row = 0; row < 200; row++)
    for (let column = 0; column < 320; column++) {
      const at = ((row * y) * canvas.width + column * x) * 4;
      text += String.fromCharCode(all[at], all[at + 1], all[at + 2]);
    }
  return text;
});
const idlePoint = (page, count) => page.waitForFunction(n => {
  const canvas = document.getElementById("canvas");
  return canvas.dataset.state === "idle" && Number(canvas.dataset.idles) >= n;
}, { timeout: 20000, polling: 20 }, count);
const idles = page => page.evaluate(() => Number(document.getElementById("canvas").dataset.idles));
// Whether the canvas comes to show `wanted` within `millis`.
async function comesToShow(page, wanted, millis = 5000) {
  for (const end = Date.now() + millis; Date.now() < end; await pause(100)) if ((await picture(page)) === wanted) return true;
  return false;
}
async function newPage(url) {
  const page = await browser.newPage();
  page.on("pageerror", error => console.log(`page error: ${error.message}`));
  await page.setViewport({ width: 1000, height: 760 });
  await page.goto(url);
  return page;
}
async function altKey(page, key) {
  await page.keyboard.down("Alt");
  await page.keyboard.press(key);
  await page.keyboard.up("Alt");
}

try {
  const page = await newPage(`${origin}/`);
  await idlePoint(page, 1);
  for (const [key, count] of [["x", 2], ["2", 3], ["ArrowRight", 4], ["ArrowDown", 5]]) {
    await page.keyboard.press(key);
    await idlePoint(page, count);
  }
  const saved = await picture(page);
  await altKey(page, "F5");
  await page.waitForFunction(() => JSON.parse(localStorage.getItem("vestrel.states") || "[]").length === 1 &&
    location.hash.startsWith("#state="), { timeout: 5000 }).catch(() => {});
  const [states, link] = await page.evaluate(() => [JSON.parse(localStorage.getItem("vestrel.states") || "[]"), location.hash]);
  check(states.length === 1 && /^vestrel-\d{4}-\d{2}-\d{2}-\d{6}\.state$/.test(states[0]?.name), `Alt+F5 keeps a state in localStorage (${states.map(s => s.name)})`);
  const text = states[0]?.text || "";
  check(/^#vestrel-state retrace=\d+ data=[0-9a-f]{16}\n/.test(text), `the state's header (${text.split("\n")[0]})`);
  const keys = text.split("\n").filter(line => line && !line.startsWith("#")).map(line => line.split(" ")[1]).join(" ");
  check(keys === "x 2 Right Down", `the state holds the session's keys (${keys})`);
  check(link.startsWith("#state="), "the address holds the state as a link");

  // A step away, then Alt+F9: the saved picture again.
  await page.keyboard.press("ArrowRight");
  await idlePoint(page, 6);
  check((await picture(page)) !== saved, "the step after the save changes the picture");
  await altKey(page, "F9");
  check(await comesToShow(page, saved), "Alt+F9 shows exactly the saved picture");
  // 5.5 s later a step, then the Rewind button: 5 seconds back is before the step.
  await pause(5500);
  const before = await idles(page);
  await page.keyboard.press("ArrowLeft");
  await idlePoint(page, before + 1);
  check((await picture(page)) !== saved, "the step before the rewind changes the picture");
  await page.click("#rewind");
  check(await comesToShow(page, saved), "the Rewind button shows exactly the picture of 5 seconds before");
  // The Load button loads the newest state kept.
  await page.keyboard.press("Escape");
  await pause(500);
  await page.click("#load-state");
  check(await comesToShow(page, saved), "the Load button shows exactly the saved picture");
  await page.close();

  // The link starts a page at the saved picture.
  const linked = await newPage(`${origin}/${link}`);
  check(await comesToShow(linked, saved, 10000), "a page opened from the link shows the saved picture");
  await linked.close();

  // So does a state loaded from a file.
  const file = path.join(profile, "saved.state");
  fs.writeFileSync(file, text);
  const fromFile = await newPage(`${origin}/`);
  await idlePoint(fromFile, 1);
  const input = await fromFile.$("#state-file");
  await input.uploadFile(file);
  await input.evaluate(element => element.dispatchEvent(new Event("change")));
  check(await comesToShow(fromFile, saved, 10000), "a state loaded from a file shows the saved picture");
  await fromFile.close();
} catch (error) {
  check(false, `the test ran to its end (${error.message})`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
finish();
