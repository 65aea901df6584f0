// Keys and taps: the keyboard, the on-screen key row, taps on the board's columns, and the
// program's waits for them. Each key goes straight into the program's own key queue (which
// bounds it); the page keeps no queue of its own.
/* global Module */
'use strict';

vorlanePage.input = (() => {
  const probe = window.vorlane;
  const canvas = document.getElementById('screen');
  const game = document.getElementById('game');
  const touchKeys = document.getElementById('touch-keys');

  // ---- Waiting -------------------------------------------------------------------------------
  let wake = null;

  // Resolves when a key arrives, or after ms (never when ms is negative: the program waits
  // for a key, and the page runs no timer meanwhile).
  function waitForInput(ms) {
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
      if (ms < 0 && tapTarget !== 0) queueMicrotask(stepTowardsTap);
    });
  }

  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  // ---- Keys ----------------------------------------------------------------------------------
  function callWithName(name, shift) {
    const length = Module.lengthBytesUTF8(name) + 1;
    const text = Module._malloc(length);
    Module.stringToUTF8(name, text, length);
    const taken = Module._webNamedKey(text, shift ? 1 : 0);
    Module._free(text);
    return taken !== 0;
  }

  // Hands a key to the game; false when the game has no such key.
  function deliver(name, shift) {
    // Before the program has shown anything it has no console to take keys.
    if (probe.firstFrameMs === null || probe.state !== 'running') return false;
    const characters = Array.from(name);
    const taken = characters.length === 1 ? Module._webCharacterKey(name.codePointAt(0)) !== 0
                                          : callWithName(name, shift);
    if (taken && wake) wake();
    return taken;
  }

  function onKeyDown(event) {
    vorlanePage.speaker.start();
    setInputKind('keyboard');
    // Shortcuts with Ctrl, Alt or Meta stay the browser's (reload, close, zoom, ...); so do
    // the keys typed on the page's own controls.
    if (event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return;
    if (vorlanePage.words.takesKey(event)) {
      event.preventDefault();
      return;
    }
    if (event.target instanceof Element && event.target.closest('#controls, #turn-hint')) return;
    // Tab moves between the game and the page's controls, so the keyboard reaches them.
    if (event.key === 'Tab') return;
    if (probe.state === 'ended') {
      if (event.key !== 'Shift') vorlanePage.controls.playAgain();
      event.preventDefault();
      return;
    }
    if (deliver(event.key, event.shiftKey)) event.preventDefault();
  }

  function onTouchKey(event) {
    const button = event.target.closest('button[data-key]');
    if (!button) return;
    event.preventDefault();
    vorlanePage.speaker.start();
    setInputKind('touch');
    if (probe.state === 'ended') {
      vorlanePage.controls.playAgain();
      return;
    }
    deliver(button.dataset.key, false);
  }

  // The on-screen keys show on touch screens, and go when a keyboard is used.
  function setInputKind(kind) {
    if (document.body.classList.contains(kind)) return;
    document.body.classList.toggle('touch', kind === 'touch');
    document.body.classList.toggle('keyboard', kind === 'keyboard');
    vorlanePage.screen.fit();
  }

  // ---- Taps on the columns -------------------------------------------------------------------
  // The board's columns as the program lays them out: [left, right) in frame pixels.
  let columns = [];
  // The column a tap asked for; the pointer is stepped there one key at a time, each at one
  // of the program's waits for a key, since the turn forgets keys typed ahead of its wait.
  let tapTarget = 0;

  function setColumns(list) {
    columns = list;
  }

  function columnAt(x) {
    const index = columns.findIndex(([left, right]) => x >= left && x < right);
    return index + 1;
  }

  function stepTowardsTap() {
    if (tapTarget === 0 || !probe.waitingForKey || probe.state !== 'running') return;
    const at = Module._webPointerColumn();
    if (at === 0 || at === tapTarget) {
      tapTarget = 0;
      return;
    }
    deliver(at < tapTarget ? 'ArrowRight' : 'ArrowLeft', false);
  }

  function onScreenPointer(event) {
    vorlanePage.speaker.start();
    game.focus();
    if (event.pointerType === 'mouse') return;
    setInputKind('touch');
    const point = vorlanePage.screen.framePoint(event.clientX, event.clientY);
    const column = point ? columnAt(point.x) : 0;
    // A tap beside the columns, or where the board shows no pointer, changes nothing.
    if (column === 0 || probe.state !== 'running' || Module._webPointerColumn() === 0) return;
    event.preventDefault();
    tapTarget = column;
    probe.taps = (probe.taps || 0) + 1;
    stepTowardsTap();
  }

  window.addEventListener('keydown', onKeyDown);
  touchKeys.addEventListener('pointerdown', onTouchKey);
  touchKeys.addEventListener('contextmenu', (event) => event.preventDefault());
  canvas.addEventListener('pointerdown', onScreenPointer);
  window.addEventListener('touchstart', () => setInputKind('touch'), { passive: true });
  if (window.matchMedia('(hover: none) and (pointer: coarse)').matches) setInputKind('touch');

  // Something other than a key (the page's request for the board in words) wants the
  // program to look again at once.
  const wakeProgram = () => {
    if (wake) wake();
  };

  return { waitForInput, sleep, setColumns, wake: wakeProgram };
})();

vorlanePage.waitForInput = vorlanePage.input.waitForInput;
vorlanePage.sleep = vorlanePage.input.sleep;
vorlanePage.setColumns = vorlanePage.input.setColumns;
