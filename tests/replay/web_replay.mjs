#!/usr/bin/env node
// A recorded game replayed on the web page in headless chromium. The page is served from the
// built site on 127.0.0.1 (a port the system picks); its time of day stands still at the
// recording's (Date is replaced before the page loads and set to each shuffle's time before
// the key that leads to it). At each wait the page's probe (window.vorlane) gives the screen
// in its text form and the tones scheduled since the last wait; then the recorded key is
// pressed. At the end `vorlane_replay compare` holds them to the recording and names the
// first wait that differs.
//
//   node web_replay.mjs SITE_DIR VORLANE_REPLAY_TOOL RECORDING
//
// Exits 0 when the replay matched, 1 when it did not, 77 without chromium or for a recording
// the page cannot play (it has no monochrome option).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { findChromium, serve } from '../e2e/web_serve.mjs';

const kSkip = 77;
const kTicksPerSecond = 18.2;
const kSilenceHz = 32767;
// Playwright's names of the recording's keys; a character stands for itself.
const kKeys = { Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', Enter: 'Enter',
  Escape: 'Escape', Space: 'Space', Backspace: 'Backspace', Tab: 'Tab', PageDown: 'PageDown' };
const kDeadlineMs = 60000;

// What the runner needs of a recording: options, the clock read before each wait, the keys.
function readRecording(file) {
  const lines = fs.readFileSync(file, 'utf8').split('\n');
  if (lines[0] !== 'vorlane-replay') throw new Error(`${file}: not a recorded game`);
  const recording = { options: [], waits: [], ending: '' };
  for (const line of lines.slice(1)) {
    const words = line.split(' ').filter((w) => w);
    if (words.length === 0 || line.startsWith('#')) continue;
    if (words[0] === 'options') recording.options = words.slice(1);
    else if (words[0] === 'wait') recording.waits.push({ clock: [], key: null });
    else if (words[0] === 'end') recording.ending = words[1];
    else if (words[0] === 'clock' && !recording.ending) recording.waits.at(-1).clock.push(words[1]);
    else if (words[0] === 'key') recording.waits.at(-1).key = words[1];
  }
  return recording;
}

// A time of day as milliseconds of a fixed date, in the browser's own time zone.
function timeOfDay(text) {
  const [h, m, s] = text.split(':').map(Number);
  return new Date(2024, 1, 2, h, m, s).getTime();
}

function tonesText(tones) {
  return 'tones' + tones.map((t) => ` ${t.hz === 0 ? kSilenceHz : t.hz}/${+(t.seconds * kTicksPerSecond).toFixed(4)}`)
    .join('');
}

// The load benchmark's view of the page's speaker, in the form the desktop speaker writes
// (VORLANE_TONE_LOG): each tone's pitch, where it starts and ends on the audio clock and where
// the clock stood when the program asked for it, in ms; "unplaced" for a tone kept in silence.
function writeToneLog(file, tones) {
  const ms = (s) => (s * 1000).toFixed(3);
  const lines = ['clock 0', ...tones.map((t) => (t.start === null ? `tone ${t.hz} unplaced`
    : `tone ${t.hz} ${ms(t.start)} ${ms(t.start + t.seconds)} ${ms(t.clock)}`))];
  fs.appendFileSync(file, lines.join('\n') + '\n');
}

async function replay(chromium, executablePath, site, tool, file) {
  const recording = readRecording(file);
  const started = Date.now();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlane-replay-profile-'));
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vorlane-replay-'));
  const context = await chromium.launchPersistentContext(profile, { executablePath, headless: true,
    args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
      '--autoplay-policy=no-user-gesture-required'],
    viewport: { width: 1280, height: 800 } });
  const out = ['vorlane-replay'];
  const placed = [];  // every tone with its place on the audio clock
  let count = 0;
  try {
    const page = context.pages()[0] || await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    const first = recording.waits.flatMap((w) => w.clock)[0] || '12:00:00';
    await page.addInitScript((fixed) => {
      const RealDate = window.Date;
      window.vorlaneFixedTime = fixed;
      window.Date = class extends RealDate {
        constructor(...args) {
          super(...(args.length > 0 ? args : [window.vorlaneFixedTime]));
        }
        static now() {
          return window.vorlaneFixedTime;
        }
      };
    }, timeOfDay(first));
    await page.goto(site.url);
    let tonesSeen = 0;
    for (const [i, wait] of recording.waits.entries()) {
      try {
        await page.waitForFunction((n) => window.vorlane.waitingForKey && window.vorlane.keyWaits > n, i,
          { timeout: kDeadlineMs, polling: 20 });
      } catch {
        break;
      }
      const probe = await page.evaluate(() => ({ screen: window.vorlane.snapshot(), toneCount: window.vorlane.toneCount,
        tones: window.vorlane.tones.map((t) => ({ hz: t.hz, seconds: t.seconds, start: t.start, clock: t.clock })) }));
      const fresh = probe.toneCount - tonesSeen;
      tonesSeen = probe.toneCount;
      if (fresh > 0) placed.push(...probe.tones.slice(-fresh));
      out.push(`wait ${i + 1}`, tonesText(fresh > 0 ? probe.tones.slice(-fresh) : []), probe.screen.trimEnd());
      count = i + 1;
      if (!wait.key) break;
      out.push(`key ${wait.key}`);
      // The shuffle that this key leads to reads the recording's time.
      const next = recording.waits[i + 1];
      if (next && next.clock.length > 0) {
        await page.evaluate((t) => { window.vorlaneFixedTime = t; }, timeOfDay(next.clock[0]));
      }
      await page.keyboard.press(kKeys[wait.key] || wait.key);
    }
    if (count === recording.waits.length) {
      await page.waitForFunction(() => window.vorlane.state === 'ended', null, { timeout: kDeadlineMs, polling: 50 })
        .then(() => out.push(`end ${recording.ending}`, 'tones'), () => {});
    }
    if (errors.length > 0) throw new Error(`the page reported errors: ${errors.join('; ')}`);
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
    if (process.env.VORLANE_TONE_LOG) writeToneLog(process.env.VORLANE_TONE_LOG, placed);
  }
  const seen = path.join(scratch, 'seen.txt');
  fs.writeFileSync(seen, out.join('\n') + '\n');
  try {
    execFileSync(tool, ['compare', file, seen], { encoding: 'utf8' });
  } catch (error) {
    throw new Error((error.stdout || String(error)).trim().replace(`${file}: `, ''));
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  console.log(`${file}: ${count} waits matched on the page in ${((Date.now() - started) / 1000).toFixed(1)} s`);
}

async function main() {
  const [siteDir, tool, file] = process.argv.slice(2);
  if (!siteDir || !tool || !file) {
    console.error('usage: web_replay.mjs SITE_DIR VORLANE_REPLAY_TOOL RECORDING');
    return 2;
  }
  const executablePath = findChromium();
  if (!executablePath) {
    console.log('skipped: no chromium on this machine (scripts/test installs it)');
    return kSkip;
  }
  if (readRecording(file).options.includes('--mono')) {
    console.log('skipped: the page has no monochrome display');
    return kSkip;
  }
  const { chromium } = await import('playwright-core');
  const site = await serve(siteDir);
  try {
    await replay(chromium, executablePath, site, tool, file);
  } catch (error) {
    console.log(`${file}: page: ${error.message}`);
    return 1;
  } finally {
    site.server.close();
  }
  return 0;
}

process.exitCode = await main();
