// The page's side of the game, built into vorlane.js ahead of the program: the canvas, the
// keys (the keyboard and the on-screen row), the speaker on WebAudio and the end of the
// program. index.html holds the elements; the C++ side calls vorlanePage at its waits.
/* global Module, HEAPU32, _malloc, _free, stringToUTF8, lengthBytesUTF8 */
var vorlanePage = (() => {
  'use strict';
  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const notice = document.getElementById('notice');
  const touchKeys = document.getElementById('touch-keys');
  const context2d = canvas.getContext('2d', { alpha: false });

  // What the end-to-end tests read: the tones as scheduled, when the first frame showed,
  // the video memory.
  const probe = { tones: [], firstFrameMs: null, presents: 0, state: 'loading', waitingForKey: false, keyWaits: 0 };
  window.vorlane = probe;

  // ---- The screen ----------------------------------------------------------------------
  let image = null;
  let cursor = null;
  let cursorOn = false;
  let blinkTimer = 0;
  const kBlinkMs = 229;  // each phase of the VGA text cursor's blink

  const css = (rgb) => '#' + (rgb & 0xffffff).toString(16).padStart(6, '0');

  function drawCursor(on) {
    cursorOn = on;
    if (!cursor || !image) return;
    if (on) {
      context2d.fillStyle = css(cursor.colour);
      context2d.fillRect(cursor.x, cursor.y, cursor.width, cursor.height);
    } else {
      context2d.putImageData(image, 0, 0, cursor.x, cursor.y, cursor.width, cursor.height);
    }
  }

  function blink() {
    blinkTimer = 0;
    if (!cursor) return;
    drawCursor(!cursorOn);
    blinkTimer = setTimeout(blink, kBlinkMs);
  }

  // Whole multiples of the frame in device pixels, letterboxed; smaller than the frame only
  // when the page is.
  function fit() {
    if (!image) return;
    const ratio = window.devicePixelRatio || 1;
    const width = stage.clientWidth;
    const height = stage.clientHeight;
    const fitScale = Math.min((width * ratio) / image.width, (height * ratio) / image.height);
    const whole = Math.floor(fitScale);
    const scale = whole >= 1 ? whole : fitScale;
    canvas.style.width = (image.width * scale) / ratio + 'px';
    canvas.style.height = (image.height * scale) / ratio + 'px';
    canvas.classList.toggle('shrunk', whole < 1);
    probe.scale = scale;
  }

  function present(pixels, width, height, border, cursorMark) {
    if (!image || image.width !== width || image.height !== height) {
      image = new ImageData(width, height);
      canvas.width = width;
      canvas.height = height;
    }
    // 0x00RRGGBB to the canvas's RGBA bytes.
    const out = new Uint32Array(image.data.buffer);
    for (let i = 0; i < pixels.length; i++) {
      const p = pixels[i];
      out[i] = 0xff000000 | ((p & 0xff) << 16) | (p & 0xff00) | ((p >>> 16) & 0xff);
    }
    context2d.putImageData(image, 0, 0);
    document.documentElement.style.background = css(border);
    cursor = cursorMark;
    clearTimeout(blinkTimer);
    blinkTimer = 0;
    // The cursor shows steadily for a moment after each change, as it does after typing.
    if (cursor) {
      drawCursor(true);
      blinkTimer = setTimeout(blink, kBlinkMs);
    }
    probe.presents++;
    if (probe.firstFrameMs === null) {
      probe.firstFrameMs = performance.now();
      probe.state = 'running';
      showFocus();
      fit();
    }
  }

  // ---- Waiting -------------------------------------------------------------------------
  let wake = null;

  // Resolves when a key arrives, or after ms (never when ms is negative).
  function waitForInput(ms) {
    // A wait with no end is the program waiting for a key: a test types then.
    probe.waitingForKey = ms < 0;
    if (ms < 0) probe.keyWaits++;
    return new Promise((resolve) => {
      const timer = ms >= 0 ? setTimeout(done, ms) : 0;
      function done() {
        clearTimeout(timer);
        wake = null;
        probe.waitingForKey = false;
        resolve();
      }
      wake = done;
    });
  }

  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  // ---- The speaker ---------------------------------------------------------------------
  // The voice of the desktop's speaker (set by the program): a square wave at a moderate
  // level, ramps where it starts and stops, one high-pass and two low-passes of one pole.
  let voiceShape = null;
  // A tone returns this long before it ends, so the next one is queued in time.
  const kLeadSeconds = 0.025;
  // An audio clock that stops moving must not hang the game.
  const kStallAllowanceMs = 2000;
  // Suspended after this long without tones, so a waiting game keeps no audio running.
  const kIdleSuspendMs = 1000;
  const kWakeAllowanceMs = 250;

  let audio = null;
  let voice = null;
  let queuedEnd = 0;  // audio time at which the last queued tone ends
  let fadeAt = -1;    // audio time of the fade-out after the last sounding tone
  let suspendTimer = 0;

  function setVoice(level, rampSeconds, highPassHz, lowPassHz) {
    voiceShape = { level, rampSeconds, highPassHz, lowPassHz };
  }

  function onePoleHighPass(hz) {
    const dt = 1 / audio.sampleRate;
    const rc = 1 / (2 * Math.PI * hz);
    const a = rc / (rc + dt);
    return new IIRFilterNode(audio, { feedforward: [a, -a], feedback: [1, -a] });
  }

  function onePoleLowPass(hz) {
    const dt = 1 / audio.sampleRate;
    const rc = 1 / (2 * Math.PI * hz);
    const b = dt / (rc + dt);
    return new IIRFilterNode(audio, { feedforward: [b], feedback: [1, b - 1] });
  }

  // Browsers let a page sound only once the player has touched it: the first key or touch.
  function startAudio() {
    if (audio) return;
    const AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType) return;
    try {
      audio = new AudioContextType();
    } catch (e) {
      audio = null;
      return;
    }
    scheduleSuspend(0);
  }

  function buildVoice() {
    const oscillator = new OscillatorNode(audio, { type: 'square', frequency: 440 });
    const gain = new GainNode(audio, { gain: 0 });
    const level = new GainNode(audio, { gain: voiceShape.level });
    oscillator.connect(gain).connect(level).connect(onePoleHighPass(voiceShape.highPassHz))
      .connect(onePoleLowPass(voiceShape.lowPassHz)).connect(onePoleLowPass(voiceShape.lowPassHz))
      .connect(audio.destination);
    oscillator.start();
    voice = { oscillator, gain };
    probe.sampleRate = audio.sampleRate;
  }

  // The audio clock stands still while suspended and leaps once the output runs again;
  // tones are placed on it only after that.
  async function wakeAudio() {
    const stood = audio.currentTime;
    await audio.resume();
    const giveUpAt = performance.now() + kWakeAllowanceMs;
    while (audio.currentTime === stood && performance.now() < giveUpAt) await sleep(2);
  }

  function scheduleSuspend(endsInMs) {
    clearTimeout(suspendTimer);
    suspendTimer = setTimeout(() => {
      if (audio.state === 'running') audio.suspend();
    }, endsInMs + kIdleSuspendMs);
  }

  // Plays hz (0: a rest) for seconds and resolves once it has nearly sounded. Tones that
  // follow each other are queued back to back on the audio clock; between two sounding
  // tones the wave runs on at the new pitch, and it fades only into a rest or a pause.
  async function playTone(hz, seconds) {
    if (!audio || audio.state === 'closed') {
      probe.tones.push({ hz, seconds, start: null, audible: false });
      await sleep(seconds * 1000);
      return;
    }
    if (!voice) buildVoice();
    const audible = hz > 0 && hz < audio.sampleRate / 2;
    if (audio.state === 'suspended') await wakeAudio();
    const now = audio.currentTime;
    const start = Math.max(now, queuedEnd);
    const end = start + seconds;
    const gain = voice.gain.gain;
    const following = start === queuedEnd && fadeAt === start;
    if (following) gain.cancelScheduledValues(start);
    if (audible) {
      voice.oscillator.frequency.setValueAtTime(hz, start);
      if (!following) {
        gain.setValueAtTime(0, start);
        gain.linearRampToValueAtTime(1, start + voiceShape.rampSeconds);
      }
      gain.setValueAtTime(1, end);
      gain.linearRampToValueAtTime(0, end + voiceShape.rampSeconds);
      fadeAt = end;
    } else {
      if (following) {
        gain.setValueAtTime(1, start);
        gain.linearRampToValueAtTime(0, start + voiceShape.rampSeconds);
      }
      fadeAt = -1;
    }
    queuedEnd = end;
    probe.tones.push({ hz, seconds, start, audible });
    scheduleSuspend((end - now) * 1000);
    const giveUpAt = performance.now() + (end - now) * 1000 + kStallAllowanceMs;
    for (;;) {
      const remaining = end - kLeadSeconds - audio.currentTime;
      if (remaining <= 0 || performance.now() >= giveUpAt) break;
      await sleep(Math.max(1, remaining * 1000));
    }
  }

  // ---- Keys ----------------------------------------------------------------------------

  function callWithName(name, shift) {
    const length = lengthBytesUTF8(name) + 1;
    const text = _malloc(length);
    stringToUTF8(name, text, length);
    const taken = Module._webNamedKey(text, shift ? 1 : 0);
    _free(text);
    return taken !== 0;
  }

  // Hands a key to the game; false when the game has no such key.
  function deliver(name, shift) {
    // Before the program has shown anything it has no console to take keys.
    if (probe.firstFrameMs === null) return false;
    const characters = Array.from(name);
    const taken = characters.length === 1 ? Module._webCharacterKey(name.codePointAt(0)) !== 0
                                          : callWithName(name, shift);
    if (taken && wake) wake();
    return taken;
  }

  function onKeyDown(event) {
    startAudio();
    setInputKind('keyboard');
    // Shortcuts with Ctrl, Alt or Meta stay the browser's (reload, close, zoom, ...).
    if (event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return;
    if (probe.state === 'ended') {
      if (event.key !== 'Shift') playAgain();
      event.preventDefault();
      return;
    }
    if (deliver(event.key, event.shiftKey)) event.preventDefault();
  }

  function onTouchKey(event) {
    const button = event.target.closest('button[data-key]');
    if (!button) return;
    event.preventDefault();
    startAudio();
    setInputKind('touch');
    if (probe.state === 'ended') {
      playAgain();
      return;
    }
    deliver(button.dataset.key, false);
  }

  // The on-screen keys show on touch screens, and go when a keyboard is used.
  function setInputKind(kind) {
    if (document.body.classList.contains(kind)) return;
    document.body.classList.toggle('touch', kind === 'touch');
    document.body.classList.toggle('keyboard', kind === 'keyboard');
  }

  // ---- The page around it --------------------------------------------------------------
  function showNotice(text, detail) {
    notice.hidden = !text;
    notice.querySelector('.title').textContent = text || '';
    notice.querySelector('.detail').textContent = detail || '';
  }

  function showFocus() {
    const focused = document.hasFocus();
    document.body.classList.toggle('focused', focused);
    if (probe.state === 'running') showNotice(focused ? null : 'Click here to play', 'The keys go to the game while the page has the focus.');
  }

  function playAgain() {
    probe.state = 'restarting';
    window.location.reload();
  }

  function programEnded() {
    probe.state = 'ended';
    clearTimeout(blinkTimer);
    cursor = null;
    showNotice('GAME OVER', 'Press a key or tap here to play again');
  }

  function stopped(reason) {
    probe.state = 'ended';
    showNotice('The game stopped', String(reason) + '. Press a key or tap here to start it again.');
  }

  window.addEventListener('keydown', onKeyDown);
  touchKeys.addEventListener('pointerdown', onTouchKey);
  touchKeys.addEventListener('contextmenu', (event) => event.preventDefault());
  notice.addEventListener('pointerdown', (event) => {
    startAudio();
    if (probe.state === 'ended') playAgain();
    canvas.focus();
    event.preventDefault();
  });
  stage.addEventListener('pointerdown', () => { startAudio(); canvas.focus(); });
  window.addEventListener('touchstart', () => setInputKind('touch'), { passive: true });
  window.addEventListener('focus', showFocus);
  window.addEventListener('blur', showFocus);
  // A page brought back from the history cache would show a program that was left behind.
  window.addEventListener('pageshow', (event) => { if (event.persisted) window.location.reload(); });
  new ResizeObserver(fit).observe(stage);
  if (window.matchMedia('(hover: none) and (pointer: coarse)').matches) setInputKind('touch');
  canvas.focus();
  showFocus();

  Module.onAbort = stopped;

  return { present, waitForInput, sleep, setVoice, playTone, programEnded,
           snapshot: () => (probe.firstFrameMs === null ? '' : UTF8ToString(Module._webSnapshot())) };
})();
window.vorlane.snapshot = vorlanePage.snapshot;
