#!/usr/bin/env node
// End-to-end tests of the web page in headless chromium, driven by Playwright as a player
// would drive it: keys on the keyboard, taps on the on-screen keys. The page's three files
// are copied into an empty folder and served from there on 127.0.0.1 (a free port), so the
// folder is shown to be the whole site.
//
// The page tells the test what it does (window.vorlane): whether the program waits for a
// key, the tones it scheduled on WebAudio, when its first frame showed, and its screen as
// text (character, foreground, background per cell). The canvas is compared pixel for pixel
// with the frame that the shared renderer draws natively for that same screen
// (vorlane_web_reference).
//
//   node web_e2e.mjs SITE_DIR REFERENCE_TOOL CASE [SCREENSHOT_DIR]
//
// Exits 0 when the case passed, 1 when it failed, 77 when this machine has no chromium.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

import { parseScreenText } from './screen_text.mjs';

const kSkip = 77;
const kSiteFiles = ['index.html', 'vorlane.js', 'vorlane.wasm'];
const kTypes = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm' };
// The flags of a quiet, offline headless chromium; Playwright adds --no-sandbox itself.
const kChromiumFlags = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
// One clock tick of the PC, the unit of every tone.
const kTick = 1 / 18.2;
// A fixed time of day: its seconds seed the shuffle, so every run deals the same cards.
const kFixedTime = new Date(2024, 1, 2, 10, 0, 7);

// Screen colours.
const BLUE = 0x0000aa;
const BROWN = 0xaa5500;
const LIGHT_GREY = 0xaaaaaa;
const DARK_GREY = 0x555555;
const BLACK = 0x000000;
const YELLOW = 14;  // as a text colour number
const kBorderPixels = 8;
const kCellWidth = 9;
const kCellHeight = 16;

class Failure extends Error {}

function check(condition, message) {
  if (!condition) throw new Failure(message);
}

function findChromium() {
  const chosen = process.env.VORLANE_CHROMIUM;
  if (chosen) return fs.existsSync(chosen) ? chosen : null;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  return null;
}

// Serves the files of `dir` on 127.0.0.1 at a port the system picks.
async function serve(dir) {
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname).replace(/^\/+/, '');
    if (name === '') name = 'index.html';
    const file = path.join(dir, path.basename(name));
    fs.readFile(file, (error, data) => {
      if (error || path.basename(name) !== name) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-store' });
      response.end(data);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// ---- The screen as the page reports it ---------------------------------------------------
function parseScreen(text) {
  const screen = { ...parseScreenText(text), raw: text };
  screen.text = Array.from({ length: 25 }, (_, i) => screen.row(i + 1)).join('\n');
  screen.has = (words) => screen.text.includes(words);
  return screen;
}

// Where the board stands: slot (r, c) has its top-left corner at row 2r, column 8c + 35;
// each card's label (rank, then suit) is on the row below its top edge.
const slotTop = (r) => 2 * r;
const slotLeft = (c) => 8 * c + 35;
const pointerColumn = (c) => slotLeft(c) + 3;
// The ten is labelled "1O" (one and the letter O); aces rank highest.
const kRanks = { A: 14, K: 13, Q: 12, J: 11, '1O': 10 };

// The cards of each of the four columns, top to bottom, read off the screen.
function columns(screen) {
  const corner = screen.cell(slotTop(1), slotLeft(1)).ch;
  const result = [];
  for (let c = 1; c <= 4; ++c) {
    const cards = [];
    for (let r = 1; slotTop(r) + 1 <= 25; ++r) {
      const edge = screen.cell(slotTop(r), slotLeft(c));
      if (edge.ch !== corner || edge.bg !== 7) break;
      const label = screen.row(slotTop(r) + 1).slice(slotLeft(c), slotLeft(c) + 6);
      const match = /^(1O|[2-9AKQJ])([♥♦♣♠])/.exec(label);
      check(match, `no card label in column ${c}, slot ${r}: '${label}'`);
      cards.push({ rank: kRanks[match[1]] || Number(match[1]), suit: match[2], label: match[0] });
    }
    result.push(cards);
  }
  return result;
}

// A bottom card may go when another column's bottom card has its suit and a higher rank.
function removable(cols, c) {
  const bottom = cols[c - 1].at(-1);
  return bottom !== undefined &&
    cols.some((other, k) => k !== c - 1 && other.length > 0 && other.at(-1).suit === bottom.suit &&
      other.at(-1).rank > bottom.rank);
}

function pointerAt(screen) {
  for (let c = 1; c <= 4; ++c) {
    const cell = screen.cell(1, pointerColumn(c));
    if (cell.ch === '↓' && cell.fg === YELLOW) return c;
  }
  return 0;
}

// ---- Driving the page ----------------------------------------------------------------------
class Player {
  constructor(page, reference, scratch) {
    this.page = page;
    this.reference = reference;
    this.scratch = scratch;
  }

  async screen() {
    return parseScreen(await this.page.evaluate(() => window.vorlane.snapshot()));
  }

  probe(name) {
    return this.page.evaluate((field) => window.vorlane[field], name);
  }

  // Until the program waits for a key, counting only waits begun after `after`.
  async untilWaiting(after = -1, timeout = 30000) {
    await this.page.waitForFunction((n) => window.vorlane.waitingForKey && window.vorlane.keyWaits > n, after,
      { timeout, polling: 20 });
    return this.screen();
  }

  // Presses a key while the program waits and returns the screen at its next wait.
  async press(key) {
    const before = await this.probe('keyWaits');
    await this.page.keyboard.press(key);
    return this.untilWaiting(before);
  }

  // Taps the on-screen key that stands for the browser key `key`.
  async tap(key) {
    const before = await this.probe('keyWaits');
    await this.page.locator(`#touch-keys button[data-key="${key}"]`).tap();
    return this.untilWaiting(before);
  }

  async tones() {
    return this.probe('tones');
  }

  // The canvas as 0xRRGGBB pixels.
  async canvasPixels() {
    const { width, height, data } = await this.page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
      return { width: image.width, height: image.height, data: Array.from(image.data) };
    });
    const pixels = new Uint32Array(width * height);
    for (let i = 0; i < pixels.length; ++i) {
      pixels[i] = (data[4 * i] << 16) | (data[4 * i + 1] << 8) | data[4 * i + 2];
    }
    return { width, height, at: (x, y) => pixels[y * width + x] };
  }

  // The shared renderer's frame for the screen the page reports now.
  referenceFrame(screen) {
    const text = path.join(this.scratch, 'screen.txt');
    const ppm = path.join(this.scratch, 'frame.ppm');
    fs.writeFileSync(text, screen.raw);
    execFileSync(this.reference, [text, ppm], { stdio: ['ignore', 'inherit', 'inherit'] });
    return readPpm(fs.readFileSync(ppm));
  }
}

function readPpm(data) {
  const fields = [];
  let at = 0;
  while (fields.length < 4) {
    while (/\s/.test(String.fromCharCode(data[at]))) at++;
    let end = at;
    while (!/\s/.test(String.fromCharCode(data[end]))) end++;
    fields.push(data.subarray(at, end).toString());
    at = end;
  }
  check(fields[0] === 'P6' && fields[3] === '255', 'the reference is not a binary PPM');
  const width = Number(fields[1]);
  const height = Number(fields[2]);
  const pixels = data.subarray(at + 1);
  return { width, height, at: (x, y) => {
    const i = 3 * (y * width + x);
    return (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
  } };
}

// The frame rectangle of text cells rows r1..r2, columns c1..c2.
const cellRect = (r1, c1, r2, c2) => ({ name: `cells ${r1},${c1}-${r2},${c2}`, x: kBorderPixels + (c1 - 1) * kCellWidth,
  y: kBorderPixels + (r1 - 1) * kCellHeight, width: (c2 - c1 + 1) * kCellWidth, height: (r2 - r1 + 1) * kCellHeight });

// Compares a rectangle of the canvas with the reference; returns the colours seen there.
function compareRect(canvas, reference, rect) {
  const seen = new Set();
  for (let y = rect.y; y < rect.y + rect.height; ++y) {
    for (let x = rect.x; x < rect.x + rect.width; ++x) {
      const got = canvas.at(x, y);
      const want = reference.at(x, y);
      check(got === want, `${rect.name}: canvas pixel (${x}, ${y}) is ${hex(got)}, the renderer's is ${hex(want)}`);
      seen.add(got);
    }
  }
  return seen;
}

const hex = (rgb) => '#' + rgb.toString(16).padStart(6, '0');

async function withPage(chromium, site, options, body) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlane-web-profile-'));
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlane-web-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: options.executablePath, headless: true, args: kChromiumFlags,
    viewport: options.viewport || { width: 1280, height: 800 }, deviceScaleFactor: options.deviceScaleFactor || 1,
    isMobile: options.isMobile || false, hasTouch: options.hasTouch || false,
  });
  const errors = [];
  try {
    const page = context.pages()[0] || await context.newPage();
    page.on('pageerror', (error) => errors.push(String(error)));
    page.on('console', (message) => {
      if (message.type() === 'error') errors.push(message.text());
    });
    // Only the time of day stands still; timers and the audio clock run as ever.
    if (!options.realClock) {
      await page.addInitScript((fixed) => {
        const RealDate = Date;
        window.Date = class extends RealDate {
          constructor(...args) {
            super(...(args.length > 0 ? args : [fixed]));
          }
          static now() {
            return fixed;
          }
        };
      }, kFixedTime.getTime());
    }
    const player = new Player(page, options.reference, scratch);
    player.context = context;
    player.load = async () => {
      await page.goto(site);
      await page.waitForFunction(() => window.vorlane && window.vorlane.firstFrameMs !== null, null, { timeout: 30000 });
    };
    await body(player);
    check(errors.length === 0, `the page reported errors: ${errors.join('; ')}`);
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

// Title, the two questions (sound as given), the board with its first row.
async function startGame(player, sound) {
  await player.load();
  let screen = await player.untilWaiting();
  check(screen.mode === 'graphics', 'the program does not open on the graphics title');
  screen = await player.press('Space');
  check(screen.has('Do you want sound? Y=Yes N=No'), `no sound question after the title:\n${screen.text}`);
  screen = await player.press(sound ? 'y' : 'n');
  check(screen.has('Do you need instructions? Y=Yes N=No'), `no instructions question:\n${screen.text}`);
  screen = await player.press('n');
  check(screen.has('48 cards left'), `no first row dealt:\n${screen.text}`);
  return screen;
}

// Moves the pointer to column c with the arrow keys.
async function pointTo(player, screen, c) {
  while (pointerAt(screen) !== c) {
    const from = pointerAt(screen);
    screen = await player.press(from < c ? 'ArrowRight' : 'ArrowLeft');
    check(pointerAt(screen) === from + (from < c ? 1 : -1), `the pointer did not move from column ${from}`);
  }
  return screen;
}

// ---- The cases -----------------------------------------------------------------------------

// A whole game: a deal, a pointer move, a removal with its tones, a refused move, the canvas
// against the renderer, Q and N, the end of the program and a new one.
async function caseGame(chromium, site, options) {
  await withPage(chromium, site, options, async (player) => {
    let screen = await startGame(player, true);
    check(await player.page.evaluate(() => document.activeElement.id === 'screen' &&
      document.body.classList.contains('focused')), 'the screen does not have the focus, or does not show it');
    check(pointerAt(screen) === 1, 'the pointer does not start over the first column');
    // The game's keys are the game's alone: the browser neither scrolls nor reloads on them.
    await player.page.evaluate(() => {
      window.prevented = [];
      window.addEventListener('keydown', (event) => window.prevented.push([event.key, event.defaultPrevented]));
    });
    for (const key of ['F5', 'Escape', 'Space', 'PageDown']) screen = await player.press(key);
    const prevented = await player.page.evaluate(() => window.prevented);
    check(prevented.length === 4 && prevented.every(([, done]) => done), `keys left to the browser: ${JSON.stringify(prevented)}`);
    screen = await player.press('ArrowRight');
    check(pointerAt(screen) === 2, 'Right did not move the pointer to the second column');

    // Deal until a bottom card can be removed (the first deal of this fixed clock already can).
    let cols = columns(screen);
    for (let deals = 0; ![1, 2, 3, 4].some((c) => removable(cols, c)); ++deals) {
      check(deals < 12, 'no removal came up in twelve deals');
      screen = await player.press('Enter');
      cols = columns(screen);
    }
    const target = [1, 2, 3, 4].find((c) => removable(cols, c));
    screen = await pointTo(player, screen, target);
    const toneCount = (await player.tones()).length;
    const left = cols[target - 1].length - 1;
    screen = await player.press('ArrowDown');
    const after = columns(screen);
    check(after[target - 1].length === left, `Down did not remove ${cols[target - 1].at(-1).label} of column ${target}`);
    // The removal's four falling tones, then the card cue when a card is left to draw.
    const tones = (await player.tones()).slice(toneCount);
    const expected = [500, 400, 300, 200].concat(left > 0 ? [44, 48] : []);
    check(JSON.stringify(tones.map((t) => t.hz)) === JSON.stringify(expected),
      `the removal scheduled ${tones.map((t) => t.hz).join(', ')} Hz instead of ${expected.join(', ')}`);
    for (const [i, tone] of tones.entries()) {
      check(tone.audible && Math.abs(tone.seconds - kTick) < 1e-9, `tone ${i + 1} is not one sounding tick`);
      check(i === 0 || tone.start >= tones[i - 1].start + tones[i - 1].seconds - 1e-9, `tone ${i + 1} overlaps the one before`);
    }
    // Back to back unless the browser woke the program late; how late is a figure, not a check.
    const gaps = tones.slice(1).map((tone, i) => tone.start - tones[i].start - tones[i].seconds);
    console.log(`  removal of ${cols[target - 1].at(-1).label} from column ${target}: ${tones.map((t) => t.hz).join(' ')} Hz, ` +
      `largest gap ${(Math.max(...gaps) * 1000).toFixed(1)} ms`);

    // A card that may not go: Down leaves the board as it was, silently.
    cols = after;
    const unremovable = () => [1, 2, 3, 4].find((c) => cols[c - 1].length > 0 && !removable(cols, c));
    for (let deals = 0; unremovable() === undefined; ++deals) {
      check(deals < 4, 'no card that may not be removed in four deals');
      screen = await player.press('Enter');
      cols = columns(screen);
    }
    const kept = unremovable();
    screen = await pointTo(player, screen, kept);
    let toneMark = (await player.tones()).length;
    screen = await player.press('ArrowDown');
    check(JSON.stringify(columns(screen)) === JSON.stringify(cols), `Down removed ${cols[kept - 1].at(-1).label}, which no card outranks`);
    check((await player.tones()).length === toneMark, 'a refused removal sounded');

    // A refused move: Up on a card alone in its column (or with no column free) shows
    // ILLEGAL MOVE with the beep, then the board as it was.
    const noneFree = cols.every((cards) => cards.length > 0);
    const refused = [1, 2, 3, 4].find((c) => cols[c - 1].length === 1 || (noneFree && cols[c - 1].length > 0));
    check(refused !== undefined, 'no card that may not move up');
    screen = await pointTo(player, screen, refused);
    toneMark = (await player.tones()).length;
    const waits = await player.probe('keyWaits');
    await player.page.keyboard.press('ArrowUp');
    // The message stays up for a second, while the program pauses.
    let during = await player.screen();
    while (!during.has('ILLEGAL MOVE') && (await player.probe('keyWaits')) === waits) during = await player.screen();
    check(during.has('ILLEGAL MOVE'), `Up on column ${refused} showed no ILLEGAL MOVE:\n${during.text}`);
    screen = await player.untilWaiting(waits);
    check(!screen.has('ILLEGAL MOVE'), 'ILLEGAL MOVE stayed on the board');
    check(JSON.stringify(columns(screen)) === JSON.stringify(cols), 'a refused move changed the board');
    const beep = (await player.tones()).slice(toneMark);
    check(beep.length === 1 && beep[0].hz === 800 && Math.abs(beep[0].seconds - 0.25) < 1e-3,
      `the refusal sounded ${JSON.stringify(beep)} instead of one beep of 800 Hz`);

    // The canvas against the shared renderer for this screen: the whole frame, and by name a
    // card, the reminder box and the border.
    const canvas = await player.canvasPixels();
    const reference = player.referenceFrame(screen);
    check(canvas.width === reference.width && canvas.height === reference.height,
      `the canvas is ${canvas.width}x${canvas.height}, the frame ${reference.width}x${reference.height}`);
    const card = compareRect(canvas, reference, { ...cellRect(slotTop(1), slotLeft(refused), slotTop(1) + 6, slotLeft(refused) + 6), name: 'a card' });
    check(card.has(LIGHT_GREY) && card.has(BLACK), 'the card shows no light grey face with black lines');
    const box = compareRect(canvas, reference, { ...cellRect(2, 6, 8, 38), name: 'the reminder box' });
    check(box.has(BROWN) && box.has(DARK_GREY), 'the reminder box is not brown on dark grey');
    const border = [
      { name: 'the top border', x: 0, y: 0, width: canvas.width, height: kBorderPixels },
      { name: 'the bottom border', x: 0, y: canvas.height - kBorderPixels, width: canvas.width, height: kBorderPixels },
      { name: 'the left border', x: 0, y: 0, width: kBorderPixels, height: canvas.height },
      { name: 'the right border', x: canvas.width - kBorderPixels, y: 0, width: kBorderPixels, height: canvas.height },
    ].map((rect) => compareRect(canvas, reference, rect));
    check(border.every((colours) => colours.size === 1 && colours.has(BLUE)), 'the border is not blue');
    compareRect(canvas, reference, { name: 'the frame', x: 0, y: 0, width: canvas.width, height: canvas.height });
    const letterbox = await player.page.evaluate(() => getComputedStyle(document.documentElement).backgroundColor);
    check(letterbox === 'rgb(0, 0, 170)', `the page around the screen is ${letterbox}, not the blue border`);
    if (options.screenshots) await player.page.screenshot({ path: path.join(options.screenshots, 'web-desktop.png') });
    check(!(await player.page.isVisible('#touch-keys')), 'the on-screen keys show where there is a keyboard');

    // Q ends the game; N at the question ends the program, and the page says so.
    screen = await player.press('q');
    check(screen.has('YOU LOSE!') || screen.has('YOU WIN!!'), `Q did not end the game:\n${screen.text}`);
    check(screen.has(' PLAY AGAIN? Y=Yes N=No '), 'no play-again question');
    await player.page.keyboard.press('n');
    await player.page.waitForFunction(() => window.vorlane.state === 'ended', null, { timeout: 10000 });
    const notice = await player.page.textContent('#notice');
    check(/GAME OVER/.test(notice) && /press a key/i.test(notice), `the end of the program shows '${notice}'`);
    check(await player.page.isVisible('#notice'), 'the game-over notice is hidden');
    if (options.screenshots) await player.page.screenshot({ path: path.join(options.screenshots, 'web-game-over.png') });

    // A key starts a new program from its title.
    await Promise.all([player.page.waitForEvent('load'), player.page.keyboard.press('Space')]);
    await player.page.waitForFunction(() => window.vorlane && window.vorlane.firstFrameMs !== null);
    screen = await player.untilWaiting();
    check(screen.mode === 'graphics', 'the new program does not open on the title');
  });
}

// A phone: the on-screen keys show, and a tap on Enter deals a row.
async function caseTouch(chromium, site, options) {
  const phone = { ...options, viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
    hasTouch: true };
  await withPage(chromium, site, phone, async (player) => {
    await player.load();
    check(await player.page.isVisible('#touch-keys'), 'no on-screen keys on a touch screen');
    let screen = await player.untilWaiting();
    screen = await player.tap(' ');
    check(screen.has('Do you want sound?'), 'the tap on "any key" did not end the title');
    screen = await player.tap('n');
    screen = await player.tap('n');
    check(screen.has('48 cards left'), `no first row after the questions:\n${screen.text}`);
    const before = columns(screen).map((cards) => cards.length);
    screen = await player.tap('Enter');
    check(screen.has('44 cards left'), 'a tap on Enter did not deal a row');
    check(columns(screen).every((cards, i) => cards.length === before[i] + 1), 'the row did not reach every column');
    // The screen fits the phone's width at a whole scale of its pixels, or shrinks to fit.
    const box = await player.page.locator('#screen').boundingBox();
    check(box.width <= 390 + 0.5, `the screen is ${box.width} px wide on a 390 px phone`);
    const scale = await player.probe('scale');
    check(scale === Math.floor(scale) || box.width > 389, `the screen is scaled by ${scale}`);
    if (options.screenshots) await player.page.screenshot({ path: path.join(options.screenshots, 'web-phone.png') });
  });
}

// Figures: load to first frame, the page's CPU while it waits at a question beside an empty
// page's, the size of what a visitor downloads.
async function caseFigures(chromium, site, options) {
  const kSeconds = 5;
  async function rendererCpu(page) {
    const session = await page.context().newCDPSession(page);
    await session.send('Performance.enable');
    const read = async () => (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'ProcessTime').value;
    const start = await read();
    const began = Date.now();
    await page.waitForTimeout(kSeconds * 1000);
    return ((await read()) - start) / ((Date.now() - began) / 1000) * 100;
  }
  await withPage(chromium, site, { ...options, realClock: true }, async (player) => {
    const floorPage = await player.context.newPage();
    await floorPage.setContent('<!doctype html><title>empty</title><p>An empty page.</p>');
    const floor = await rendererCpu(floorPage);
    await floorPage.close();

    await player.load();
    const firstFrame = await player.probe('firstFrameMs');
    await player.untilWaiting();
    let screen = await player.press('Space');
    check(screen.has('Do you want sound?'), 'no sound question');
    // The audio, started by the key, rests after a second without tones.
    await player.page.waitForTimeout(2000);
    const waiting = await rendererCpu(player.page);
    check(await player.probe('waitingForKey'), 'the program stopped waiting at the question');
    // At the board the cursor is hidden: nothing of the page moves while the player thinks.
    await player.press('n');
    screen = await player.press('n');
    check(screen.has('48 cards left'), 'no board after the questions');
    await player.page.waitForTimeout(2000);
    const atBoard = await rendererCpu(player.page);
    const sizes = Object.fromEntries(['vorlane.wasm', 'vorlane.js', 'index.html']
      .map((name) => [name, fs.statSync(path.join(options.siteDir, name)).size]));
    console.log(`  page load to first frame: ${firstFrame.toFixed(0)} ms`);
    console.log(`  renderer CPU while waiting at the sound question: ${waiting.toFixed(2)} % of a core ` +
      `with its blinking cursor, ${atBoard.toFixed(2)} % at the board (an empty page: ${floor.toFixed(2)} %)`);
    console.log(`  sizes: vorlane.wasm ${sizes['vorlane.wasm']} bytes, vorlane.js ${sizes['vorlane.js']} bytes, ` +
      `index.html ${sizes['index.html']} bytes`);
    // Generous: only a spinning wait comes near it.
    check(waiting < 20 && atBoard < 20, `${waiting.toFixed(1)} % and ${atBoard.toFixed(1)} % of a core while waiting`);
  });
}

const CASES = { game: caseGame, touch: caseTouch, figures: caseFigures };

async function main() {
  const [siteDir, reference, name, screenshots] = process.argv.slice(2);
  if (!siteDir || !reference || !CASES[name]) {
    console.error(`usage: web_e2e.mjs SITE_DIR REFERENCE_TOOL {${Object.keys(CASES).join('|')}} [SCREENSHOT_DIR]`);
    return 2;
  }
  const executablePath = findChromium();
  if (!executablePath) {
    console.log('skipped: no chromium on this machine (scripts/test installs it)');
    return kSkip;
  }
  const missing = kSiteFiles.filter((file) => !fs.existsSync(path.join(siteDir, file)));
  if (missing.length > 0) {
    console.error(`FAILED: ${siteDir} lacks ${missing.join(', ')} (cmake --preset web && cmake --build --preset web)`);
    return 1;
  }
  const { chromium } = await import('playwright-core');
  // The site as anyone would host it: its three files alone in a folder.
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlane-site-'));
  for (const file of kSiteFiles) fs.copyFileSync(path.join(siteDir, file), path.join(site, file));
  const { server, url } = await serve(site);
  try {
    await CASES[name](chromium, url, { executablePath, reference, siteDir: site,
      screenshots: screenshots ? path.resolve(screenshots) : null });
  } catch (error) {
    console.error(`FAILED: ${error instanceof Failure ? error.message : error.stack || error}`);
    return 1;
  } finally {
    server.close();
    fs.rmSync(site, { recursive: true, force: true });
  }
  console.log('passed');
  return 0;
}

process.exitCode = await main();
