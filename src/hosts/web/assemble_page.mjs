// Puts the web page together from the program emscripten built: the program's script, its
// WebAssembly and its content pack under names that carry their SHA-256 (so a name always
// means the same bytes, and a new build never meets an old part), the page with the list of
// those parts (names, sizes, digests: the page shows its progress by their bytes and checks
// them), for file:// one script that holds the WebAssembly and the pack (a page from the disk
// may run scripts but not fetch files), the icons and screenshots, the manifest with their
// sizes, and the service worker with the list of every file it keeps offline and its digest.
// usage: node assemble_page.mjs PROGRAM_DIR SOURCE_DIR ICON_DIR WEB_ICON_DIR SHOT_DIR OUT_DIR [LABEL]
//   PROGRAM_DIR holds vestrel.js, vestrel.wasm, vestrel.data; SOURCE_DIR index.html,
//   service-worker.js, manifest.webmanifest; ICON_DIR the icon theme (hicolor); SHOT_DIR the
//   screenshots (title.png, menu.png, walkaround.png). LABEL, when given, joins the build's
//   version (the tests make a second build of the same program with it).
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";

const [programDir, sourceDir, iconDir, webIconDir, shotDir, outDir, label = ""] = process.argv.slice(2);
if (!outDir) {
  console.error("usage: node assemble_page.mjs PROGRAM_DIR SOURCE_DIR ICON_DIR WEB_ICON_DIR SHOT_DIR OUT_DIR [LABEL]");
  process.exit(2);
}
const sha256 = bytes => crypto.createHash("sha256").update(bytes).digest("hex");
const read = file => fs.readFileSync(file);
function write(name, bytes) {
  fs.mkdirSync(path.dirname(path.join(outDir, name)), { recursive: true });
  fs.writeFileSync(path.join(outDir, name), bytes);
}
function pngSize(bytes) {
  if (bytes.length < 24 || bytes.toString("latin1", 12, 16) !== "IHDR") throw new Error("not a PNG");
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}
function replaceOnce(text, mark, by, where) {
  if (text.split(mark).length !== 2) throw new Error(`${where}: "${mark}" must be there once`);
  return text.replace(mark, () => by);
}

fs.rmSync(outDir, { recursive: true, force: true });
fs.mkdirSync(outDir, { recursive: true });

// The program's parts, by the digest of their bytes.
const parts = {};
for (const [part, file, ext] of [["program", "vestrel.js", "js"], ["wasm", "vestrel.wasm", "wasm"], ["pack", "vestrel.data", "data"]]) {
  const bytes = read(path.join(programDir, file));
  const digest = sha256(bytes);
  parts[part] = { url: `vestrel-${digest.slice(0, 16)}.${ext}`, size: bytes.length, sha256: digest };
  write(parts[part].url, bytes);
}
// For file://: the WebAssembly and the pack as base64, in a script.
const fileScript = `"use strict";\n// The program's WebAssembly and content pack for a page opened from the disk.\n` +
  `window.VestrelFileParts = { wasm: "${read(path.join(programDir, "vestrel.wasm")).toString("base64")}",\n` +
  `  pack: "${read(path.join(programDir, "vestrel.data")).toString("base64")}" };\n`;
const fileParts = `vestrel-file-${sha256(fileScript).slice(0, 16)}.js`;
write(fileParts, fileScript);

// Icons and screenshots.
for (const size of [64, 128, 256]) write(`icons/vestrel-${size}.png`, read(path.join(iconDir, `${size}x${size}`, "apps", "vestrel.png")));
for (const name of ["vestrel-192", "vestrel-512", "vestrel-maskable-192", "vestrel-maskable-512"])
  write(`icons/${name}.png`, read(path.join(webIconDir, `${name}.png`)));
for (const name of ["title", "menu", "walkaround"]) write(`screenshots/${name}.png`, read(path.join(shotDir, `${name}.png`)));

// The manifest: each image's size as its file says.
const manifest = JSON.parse(read(path.join(sourceDir, "manifest.webmanifest")));
for (const image of [...manifest.icons, ...(manifest.screenshots || [])]) image.sizes = pngSize(read(path.join(outDir, image.src)));
write("manifest.webmanifest", JSON.stringify(manifest, null, 2) + "\n");

// The build's version: the digest of everything the page is made of but the page itself.
const version = sha256(JSON.stringify({ parts, fileParts, manifest, label,
  page: sha256(read(path.join(sourceDir, "index.html"))), worker: sha256(read(path.join(sourceDir, "service-worker.js"))) })).slice(0, 16);
const build = { version, parts, fileParts };
const page = replaceOnce(read(path.join(sourceDir, "index.html")).toString("utf8"), "<!-- the build -->",
  `<meta name="vestrel-build" content="${version}">\n<script>const VestrelBuild = ${JSON.stringify(build)};</script>`, "index.html");
write("index.html", page);

// What the service worker keeps: every file the page, its manifest and its icons need, with
// its size and digest; not the file:// script nor the screenshots (only an install dialog
// shows them, online).
const kept = [];
const walk = dir => {
  for (const entry of fs.readdirSync(path.join(outDir, dir), { withFileTypes: true })) {
    const name = path.posix.join(dir, entry.name);
    if (entry.isDirectory()) walk(name);
    else if (name !== fileParts && !name.startsWith("screenshots/")) {
      const bytes = read(path.join(outDir, name));
      kept.push({ url: name, size: bytes.length, sha256: sha256(bytes) });
    }
  }
};
walk("");
kept.sort((a, b) => a.url < b.url ? -1 : 1);
const worker = replaceOnce(read(path.join(sourceDir, "service-worker.js")).toString("utf8"), "/* the build */",
  `const Build = ${JSON.stringify({ version, files: kept }, null, 1)};`, "service-worker.js");
write("service-worker.js", worker);
console.log(`assemble_page: build ${version}: ${kept.length} files kept offline, ` +
  `${kept.reduce((sum, file) => sum + file.size, 0)} bytes`);
