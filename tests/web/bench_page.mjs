// Not a test: vestrel-bench's WebAssembly rows measured in headless chromium, and the page's
// own share of presenting (putImageData of a 320 x 200 picture), for bench/README.md.
// usage: node bench_page.mjs build-web/wasm/bin/vestrel-bench.js
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const script = path.resolve(process.argv[2]);
const dir = fs.mkdtempSync(path.join(os.tmpdir(), "vestrel-bench-page-"));
fs.copyFileSync(script, path.join(dir, "vestrel-bench.js"));
fs.writeFileSync(path.join(dir, "bench.html"), '<!doctype html><script src="vestrel-bench.js"></script>');
const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", `--user-data-dir=${path.join(dir, "profile")}`,
  "--allow-file-access-from-files"];
if (process.getuid?.() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, args, pipe: true });
try {
  const page = await browser.newPage();
  const lines = [];
  page.on("console", message => lines.push(message.text()));
  await page.goto(`file://${dir}/bench.html`);
  await page.waitForFunction(() => typeof Module !== "undefined" && Module.calledRun && document.readyState === "complete");
  for (let wait = 0; wait < 300 && !lines.some(line => line.startsWith("present/")); wait++) {
    await new Promise(resolve => setTimeout(resolve, 100));
  }
  for (const line of lines) console.log(`chromium\t${line}`);
  const put = await page.evaluate(() => {
    const canvas = document.createElement("canvas");
    canvas.width = 320;
    canvas.height = 200;
    document.body.appendChild(canvas);
    const context = canvas.getContext("2d", { alpha: false });
    const picture = context.createImageData(320, 200);
    const runs = [];
    for (let run = 0; run < 9; run++) {
      const start = performance.now();
      for (let k = 0; k < 200; k++) {
        picture.data[k] = k;
        context.putImageData(picture, 0, 0);
      }
      runs.push((performance.now() - start) * 1000 / 200);
    }
    return runs.sort((a, b) => a - b)[4];
  });
  console.log(`chromium\tputImageData\t${put.toFixed(2)} us`);
} finally {
  await browser.close();
  fs.rmSync(dir, { recursive: true, force: true });
}
