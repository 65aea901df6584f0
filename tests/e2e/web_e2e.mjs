#!/usr/bin/env node
// End-to-end tests of the web page in headless chromium, driven by Playwright as a player
// would drive it: keys on the keyboard, taps on the on-screen keys and on the columns, the
// page's controls. The built site folder is copied into an empty folder and served from there
// on 127.0.0.1 (a free port): it must hold exactly the files its service worker names, so the
// folder is shown to be the whole site and nothing else.
//
// The page tells the test what it does (window.vorlane): whether the program waits for a
// key, the tones it scheduled on WebAudio, when its first frame showed, where the canvas lies,
// and its screen as text (character, foreground, background per cell). The canvas is compared
// pixel for pixel with the frame that the shared renderer draws natively for that same screen,
// and its place with what the shared scale rule gives (both through vorlane_web_reference).
//
//   node web_e2e.mjs SITE_DIR REFERENCE_TOOL CASE [SCREENSHOT_DIR]
//
// Exits 0 when the case passed, 1 when it failed, 77 when this machine has no chromium.
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { pathToFileURL } from 'node:url';

import { parseScreenText } from './screen_text.mjs';
import { findChromium, serve } from './web_serve.mjs';
import { wordsCases } from './web_words_e2e.mjs';

const kSkip = 77;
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

// The build's list of files: its id, and each file the service worker keeps.
function buildList(dir) {
  return JSON.parse(fs.readFileSync(path.join(dir, 'build_list.json'), 'utf8'));
}

// The gzip copies made again from the files as they are now (a copy whose file is gone goes).
function regzip(dir) {
  for (const name of fs.readdirSync(dir)) {
    const file = path.join(dir, name);
    if (name.endsWith('.gz')) {
      if (!fs.existsSync(file.slice(0, -3))) fs.rmSync(file);
    } else {
      fs.writeFileSync(`${file}.gz`, zlib.gzipSync(fs.readFileSync(file)));
    }
  }
}

// A copy of the site, changed by `change(dir)` (its gzip copies follow), served with `serving`
// for the length of `body(url, dir, served)`.
async function withSiteCopy(site, change, body, serving = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlane-site-copy-'));
  for (const file of fs.readdirSync(site)) fs.copyFileSync(path.join(site, file), path.join(dir, file));
  change(dir);
  regzip(dir);
  const served = await serve(dir, serving);
  const { server, url } = served;
  try {
    await body(url, dir, served);
  } finally {
    server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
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
  // A card's top-left corner (not the first column's top cell, which is blank when it is empty).
  const corner = '┌';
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

  // How many tones the page has scheduled so far, and the tones scheduled since such a mark
  // (the page keeps only its latest tones).
  async toneMark() {
    return this.probe('toneCount');
  }

  async tonesSince(mark) {
    return this.page.evaluate((since) => {
      const { tones, toneCount } = window.vorlane;
      return tones.slice(Math.max(0, tones.length - (toneCount - since)));
    }, mark);
  }

  // The canvas as 0xRRGGBB pixels, and the blinking cursor where it showed at that moment.
  async canvasPixels() {
    const { width, height, data, cursor } = await this.page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
      return { width: image.width, height: image.height, data: Array.from(image.data), cursor: window.vorlane.cursor };
    });
    const pixels = new Uint32Array(width * height);
    for (let i = 0; i < pixels.length; ++i) {
      pixels[i] = (data[4 * i] << 16) | (data[4 * i + 1] << 8) | data[4 * i + 2];
    }
    return { width, height, cursor, at: (x, y) => pixels[y * width + x] };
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
    viewport: options.viewport || { width: 1600, height: 1000 }, deviceScaleFactor: options.deviceScaleFactor || 1,
    isMobile: options.isMobile || false, hasTouch: options.hasTouch || false,
    javaScriptEnabled: options.javaScriptEnabled !== false,
  });
  const errors = [];
  try {
    const page = context.pages()[0] || await context.newPage();
    page.on('pageerror', (error) => errors.push(String(error)));
    page.on('console', (message) => {
      if (message.type() === 'error') errors.push(message.text());
    });
    // Only the time of day stands still (a case may set it anew: window.vorlaneFixedTime);
    // timers and the audio clock run as ever.
    if (!options.realClock) {
      await page.addInitScript((fixed) => {
        const RealDate = Date;
        window.vorlaneFixedTime = fixed;
        window.Date = class extends RealDate {
          constructor(...args) {
            super(...(args.length > 0 ? args : [window.vorlaneFixedTime]));
          }
          static now() {
            return window.vorlaneFixedTime;
          }
        };
      }, options.fixedTime || kFixedTime.getTime());
    }
    const player = new Player(page, options.reference, scratch);
    player.context = context;
    player.load = async () => {
      await page.goto(site);
      await page.waitForFunction(() => window.vorlane && window.vorlane.firstFrameMs !== null, null, { timeout: 30000 });
    };
    player.errors = errors;
    await body(player);
    if (!options.errorsExpected) check(errors.length === 0, `the page reported errors: ${errors.join('; ')}`);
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
    check(await player.page.evaluate(() => document.activeElement.id === 'game' &&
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
    const toneCount = await player.toneMark();
    const left = cols[target - 1].length - 1;
    screen = await player.press('ArrowDown');
    const after = columns(screen);
    check(after[target - 1].length === left, `Down did not remove ${cols[target - 1].at(-1).label} of column ${target}`);
    // The removal's four falling tones, then the card cue when a card is left to draw.
    const tones = await player.tonesSince(toneCount);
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
    let toneMark = await player.toneMark();
    screen = await player.press('ArrowDown');
    check(JSON.stringify(columns(screen)) === JSON.stringify(cols), `Down removed ${cols[kept - 1].at(-1).label}, which no card outranks`);
    check((await player.toneMark()) === toneMark, 'a refused removal sounded');

    // A refused move: Up on a card alone in its column (or with no column free) shows
    // ILLEGAL MOVE with the beep, then the board as it was.
    const noneFree = cols.every((cards) => cards.length > 0);
    const refused = [1, 2, 3, 4].find((c) => cols[c - 1].length === 1 || (noneFree && cols[c - 1].length > 0));
    check(refused !== undefined, 'no card that may not move up');
    screen = await pointTo(player, screen, refused);
    toneMark = await player.toneMark();
    const waits = await player.probe('keyWaits');
    await player.page.keyboard.press('ArrowUp');
    // The message stays up for a second, while the program pauses.
    let during = await player.screen();
    while (!during.has('ILLEGAL MOVE') && (await player.probe('keyWaits')) === waits) during = await player.screen();
    check(during.has('ILLEGAL MOVE'), `Up on column ${refused} showed no ILLEGAL MOVE:\n${during.text}`);
    screen = await player.untilWaiting(waits);
    check(!screen.has('ILLEGAL MOVE'), 'ILLEGAL MOVE stayed on the board');
    check(JSON.stringify(columns(screen)) === JSON.stringify(cols), 'a refused move changed the board');
    const beep = await player.tonesSince(toneMark);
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
    const letterbox = await player.page.evaluate(() => getComputedStyle(document.getElementById('stage')).backgroundColor);
    check(letterbox === 'rgb(0, 0, 170)', `the page around the screen is ${letterbox}, not the blue border`);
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

// ---- Where the picture lies ------------------------------------------------------------------
// What the shared scale rule gives for an area of device pixels.
function rulePlacement(reference, areaWidth, areaHeight, frameWidth, frameHeight, ratio, fullScreen) {
  const out = execFileSync(reference, ['place', areaWidth, areaHeight, frameWidth, frameHeight, ratio, fullScreen ? 1 : 0]
    .map(String), { encoding: 'utf8' });
  const [x, y, width, height, whole] = out.trim().split(' ').map(Number);
  return { x, y, width, height, whole };
}

// The canvas as laid out in device pixels, and what the rule gives for the space it has: the
// stage beside the keys and controls, or, upright, the whole width of the page at its top.
async function placementCheck(player, label) {
  const seen = await player.page.evaluate(() => {
    const ratio = window.devicePixelRatio;
    const stage = document.getElementById('stage').getBoundingClientRect();
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    const bar = document.getElementById('bar').getBoundingClientRect();
    return { ratio, stage: { x: stage.x, y: stage.y, width: stage.width, height: stage.height },
      box: { x: box.x, y: box.y, width: box.width, height: box.height }, bitmap: [canvas.width, canvas.height],
      upright: window.innerHeight > window.innerWidth, innerHeight: window.innerHeight,
      fullScreen: document.fullscreenElement != null, barTop: bar.top, barHeight: bar.height,
      rendering: getComputedStyle(canvas).imageRendering, frame: [window.vorlane.placement ? 736 : 0, 416] };
  });
  const { ratio } = seen;
  const areaWidth = Math.floor(seen.stage.width * ratio);
  const areaHeight = Math.floor((seen.upright ? seen.innerHeight : seen.stage.height) * ratio);
  const want = rulePlacement(player.reference, areaWidth, areaHeight, 736, 416, ratio, seen.fullScreen);
  if (seen.upright) want.y = 0;
  const got = { x: (seen.box.x - seen.stage.x) * ratio, y: (seen.box.y - seen.stage.y) * ratio,
    width: seen.box.width * ratio, height: seen.box.height * ratio };
  for (const side of ['x', 'y', 'width', 'height']) {
    check(Math.abs(got[side] - want[side]) <= 1, `${label}: the canvas's ${side} is ${got[side].toFixed(1)} device ` +
      `pixels, the scale rule gives ${want[side]} (area ${areaWidth}x${areaHeight})`);
  }
  // A whole multiple shows the frame itself, enlarged without smoothing; the sharp scale is
  // drawn at device pixels.
  if (want.whole > 0) {
    check(seen.bitmap[0] === 736 && seen.bitmap[1] === 416 && seen.rendering === 'pixelated',
      `${label}: at ${want.whole}x the canvas is ${seen.bitmap.join('x')} drawn ${seen.rendering}`);
  } else {
    check(Math.abs(seen.bitmap[0] - want.width) <= 1 && Math.abs(seen.bitmap[1] - want.height) <= 1,
      `${label}: the sharp scale's canvas is ${seen.bitmap.join('x')}, not ${want.width}x${want.height}`);
  }
  // The picture lies whole inside the page.
  check(seen.box.x >= -0.5 && seen.box.y >= -0.5 && seen.box.x + seen.box.width <= seen.stage.x + seen.stage.width + 0.5,
    `${label}: the canvas is cut off`);
  return { ...seen, want };
}

// The canvas at a whole multiple against the shared renderer, pixel for pixel.
async function framesEqual(player, label) {
  const screen = await player.screen();
  const canvas = await player.canvasPixels();
  const reference = player.referenceFrame(screen);
  check(canvas.width === reference.width && canvas.height === reference.height, `${label}: the canvas is ` +
    `${canvas.width}x${canvas.height}, the frame ${reference.width}x${reference.height}`);
  // The blinking cursor, where it shows, is the page's; the rest is the renderer's frame.
  const { cursor } = canvas;
  const inCursor = (x, y) => cursor && x >= cursor.x && x < cursor.x + cursor.width && y >= cursor.y &&
    y < cursor.y + cursor.height;
  const masked = { ...canvas, at: (x, y) => (inCursor(x, y) ? reference.at(x, y) : canvas.at(x, y)) };
  compareRect(masked, reference, { name: `${label}: the frame`, x: 0, y: 0, width: canvas.width, height: canvas.height });
}

// With a folder for screenshots: the board with its first row, as this screen shows it.
async function boardShot(player, size, name, options) {
  if (!options.screenshots) return;
  const key = (k) => (size.phone ? player.tap(k) : player.press(k));
  await key('n');
  const screen = await key('n');
  check(screen.has('48 cards left'), `${size.name}: no board for the screenshot`);
  await player.page.screenshot({ path: path.join(options.screenshots, name) });
}

// The picture at each size of screen: where the scale rule puts it, sharp and whole. The
// desktop sizes with the bad ones (tiny, pixel ratios of 0.5 and 4, a hundred resizes), or
// with `phones` the upright phone's layout and hint, the turned phone's one line of keys and
// a tablet.
async function caseScale(chromium, site, options, group) {
  const screens = [
    { name: 'laptop 1366x768', viewport: { width: 1366, height: 768 }, ratio: 1 },
    { name: 'monitor 1920x1080', viewport: { width: 1920, height: 1080 }, ratio: 1 },
    { name: 'monitor 1920x1080 at ratio 2', viewport: { width: 1920, height: 1080 }, ratio: 2 },
    { name: 'upright phone', viewport: { width: 390, height: 844 }, ratio: 3, phone: true },
    { name: 'turned phone', viewport: { width: 844, height: 390 }, ratio: 3, phone: true },
    { name: 'tablet 820x1180', viewport: { width: 820, height: 1180 }, ratio: 2, phone: true },
    { name: 'tiny 200x150', viewport: { width: 200, height: 150 }, ratio: 1 },
    { name: 'ratio 0.5', viewport: { width: 1280, height: 800 }, ratio: 0.5 },
    { name: 'ratio 4', viewport: { width: 1280, height: 800 }, ratio: 4 },
  ].filter((size) => !!size.phone === (group === 'phones'));
  for (const size of screens) {
    const setting = { ...options, viewport: size.viewport, deviceScaleFactor: size.ratio, isMobile: !!size.phone,
      hasTouch: !!size.phone };
    await withPage(chromium, site, setting, async (player) => {
      await player.load();
      await player.untilWaiting();
      // The sound question is a text screen, which the reference can rebuild.
      const screen = size.phone ? await player.tap(' ') : await player.press('Space');
      check(screen.has('Do you want sound?'), `${size.name}: no sound question`);
      const seen = await placementCheck(player, size.name);
      if (seen.want.whole > 0) await framesEqual(player, size.name);
      const hint = await player.page.locator('#turn-hint');
      if (size.name === 'upright phone') {
        check(seen.box.y === 0 && Math.abs(seen.barTop - (seen.box.y + seen.box.height)) <= 1,
          `upright: the picture is not at the top with the keys right under it (${seen.box.y}, ${seen.barTop})`);
        check(seen.box.width === 390, `upright: the picture is ${seen.box.width} px wide, not the phone's 390`);
        check(await hint.isVisible() && (await hint.textContent()) === 'Turn your phone sideways for a bigger picture',
          'upright: no hint to turn the phone');
        await boardShot(player, size, 'web-phone.png', options);
        // Turned, the hint goes and stays gone.
        await player.page.setViewportSize({ width: 844, height: 390 });
        await player.page.waitForFunction(() => document.getElementById('turn-hint').hidden);
        await player.page.setViewportSize({ width: 390, height: 844 });
        await player.page.waitForFunction(() => window.vorlane.placement && window.vorlane.placement.areaWidth === 1170);
        check(!(await hint.isVisible()), 'the hint came back after the phone was turned');
        await placementCheck(player, 'upright again');
      } else if (size.name === 'tablet 820x1180') {
        // Tapped away, the hint goes.
        check(await hint.isVisible() && (await hint.textContent()) === 'Turn your device sideways for a bigger picture',
          `tablet: no hint to turn the device (${await hint.textContent()})`);
        await hint.tap();
        check(!(await hint.isVisible()), 'tablet: the hint stayed after a tap');
        await placementCheck(player, 'tablet without the hint');
      } else if (size.name === 'turned phone') {
        check(!(await hint.isVisible()), 'turned: the hint shows');
        const keyTops = await player.page.$$eval('#touch-keys button', (keys) => keys.map((key) => key.getBoundingClientRect().top));
        check(keyTops.every((top) => top === keyTops[0]), 'turned: the keys are not in one line');
        check(seen.barHeight < 50, `turned: the line of keys is ${seen.barHeight} px high`);
        // Where pixels are small the sharp scale fills the stage's height.
        check(Math.abs(seen.box.height - seen.stage.height) <= 1 && seen.want.whole === 0,
          `turned: the picture is ${seen.box.height} px high in a stage of ${seen.stage.height}`);
        await boardShot(player, size, 'web-phone-turned.png', options);
      } else if (size.name === 'laptop 1366x768') {
        await boardShot(player, size, 'web-desktop.png', options);
      }
      console.log(`  ${size.name}: ${seen.box.width.toFixed(1)}x${seen.box.height.toFixed(1)} CSS px, ` +
        (seen.want.whole > 0 ? `${seen.want.whole}x` : 'sharp scale'));
    });
  }
  if (group === 'phones') return;
  // A hundred resizes in a second, and pixel ratios changing (a page moved between monitors):
  // the picture ends where the rule puts it for the last size, at a whole multiple again.
  await withPage(chromium, site, { ...options, viewport: { width: 1280, height: 800 } }, async (player) => {
    await player.load();
    await player.untilWaiting();
    await player.press('Space');
    const cdp = await player.context.newCDPSession(player.page);
    for (let i = 0; i < 100; ++i) {
      await cdp.send('Emulation.setDeviceMetricsOverride', { width: 600 + 7 * i, height: 400 + 5 * i,
        deviceScaleFactor: [1, 1.25, 1.5, 2][i % 4], mobile: false });
    }
    await cdp.send('Emulation.setDeviceMetricsOverride', { width: 1600, height: 1000, deviceScaleFactor: 1.5, mobile: false });
    await player.page.waitForFunction(() => window.devicePixelRatio === 1.5 && window.vorlane.placement.ratio === 1.5 &&
      window.vorlane.placement.areaWidth === 2400);
    await placementCheck(player, 'after a hundred resizes, at ratio 1.5');
    // (Chromium's emulation signals a second change of the ratio alone to no page, so the
    // size changes with it, as it does when a window moves to another monitor.)
    await cdp.send('Emulation.setDeviceMetricsOverride', { width: 1601, height: 1000, deviceScaleFactor: 1, mobile: false });
    await player.page.waitForFunction(() => window.vorlane.placement.ratio === 1);
    const seen = await placementCheck(player, 'back at ratio 1');
    check(seen.want.whole === 2, `1601x1000 at ratio 1 is not drawn at 2x (${seen.want.whole})`);
    await framesEqual(player, 'back at ratio 1');
  });
}

// Taps on the columns move the pointer there; taps beside them change nothing; a storm of taps
// ends where the last tap asked.
async function caseTaps(chromium, site, options) {
  const phone = { ...options, viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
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

    // The page point of a text cell's middle.
    const box = await player.page.locator('#screen').boundingBox();
    const at = (row, column) => ({ x: box.x + (kBorderPixels + (column - 0.5) * kCellWidth) * box.width / 736,
      y: box.y + (kBorderPixels + (row - 0.5) * kCellHeight) * box.height / 416 });
    const settled = async (c) => {
      await player.page.waitForFunction((want) => window.vorlane.waitingForKey &&
        window.Module._webPointerColumn() === want, c, { timeout: 10000 }).catch(() => {});
      return player.screen();
    };
    for (const c of [4, 1, 3, 2, 2, 4]) {
      const point = at(slotTop(1) + 3, slotLeft(c) + 3);
      await player.page.touchscreen.tap(point.x, point.y);
      screen = await settled(c);
      check(pointerAt(screen) === c, `a tap on column ${c} left the pointer over column ${pointerAt(screen)}`);
    }
    // Beside the columns (the reminder box, the border, right of the last column) nothing moves.
    const waits = await player.probe('keyWaits');
    const cards = JSON.stringify(columns(screen));
    for (const [row, column] of [[4, 10], [1, 1], [12, 78], [25, 42]]) {
      const point = at(row, column);
      await player.page.touchscreen.tap(point.x, point.y);
    }
    await player.page.touchscreen.tap(box.x + 1, box.y + 1);
    screen = await player.screen();
    check(pointerAt(screen) === 4 && (await player.probe('keyWaits')) === waits && JSON.stringify(columns(screen)) === cards,
      'a tap beside the columns moved the pointer or played a key');
    // A storm of taps: the pointer ends over the last column tapped and the game goes on.
    const storm = Array.from({ length: 60 }, (_, i) => 1 + ((i * 7) % 4));
    await player.page.evaluate(({ points }) => {
      const canvas = document.getElementById('screen');
      for (const [x, y] of points) {
        canvas.dispatchEvent(new PointerEvent('pointerdown', { pointerType: 'touch', clientX: x, clientY: y, bubbles: true }));
      }
    }, { points: storm.map((c) => { const p = at(slotTop(1) + 3, slotLeft(c) + 3); return [p.x, p.y]; }) });
    screen = await settled(storm.at(-1));
    check(pointerAt(screen) === storm.at(-1), `after a storm of taps the pointer is over column ${pointerAt(screen)}, ` +
      `not ${storm.at(-1)}`);
    screen = await player.tap('Enter');
    check(screen.has('40 cards left'), 'the game did not go on after the storm of taps');
    // At the question after a game the pointer still shows, but a tap on a column answers
    // nothing: any key but Y would end the program.
    screen = await player.tap('q');
    check(screen.has('PLAY AGAIN?'), `Q did not end the game:\n${screen.text}`);
    const asked = await player.probe('keyWaits');
    for (const c of [1, 2, 3, 4]) {
      const point = at(slotTop(1) + 3, slotLeft(c) + 3);
      await player.page.touchscreen.tap(point.x, point.y);
    }
    screen = await player.screen();
    check(screen.has('PLAY AGAIN?') && (await player.probe('keyWaits')) === asked &&
      (await player.probe('state')) === 'running', 'a tap on a column answered the play-again question');
  });
}

// The page's controls: full screen entered and left with the picture re-fitted, sound off
// (remembered) schedules no audible tone, both reachable from the keyboard and labelled.
async function caseControls(chromium, site, options) {
  await withPage(chromium, site, options, async (player) => {
    await player.load();
    await player.untilWaiting();
    // Labelled for screen readers, and in the keyboard's reach from the game.
    const labels = await player.page.$$eval('#controls button', (buttons) => buttons.map((b) => b.getAttribute('aria-label')));
    check(labels.length === 3 && labels.every((label) => label && label.length > 3), `controls unlabelled: ${labels}`);
    await player.page.focus('#game');
    await player.page.keyboard.press('Tab');
    check(await player.page.evaluate(() => document.activeElement.id === 'describe'), 'Tab from the game does not reach Describe the board');
    await player.page.keyboard.press('Tab');
    check(await player.page.evaluate(() => document.activeElement.id === 'sound'), 'Tab does not reach the sound control');
    await player.page.keyboard.press('Tab');
    check(await player.page.evaluate(() => document.activeElement.id === 'full-screen'), 'Tab does not reach full screen');

    // Full screen from its button, and back.
    const windowed = await placementCheck(player, 'windowed');
    await player.page.click('#full-screen');
    await player.page.waitForFunction(() => document.fullscreenElement != null, null, { timeout: 5000 });
    // Fitted for full screen: the area may keep its size (a headless screen is the window's),
    // so the mode the page fitted for is waited for too.
    await player.page.waitForFunction(() => window.vorlane.placement && window.vorlane.placement.fullScreen &&
      window.vorlane.placement.areaHeight ===
      Math.floor(document.getElementById('stage').getBoundingClientRect().height * devicePixelRatio));
    const full = await placementCheck(player, 'full screen');
    check(full.fullScreen && (await player.page.getAttribute('#full-screen', 'aria-pressed')) === 'true',
      'the full-screen control does not show full screen');
    await player.page.click('#full-screen');
    await player.page.waitForFunction(() => document.fullscreenElement == null, null, { timeout: 5000 });
    await player.page.waitForFunction((h) => !window.vorlane.placement.fullScreen &&
      window.vorlane.placement.areaHeight === h, windowed.want.height > 0 ?
      Math.floor(windowed.stage.height * windowed.ratio) : 0);
    await placementCheck(player, 'full screen left');
    check(await player.page.evaluate(() => document.activeElement.id === 'game'), 'the keys do not go back to the game');

    // Sound on answered, then the page's sound turned off: a removal sounds nothing.
    let screen = await player.press('Space');
    screen = await player.press('y');
    screen = await player.press('n');
    check(screen.has('48 cards left'), 'no board');
    await player.page.click('#sound');
    check((await player.page.getAttribute('#sound', 'aria-pressed')) === 'false', 'the sound control does not show off');
    // A toggle's name stays; only its pressed state changes.
    check((await player.page.getAttribute('#sound', 'aria-label')) === 'Sound' &&
      (await player.page.getAttribute('#full-screen', 'aria-label')) === 'Full screen', 'a toggle changed its name');
    check(await player.page.evaluate(() => localStorage.getItem('vorlane.sound') === 'off'), 'sound off is not remembered');
    const mark = await player.toneMark();
    screen = await player.press('Enter');
    const tones = await player.tonesSince(mark);
    check(tones.length > 0 && tones.every((tone) => !tone.audible && tone.start === null),
      `with the sound off the deal scheduled ${JSON.stringify(tones.slice(0, 3))}`);
    // Remembered across a reload; from the keyboard it turns on again.
    await player.load();
    check((await player.page.getAttribute('#sound', 'aria-pressed')) === 'false', 'sound off was forgotten on reload');
    await player.page.focus('#sound');
    await player.page.keyboard.press('Enter');
    check((await player.page.getAttribute('#sound', 'aria-pressed')) === 'true', 'Enter on the sound control did not turn it on');
    check(await player.page.evaluate(() => localStorage.getItem('vorlane.sound') === 'on'), 'sound on is not remembered');
  });
}

// Installable and offline: the manifest and its icons; after one visit the site plays with
// the network off; a new build's worker replaces the old cache.
async function caseOffline(chromium, site, options) {
  await withSiteCopy(options.siteDir, () => {}, async (url, dir, served) => {
    await withPage(chromium, url, options, async (player) => {
      const { page } = player;
      await player.load();
      const manifest = await page.evaluate(async () => {
        const link = document.querySelector('link[rel=manifest]');
        const data = await (await fetch(link.href)).json();
        const icons = await Promise.all(data.icons.map((icon) => new Promise((resolve) => {
          const image = new Image();
          image.onload = () => resolve({ sizes: icon.sizes, got: `${image.naturalWidth}x${image.naturalHeight}` });
          image.onerror = () => resolve({ sizes: icon.sizes, got: 'none' });
          image.src = new URL(icon.src, link.href).href;
        })));
        const favicon = document.querySelector('link[rel=icon]');
        const faviconSize = await new Promise((resolve) => {
          const image = new Image();
          image.onload = () => resolve(image.naturalWidth);
          image.onerror = () => resolve(0);
          image.src = favicon.href;
        });
        return { data, icons, faviconSize };
      });
      const m = manifest.data;
      check(m.name === 'VORLANE' && m.short_name && m.start_url && ['fullscreen', 'standalone'].includes(m.display) &&
        m.background_color && m.theme_color && /landscape/.test(m.orientation), `the manifest lacks fields: ${JSON.stringify(m)}`);
      for (const size of ['192x192', '512x512']) {
        check(manifest.icons.some((icon) => icon.sizes === size && icon.got === size), `no ${size} icon: ${JSON.stringify(manifest.icons)}`);
      }
      check(manifest.faviconSize === 64, `the favicon is ${manifest.faviconSize} px`);

      // The service worker takes the page once it has kept the site.
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.reload();
      await page.waitForFunction(() => navigator.serviceWorker.controller != null, null, { timeout: 15000 });
      await player.context.setOffline(true);
      await player.load();
      let screen = await player.untilWaiting();
      check(screen.mode === 'graphics', 'offline, the reload does not reach the title');
      screen = await player.press('Space');
      check(screen.has('Do you want sound? Y=Yes N=No'), 'offline, no first question');
      await player.context.setOffline(false);

      await keptWhole(page, buildList(dir));
      // What the first visit fetched, the worker took from the browser's HTTP cache.
      const fetched = served.requests.filter((name) => name === 'vorlane.wasm').length;
      check(fetched === 1, `vorlane.wasm was fetched ${fetched} times`);
    });
  }, { headers: { 'Cache-Control': 'max-age=3600' } });
}

// The site as the next build would be: every file under another build's id, its list and
// gzip copies made again.
function restamp(dir, build) {
  const old = buildList(dir).build;
  for (const name of fs.readdirSync(dir).filter((file) => !file.endsWith('.gz'))) {
    const file = path.join(dir, name);
    fs.writeFileSync(file, Buffer.from(fs.readFileSync(file).toString('latin1').replaceAll(old, build), 'latin1'));
  }
  const list = buildList(dir);
  for (const entry of list.files) {
    const data = fs.readFileSync(path.join(dir, entry.name));
    entry.size = data.length;
    entry.sha256 = crypto.createHash('sha256').update(data).digest('hex');
  }
  fs.writeFileSync(path.join(dir, 'build_list.json'), JSON.stringify(list, null, 1) + '\n');
  regzip(dir);
  return list;
}

// What the page's caches hold: each cache's name and its files with their sizes and digests.
function cachedFiles(page) {
  return page.evaluate(async () => {
    const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
    const result = {};
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      result[name] = {};
      for (const request of await cache.keys()) {
        const bytes = await (await cache.match(request)).arrayBuffer();
        result[name][new URL(request.url).pathname.split('/').pop()] =
          { size: bytes.byteLength, sha256: hex(await crypto.subtle.digest('SHA-256', bytes)) };
      }
    }
    return result;
  });
}

// Until the page's caches hold exactly the build of `list`, every file whole; what they hold.
async function keptWhole(page, list, timeout = 20000) {
  const want = `vorlane-${list.build}`;
  const deadline = Date.now() + timeout;
  let held = {};
  for (;;) {
    held = await cachedFiles(page);
    const names = Object.keys(held);
    const files = held[want] || {};
    const whole = list.files.every((file) => files[file.name] && files[file.name].size === file.size &&
      files[file.name].sha256 === file.sha256);
    const only = Object.keys(files).every((name) => name === 'build_list.json' || list.files.some((f) => f.name === name));
    if (names.length === 1 && names[0] === want && whole && only) return held;
    check(Date.now() < deadline, `the caches do not hold build ${list.build} whole and alone: ` +
      JSON.stringify(Object.fromEntries(Object.entries(held).map(([name, files]) => [name, Object.keys(files).length]))));
    await page.waitForTimeout(200);
  }
}

// A visit that reaches the title: the build it plays.
async function visit(player) {
  await player.load();
  await player.untilWaiting();
  return player.probe('build');
}

// Whole builds only, one at a time. The wasm cut short while the worker keeps the site (an
// upload under way): nothing is kept, and once the server is whole again the next visit plays
// and keeps the whole build. Then a new build deployed, from a server whose files the browser
// may keep a day: the visit after plays it (the one under way is offered it), and the caches
// hold only its files; and new builds deployed broken, then mended. Then parts of two builds together: never run, one sentence.
async function caseBuilds(chromium, site, options) {
  let release = null;
  let holding = false;
  const hold = (name) => (name === 'service_worker.js' && holding ? new Promise((resolve) => {
    release = resolve;
  }) : null);
  // Nothing kept by the browser's HTTP cache while the upload is under way; a day from then on.
  const caching = { 'Cache-Control': 'no-store' };
  await withSiteCopy(options.siteDir, () => {}, async (url, dir) => {
    const wasm = path.join(dir, 'vorlane.wasm');
    const whole = fs.readFileSync(wasm);
    const first = buildList(dir);
    await withPage(chromium, url, { ...options, errorsExpected: true }, async (player) => {
      const { page } = player;
      // The worker is asked for while the page plays; the wasm is cut short before it comes.
      holding = true;
      check(await visit(player) === first.build, 'the first visit plays another build');
      const deadline = Date.now() + 15000;
      while (!release) {
        check(Date.now() < deadline, 'the page never asked for its service worker');
        await page.waitForTimeout(50);
      }
      fs.writeFileSync(wasm, whole.subarray(0, whole.length >> 1));
      regzip(dir);
      holding = false;
      release();
      await page.evaluate(() => navigator.serviceWorker.ready);
      const held = await cachedFiles(page);
      check(Object.keys(held).length === 0, `a build was kept from a cut-short wasm: ${Object.keys(held)}`);
      // The server whole again: the next visit plays the whole build, and keeps it.
      fs.writeFileSync(wasm, whole);
      regzip(dir);
      check(await visit(player) === first.build, 'after the upload the page plays another build');
      await keptWhole(page, first);

      // A new build deployed.
      caching['Cache-Control'] = 'max-age=86400';
      const next = restamp(dir, 'feedc0de00000001');
      const builds = [await visit(player)];
      await keptWhole(page, next);
      if (builds[0] === first.build) {
        await page.waitForFunction(() => window.vorlane.updateOffered === true, null, { timeout: 10000 });
        check(await page.isVisible('#update') &&
          (await page.textContent('#update')) === 'A new version is ready: reload', 'the new build is not offered');
        check(await page.evaluate(() => [...document.querySelectorAll('#words-messages p')]
          .some((line) => line.textContent === 'A new version is ready: reload.')), 'the offer is not said');
      }
      builds.push(await visit(player));
      check(builds[1] === next.build, `the visits after the new build played ${builds.join(', ')}`);
      await keptWhole(page, next);

      // Updates that arrive broken: the next build with a file missing, cut short or of the
      // build before. That visit plays or says in one sentence what is wrong; once the server
      // is whole, that visit or the next plays the new build and the caches hold only it.
      const faults = [
        { name: 'page.css missing', file: 'page.css', spoil: (file) => fs.rmSync(file) },
        { name: 'vorlane.wasm cut short', file: 'vorlane.wasm',
          spoil: (file) => fs.writeFileSync(file, fs.readFileSync(file).subarray(0, 50000)) },
        { name: 'vorlane.js of the build before', file: 'vorlane.js', spoil: (file, before) => fs.writeFileSync(file, before) },
      ];
      for (const [i, fault] of faults.entries()) {
        const file = path.join(dir, fault.file);
        const before = fs.readFileSync(file);
        const list = restamp(dir, `feedc0de0000010${i}`);
        const good = fs.readFileSync(file);
        fault.spoil(file, before);
        regzip(dir);
        await page.goto(url);
        await page.waitForFunction(() => window.vorlane.firstFrameMs !== null || window.vorlane.state === 'failed', null,
          { timeout: 30000 });
        const failure = await player.probe('failure');
        check(!failure || failure.split(/[.!?](\s|$)/).filter((part) => part && part.trim()).length === 1,
          `${fault.name}: the page says '${failure}'`);
        fs.writeFileSync(file, good);
        regzip(dir);
        const played = [await visit(player)];
        if (played[0] !== list.build) played.push(await visit(player));
        check(played.at(-1) === list.build, `${fault.name}: once the server was whole the visits played ${played.join(', ')}`);
        await keptWhole(page, list);
        console.log(`  ${fault.name}: that visit ${failure ? `said '${failure}'` : 'played'}; once the server was whole ` +
          `the new build played at visit ${played.length}`);
      }
    });
  }, { hold, headers: caching });

  // Parts of two builds: the program's script or the program itself of a newer build.
  const sentence = /is of another build than this page/;
  for (const odd of ['vorlane.js', 'vorlane.wasm']) {
    await withSiteCopy(options.siteDir, (dir) => {
      const other = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlane-other-build-'));
      for (const file of fs.readdirSync(dir)) fs.copyFileSync(path.join(dir, file), path.join(other, file));
      restamp(other, 'feedc0de00000002');
      fs.copyFileSync(path.join(other, odd), path.join(dir, odd));
      fs.rmSync(other, { recursive: true, force: true });
    }, async (url) => withPage(chromium, url, { ...options, errorsExpected: true }, async (player) => {
      await player.page.goto(url);
      await player.page.waitForFunction(() => window.vorlane.state === 'failed', null, { timeout: 15000 });
      const text = await player.page.textContent('#notice .detail');
      check(sentence.test(text) && text.startsWith(odd), `${odd} of another build: the page says '${text}'`);
      check(await player.probe('presents') === 0 && !(await player.probe('instantiated')),
        `${odd} of another build ran with this page`);
      console.log(`  ${odd} of another build: ${text}`);
    }));
  }
}

// Hosts and browsers that differ: no service worker, one that refuses, storage that throws, a
// full quota (the game plays; the later visit keeps it once there is room), a strict
// Content-Security-Policy (the game plays and fills the screen) and one that refuses
// WebAssembly (named as such).
async function caseHosts(chromium, site, options) {
  const cases = [
    { name: 'no service worker', init: () => { delete Navigator.prototype.serviceWorker; }, offline: 'not in this browser' },
    { name: 'register throws', init: () => {
      ServiceWorkerContainer.prototype.register = () => { throw new DOMException('refused', 'SecurityError'); };
    }, offline: 'refused' },
    { name: 'register rejects', init: () => {
      ServiceWorkerContainer.prototype.register = () => Promise.reject(new DOMException('refused', 'SecurityError'));
    }, offline: 'refused' },
    { name: 'storage throws', init: () => {
      const refuse = { get: () => { throw new DOMException('refused', 'SecurityError'); } };
      Object.defineProperty(window, 'localStorage', refuse);
      Object.defineProperty(window, 'caches', refuse);
    } },
  ];
  for (const test of cases) {
    await withPage(chromium, site, options, async (player) => {
      await player.page.addInitScript(test.init);
      const screen = await startGame(player, false);
      check(screen.has('48 cards left'), `${test.name}: the game does not play`);
      if (test.offline) {
        await player.page.waitForFunction((want) => window.vorlane.offline === want, test.offline, { timeout: 10000 });
      }
      console.log(`  ${test.name}: the game plays (offline play: ${await player.probe('offline')})`);
    });
  }
  // A quota with no room: the game plays and nothing is kept; with room, the next visit keeps it.
  await withSiteCopy(options.siteDir, () => {}, async (url, dir) => {
    await withPage(chromium, url, options, async (player) => {
      const cdp = await player.context.newCDPSession(player.page);
      const origin = new URL(url).origin;
      await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1000 });
      await startGame(player, false);
      await player.page.evaluate(() => navigator.serviceWorker.ready);
      const held = await cachedFiles(player.page);
      check(Object.values(held).every((files) => !files['build_list.json']), 'a build was kept in a full quota');
      await cdp.send('Storage.overrideQuotaForOrigin', { origin });
      await visit(player);
      await keptWhole(player.page, buildList(dir));
      console.log('  a full quota: the game plays, and is kept at the visit after there is room');
    });
  });
  // The strict policy, sent with every file as a host would.
  const strict = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";
  await withSiteCopy(options.siteDir, () => {}, async (url) => {
    await withPage(chromium, url, { ...options, viewport: { width: 1366, height: 768 } }, async (player) => {
      const refused = [];
      player.page.on('console', (message) => {
        if (/Content Security Policy/.test(message.text())) refused.push(message.text());
      });
      const screen = await startGame(player, false);
      check(screen.has('48 cards left'), 'under the strict policy the game does not play');
      const seen = await placementCheck(player, 'under the strict policy');
      // The page's own style applies: the picture fills the stage, not the canvas's 736x416.
      check(seen.box.height > 416 && Math.abs(seen.box.height - seen.stage.height) <= 1 && refused.length === 0,
        `under the strict policy: ${seen.box.width}x${seen.box.height} CSS px; refused: ${refused.join('; ')}`);
      await player.page.evaluate(() => navigator.serviceWorker.ready);
    });
  }, { headers: { 'Content-Security-Policy': strict } });
  await withSiteCopy(options.siteDir, () => {}, async (url) => {
    await withPage(chromium, url, { ...options, errorsExpected: true }, async (player) => {
      await player.page.goto(url);
      await player.page.waitForFunction(() => window.vorlane.state === 'failed', null, { timeout: 15000 });
      const text = await player.page.textContent('#notice .detail');
      check(/Content-Security-Policy refuses WebAssembly/.test(text) && !/damaged/.test(text),
        `a policy without WebAssembly: the page says '${text}'`);
      console.log(`  a policy without WebAssembly: ${text}`);
    });
  }, { headers: { 'Content-Security-Policy': "default-src 'self'" } });
}

// The page's plain sentences: opened from the disk, a missing, cut-short or foreign program,
// no WebAssembly, JavaScript off. Never the runtime's own text.
async function caseErrors(chromium, site, options) {
  const runtimeText = /Aborted|RuntimeError|ASSERTIONS|both async and sync/;
  const sentence = async (player) => {
    await player.page.waitForFunction(() => window.vorlane && window.vorlane.state === 'failed', null, { timeout: 15000 });
    const text = await player.page.textContent('#notice .detail');
    check(await player.page.isVisible('#notice'), 'the failure is not shown');
    check(!runtimeText.test(await player.page.textContent('body')), `the page shows the runtime's text: ${text}`);
    check(text.split(/[.!?](\s|$)/).filter((part) => part && part.trim()).length === 1, `not one sentence: ${text}`);
    // A screen reader on the game's element hears the failure, not the keys of a game.
    const label = await player.page.getAttribute('#game', 'aria-label');
    check(label === `VORLANE cannot start: ${text}`, `the game's element is named '${label}'`);
    check(!(await player.page.isVisible('#describe')), 'Describe the board is offered with no game');
    return text;
  };
  const quiet = { ...options, errorsExpected: true };
  const cases = [
    { name: 'file://', url: pathToFileURL(path.join(options.siteDir, 'index.html')).href, want: /python3 -m http\.server/ },
    { name: 'no vorlane.wasm', change: (dir) => fs.rmSync(path.join(dir, 'vorlane.wasm')), want: /vorlane\.wasm is missing/ },
    { name: 'vorlane.wasm cut short', change: (dir) => {
      const file = path.join(dir, 'vorlane.wasm');
      fs.writeFileSync(file, fs.readFileSync(file).subarray(0, 40000));
    }, want: /damaged or cut short/ },
    { name: 'not WebAssembly', change: (dir) => fs.writeFileSync(path.join(dir, 'vorlane.wasm'), '<html>Not found</html>'),
      want: /not a WebAssembly program/ },
    // A valid module of no use to this page: no imports, no exports.
    { name: 'another program', change: (dir) => fs.writeFileSync(path.join(dir, 'vorlane.wasm'),
      Buffer.from([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00])), want: /does not belong to this page/ },
    { name: 'no WebAssembly', init: () => { delete window.WebAssembly; }, want: /cannot run WebAssembly/ },
  ];
  for (const test of cases) {
    const run = async (url) => withPage(chromium, url, quiet, async (player) => {
      if (test.init) await player.page.addInitScript(test.init);
      await player.page.goto(url);
      const text = await sentence(player);
      check(test.want.test(text), `${test.name}: the page says '${text}'`);
      console.log(`  ${test.name}: ${text}`);
    });
    if (test.url) await run(test.url);
    else await withSiteCopy(options.siteDir, test.change || (() => {}), run);
  }
  await withPage(chromium, site, { ...quiet, javaScriptEnabled: false }, async (player) => {
    await player.page.goto(site);
    const text = (await player.page.textContent('body')).replace(/\s+/g, ' ');
    check(/needs JavaScript/.test(text) && !/Loading/.test(text), `with JavaScript off the page says '${text.trim()}'`);
  });
}

// A hidden page does nothing: no timer fires, the audio is suspended with its tone cut, keys
// typed before it hid are kept, and shown again it draws the screen as it is.
async function caseHidden(chromium, site, options) {
  await withPage(chromium, site, options, async (player) => {
    const { page } = player;
    // Counts the timers that fire, and lets the test hide and show the page.
    await page.addInitScript(() => {
      window.timersFired = 0;
      const realSetTimeout = window.setTimeout;
      window.setTimeout = (callback, ms, ...rest) => realSetTimeout(() => {
        window.timersFired++;
        callback(...rest);
      }, ms);
      let hidden = false;
      Object.defineProperty(document, 'hidden', { get: () => hidden });
      Object.defineProperty(document, 'visibilityState', { get: () => (hidden ? 'hidden' : 'visible') });
      window.setHidden = (value) => {
        hidden = value;
        document.dispatchEvent(new Event('visibilitychange'));
      };
    });
    let screen = await startGame(player, true);
    // A cue under way is cut where the page hides, and the game goes on to its next wait.
    const waits = await player.probe('keyWaits');
    const mark = await player.toneMark();
    await page.keyboard.press('Enter');
    await page.waitForFunction((m) => window.vorlane.toneCount > m + 1, mark);
    await page.evaluate(() => window.setHidden(true));
    screen = await player.untilWaiting(waits);
    check(screen.has('44 cards left'), 'the deal did not finish while the page was hidden');
    const cue = await player.tonesSince(mark);
    const afterHiding = cue.slice(cue.findIndex((tone) => !tone.audible && tone.start === null));
    check(afterHiding.length > 0 && afterHiding.every((tone) => tone.start === null), 'tones were scheduled while hidden');
    check(await page.evaluate(() => vorlanePage.speaker.state()) === 'suspended', 'the audio runs while hidden');
    // At the wait, hidden: nothing fires.
    const fired = await page.evaluate(() => window.timersFired);
    await page.waitForTimeout(1500);
    check(await page.evaluate(() => window.timersFired) === fired, 'timers fired while the page was hidden at a wait');
    // A key typed just before hiding is kept.
    const before = await player.probe('keyWaits');
    await page.evaluate(() => {
      window.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowRight', bubbles: true }));
      window.setHidden(true);
    });
    screen = await player.untilWaiting(before);
    check(pointerAt(screen) === 2, 'a key typed before the page hid was lost');
    await page.evaluate(() => window.setHidden(false));
    await framesEqual(player, 'shown again');
    // Shown again the cursor-free board keeps no timer either, and the next cue sounds.
    const next = await player.toneMark();
    screen = await player.press('Enter');
    const sounded = await player.tonesSince(next);
    check(sounded.length > 0 && sounded.every((tone) => tone.start !== null), 'no sound after the page showed again');
    // The deal after it sounds its four card cues whole and in their order.
    const pitches = sounded.map((tone) => tone.hz).join(' ');
    check(pitches === '44 48 44 48 44 48 44 48', `the deal after the page showed again sounded ${pitches}`);
  });
}

// The first tone after a silence is placed a safety lead ahead of the audio clock (at least a
// render block) and the rest of the cue back to back, after silences of 0.2, 1.5 and 3 s (by
// then the audio has been suspended and resumes) and after the page hid and showed again.
// Where the clock stood a task later is a figure: how far ahead it is depends on the machine.
async function caseTones(chromium, site, options) {
  await withPage(chromium, site, options, async (player) => {
    const { page } = player;
    await page.addInitScript(() => {
      let hidden = false;
      Object.defineProperty(document, 'hidden', { get: () => hidden });
      window.setHidden = (value) => {
        hidden = value;
        document.dispatchEvent(new Event('visibilitychange'));
      };
    });
    await startGame(player, true);
    const sampleRate = await player.probe('sampleRate');
    const block = 128 / sampleRate;
    for (const [label, silence, hide] of [['0.2 s of silence', 200], ['1.5 s of silence', 1500], ['3 s of silence', 3000],
      ['the page hid and showed', 300, true]]) {
      if (hide) {
        await page.evaluate(() => window.setHidden(true));
        await page.evaluate(() => window.setHidden(false));
      }
      await page.waitForTimeout(silence);
      const suspended = await page.evaluate(() => vorlanePage.speaker.state());
      const mark = await player.toneMark();
      const screen = await player.press('Enter');
      check(/cards left/.test(screen.text), `${label}: no deal`);
      const cue = await player.tonesSince(mark);
      check(cue.length >= 2 && cue.every((tone) => tone.start !== null), `${label}: the deal sounded no cue`);
      const [first, ...rest] = cue;
      check(first.first && first.start - first.clock >= block - 1e-9, `${label}: the first tone is placed ` +
        `${((first.start - first.clock) * 1000).toFixed(2)} ms ahead of the audio clock, less than a block`);
      // Each following tone back to back; only where the browser woke the program after the
      // tone before had ended (a busy machine) does one start afresh, a lead ahead again.
      let late = 0;
      rest.forEach((tone, i) => {
        const backToBack = !tone.first && Math.abs(tone.start - (cue[i].start + cue[i].seconds)) < 1e-9;
        const afresh = tone.first && tone.start - tone.clock >= block - 1e-9 && tone.start >= cue[i].start + cue[i].seconds;
        check(backToBack || afresh, `${label}: tone ${i + 2} of the cue is neither back to back nor a lead ahead ` +
          `(${JSON.stringify(tone)})`);
        if (afresh) late++;
      });
      console.log(`  after ${label} (audio ${suspended}): the first tone ${((first.start - first.clock) * 1000)
        .toFixed(2)} ms ahead of the clock, ${((first.start - first.clockAfter) * 1000).toFixed(2)} ms ahead of it ` +
        `when the next task ran; ${rest.length - late} of ${rest.length} following tones back to back`);
    }
  });
}

// Two million keys typed at the board: the page stays within its memory, and plays on.
async function caseFlood(chromium, site, options) {
  await withPage(chromium, site, options, async (player) => {
    let screen = await startGame(player, false);
    const heapBefore = await player.page.evaluate(() => window.Module.HEAP32.buffer.byteLength);
    const waits = await player.probe('keyWaits');
    for (let sent = 0; sent < 2000000; sent += 200000) {
      await player.page.evaluate((count) => {
        for (let i = 0; i < count; i++) window.dispatchEvent(new KeyboardEvent('keydown', { key: 'x', bubbles: true }));
      }, 200000);
    }
    screen = await player.untilWaiting(waits, 60000);
    const state = await player.page.evaluate(() => ({ state: window.vorlane.state, heap: window.Module.HEAP32.buffer.byteLength,
      js: performance.memory ? performance.memory.usedJSHeapSize : 0 }));
    check(state.state === 'running', `after two million keys the page is ${state.state}`);
    check(state.heap === heapBefore, `the program's memory grew from ${heapBefore} to ${state.heap} bytes`);
    console.log(`  after two million keys: program memory ${state.heap} bytes, page script heap ${(state.js / 1e6).toFixed(1)} MB`);
    check(state.js < 64e6, `the page's script holds ${(state.js / 1e6).toFixed(1)} MB after the keys`);
    screen = await player.press('Enter');
    check(screen.has('44 cards left'), `the game does not go on after the flood:\n${screen.text}`);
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
    const files = fs.readdirSync(options.siteDir);
    const sizes = Object.fromEntries(files.map((name) => [name, fs.statSync(path.join(options.siteDir, name)).size]));
    const total = Object.values(sizes).reduce((sum, size) => sum + size, 0);
    console.log(`  page load to first frame: ${firstFrame.toFixed(0)} ms`);
    console.log(`  renderer CPU while waiting at the sound question: ${waiting.toFixed(2)} % of a core ` +
      `with its blinking cursor, ${atBoard.toFixed(2)} % at the board (an empty page: ${floor.toFixed(2)} %)`);
    console.log(`  the site: ${files.length} files, ${total} bytes (vorlane.wasm ${sizes['vorlane.wasm']}, ` +
      `vorlane.js ${sizes['vorlane.js']}, the page's own files ${total - sizes['vorlane.wasm'] - sizes['vorlane.js']})`);
    // Generous: only a spinning wait comes near it.
    check(waiting < 20 && atBoard < 20, `${waiting.toFixed(1)} % and ${atBoard.toFixed(1)} % of a core while waiting`);
  });
}

const CASES = { game: caseGame, scale: caseScale, phones: (...args) => caseScale(...args, 'phones'), taps: caseTaps,
  controls: caseControls, offline: caseOffline, builds: caseBuilds, hosts: caseHosts, errors: caseErrors, hidden: caseHidden, tones: caseTones, flood: caseFlood, figures: caseFigures,
  ...wordsCases({ withPage, startGame, check, columns, pointerAt,
    timeOfDay: (h, m, s) => new Date(2024, 1, 2, h, m, s).getTime() }) };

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
  if (!fs.existsSync(path.join(siteDir, 'service_worker.js'))) {
    console.error(`FAILED: ${siteDir} is no built site (cmake --preset web && cmake --build --preset web)`);
    return 1;
  }
  const { chromium } = await import('playwright-core');
  // The site as anyone would host it: the folder copied as it is, which must hold the files
  // its build list names, the list and the service worker, a gzip copy of each, and nothing else.
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlane-site-'));
  for (const file of fs.readdirSync(siteDir)) fs.copyFileSync(path.join(siteDir, file), path.join(site, file));
  const kept = buildList(site).files.map((file) => file.name).concat('build_list.json', 'service_worker.js')
    .flatMap((name) => [name, `${name}.gz`]).sort();
  const present = fs.readdirSync(site).sort();
  if (JSON.stringify(kept) !== JSON.stringify(present)) {
    console.error(`FAILED: the site folder holds ${present.join(' ')}, its service worker keeps ${kept.join(' ')}`);
    return 1;
  }
  const { server, url } = await serve(site);
  try {
    await CASES[name](chromium, url, { executablePath, reference, siteDir: site, sourceSite: siteDir,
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
