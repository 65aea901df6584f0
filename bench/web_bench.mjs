#!/usr/bin/env node
// Figures of the web page in headless chromium (software compositing, as a laptop without GPU
// acceleration runs it), each beside an empty page measured the same way; nothing is asserted.
// - CPU of every process of the browser (the browser, its renderers, the GPU and utility
//   processes: utime + stime from /proc) over 20 s, for an empty page (and the same with one
//   element of the cursor's size blinking at its rate: the least a blink costs), the page
//   waiting at a question with its blinking cursor (and with it steady, as under reduced
//   motion), and the page at the board.
// - The first frame of the title on a slow link (400 kbit/s, 400 ms latency, chromium's own
//   throttling), cold (nothing kept) and warm (the visit after), from a server that hands out
//   the gzip copies and from one that does not, beside an empty page's load on that link.
//
//   node web_bench.mjs SITE_DIR [SECONDS]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { findChromium, serve } from '../tests/e2e/web_serve.mjs';

const kFlags = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
const kSlowLink = { offline: false, latency: 400, downloadThroughput: 400000 / 8, uploadThroughput: 400000 / 8 };
const kTicks = 100;  // USER_HZ of /proc/PID/stat
const kBlinkMs = 229;  // each phase of the text cursor's blink

// utime + stime of every process under this one (the browser Playwright started, and all of
// its children), in seconds; this process itself (which serves the site) is left out.
function treeCpu(root = process.pid) {
  const parents = new Map();
  const cpu = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(name), Number(fields[1]));
      cpu.set(Number(name), (Number(fields[11]) + Number(fields[12])) / kTicks);
    } catch {
      // gone meanwhile
    }
  }
  const inTree = (pid) => {
    for (let p = pid, depth = 0; p > 1 && depth < 64; p = parents.get(p), depth++) if (p === root) return true;
    return false;
  };
  let total = 0;
  for (const [pid, seconds] of cpu) if (pid !== root && inTree(pid)) total += seconds;
  return total;
}

async function cpuOver(seconds) {
  const before = treeCpu();
  const began = Date.now();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  return ((treeCpu() - before) / ((Date.now() - began) / 1000)) * 100;
}

async function until(page, predicate, arg) {
  await page.waitForFunction(predicate, arg, { timeout: 60000, polling: 50 });
}

// A key pressed while the program waits, and its next wait.
async function press(page, key) {
  const waits = await page.evaluate(() => window.vorlane.keyWaits);
  await page.keyboard.press(key);
  await until(page, (n) => window.vorlane.waitingForKey && window.vorlane.keyWaits > n, waits);
}

async function main() {
  const [siteDir, secondsArg] = process.argv.slice(2);
  const seconds = Number(secondsArg || 20);
  const executablePath = findChromium();
  if (!siteDir || !fs.existsSync(path.join(siteDir, 'build_list.json')) || !executablePath) {
    console.error('usage: web_bench.mjs SITE_DIR [SECONDS] (a built site, and chromium on the PATH)');
    return 2;
  }
  const { chromium } = await import('playwright-core');
  const empty = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlane-bench-empty-'));
  fs.writeFileSync(path.join(empty, 'index.html'), '<!doctype html><title>empty</title><p>An empty page.</p>\n');
  // The least a blink can cost: the empty page with one element of the cursor's size shown and
  // hidden at the cursor's rate, and nothing else.
  fs.writeFileSync(path.join(empty, 'blink.html'), '<!doctype html><title>blink</title><p>An empty page.</p>' +
    '<div id="c"></div><script src="blink.js"></script>\n');
  fs.writeFileSync(path.join(empty, 'blink.js'), 'const c = document.getElementById("c");\n' +
    'Object.assign(c.style, { position: "absolute", left: "100px", top: "100px", width: "9px", height: "2px", ' +
    'background: "#aaa" });\nlet on = true;\nsetInterval(() => {\n  on = !on;\n  c.style.opacity = on ? "1" : "0";\n' +
    `}, ${kBlinkMs});\n`);
  const servers = [];
  const serving = async (dir, options) => {
    const served = await serve(dir, options);
    servers.push(served.server);
    return served.url;
  };
  const site = await serving(siteDir);
  const plainSite = await serving(siteDir, { plain: true });
  const emptySite = await serving(empty);
  const launch = () => chromium.launch({ executablePath, headless: true, args: kFlags });
  try {
    // ---- CPU ----
    let browser = await launch();
    let page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
    await page.goto(emptySite);
    await page.waitForTimeout(2000);
    const floor = await cpuOver(seconds);
    await page.goto(`${emptySite}blink.html`);
    await page.waitForTimeout(2000);
    const blinkFloor = await cpuOver(seconds);
    await browser.close();

    browser = await launch();
    page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
    await page.goto(site);
    await until(page, () => window.vorlane.waitingForKey);
    await press(page, 'Space');
    // The worker keeps the site and the audio rests a second after its last tone.
    await until(page, () => window.vorlane.offline === 'kept');
    await page.waitForTimeout(2000);
    const question = await cpuOver(seconds);
    await press(page, 'n');
    await press(page, 'n');
    await page.waitForTimeout(2000);
    const board = await cpuOver(seconds);
    await browser.close();

    // The same question with the cursor steady (a player who asks for less motion): what the
    // blink itself costs.
    browser = await launch();
    page = await browser.newPage({ viewport: { width: 1366, height: 768 }, reducedMotion: 'reduce' });
    await page.goto(site);
    await until(page, () => window.vorlane.waitingForKey);
    await press(page, 'Space');
    await until(page, () => window.vorlane.offline === 'kept');
    await page.waitForTimeout(2000);
    const steady = await cpuOver(seconds);
    await browser.close();

    // ---- The first frame on a slow link ----
    async function firstFrames(url, game) {
      const b = await launch();
      const context = await b.newContext({ viewport: { width: 1366, height: 768 } });
      const p = await context.newPage();
      const cdp = await context.newCDPSession(p);
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', kSlowLink);
      const frame = async () => {
        await p.goto(url, { waitUntil: game ? 'commit' : 'load', timeout: 60000 });
        if (!game) return p.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd);
        await until(p, () => window.vorlane && window.vorlane.firstFrameMs !== null);
        return p.evaluate(() => window.vorlane.firstFrameMs);
      };
      const cold = await frame();
      if (game) await until(p, () => window.vorlane.offline === 'kept');
      const warm = await frame();
      await b.close();
      return { cold, warm };
    }
    const emptyLoad = await firstFrames(emptySite, false);
    const gz = await firstFrames(site, true);
    const plain = await firstFrames(plainSite, true);

    const pct = (value) => `${value.toFixed(2)} %`;
    console.log(`CPU of all the browser's processes over ${seconds} s (headless, software compositing):`);
    console.log(`  an empty page        ${pct(floor)} of a core`);
    console.log(`  the empty page with a cursor-sized element blinking at ${kBlinkMs} ms: ${pct(blinkFloor)}: ` +
      `the empty page + ${pct(blinkFloor - floor)}`);
    console.log(`  waiting at a question ${pct(question)}: the empty page + ${pct(question - floor)} ` +
      `(${(question / floor).toFixed(2)} x the empty page)`);
    console.log(`  the question, cursor steady ${pct(steady)}: the empty page + ${pct(steady - floor)}`);
    console.log(`  at the board         ${pct(board)}: the empty page + ${pct(board - floor)} ` +
      `(${(board / floor).toFixed(2)} x the empty page)`);
    const ms = (value) => `${(value / 1000).toFixed(2)} s`;
    console.log('First frame of the title at 400 kbit/s and 400 ms latency (an empty page loads in ' +
      `${ms(emptyLoad.cold)} cold, ${ms(emptyLoad.warm)} warm):`);
    for (const [label, figures] of [['gzip copies served', gz], ['without the gzip copies', plain]]) {
      console.log(`  ${label.padEnd(24)} cold ${ms(figures.cold)} (${(figures.cold / emptyLoad.cold).toFixed(1)} x the ` +
        `empty page), warm ${ms(figures.warm)} (${(figures.warm / emptyLoad.warm).toFixed(1)} x)`);
    }
  } finally {
    for (const server of servers) server.close();
    fs.rmSync(empty, { recursive: true, force: true });
  }
  return 0;
}

process.exitCode = await main();
