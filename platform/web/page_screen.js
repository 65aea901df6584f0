// The screen: the frames the program renders, shown on the canvas at the size the program's
// own scale rule gives for the space the page has (a whole multiple, or the sharp scale),
// at device pixels and letterboxed in the border colour; the blinking cursor, an element of
// its own over the picture, so a blink redraws only its cell; the layout of an upright phone
// with its hint.
/* global Module */
'use strict';

vorlanePage.screen = (() => {
  const probe = window.vorlane;
  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const hint = document.getElementById('turn-hint');
  const context2d = canvas.getContext('2d', { alpha: false });
  // The frame at the next whole multiple, from which the sharp scale is reduced smoothly.
  const enlarged = document.createElement('canvas');
  const enlarged2d = enlarged.getContext('2d', { alpha: false });
  const source = document.createElement('canvas');
  const source2d = source.getContext('2d', { alpha: false });
  // The cursor's underline over the picture: shown and hidden, never drawn into the frame.
  const mark = document.createElement('div');
  mark.id = 'cursor';
  canvas.after(mark);

  let image = null;      // the frame as the program rendered it
  let cursor = null;     // where the underline cursor shows, in frame pixels
  let cursorOn = false;
  let blinkTimer = 0;
  let blinkMs = 0;       // each phase of the cursor's blink, as the program sets it
  // A player who asks for less motion sees the cursor steadily.
  const lessMotion = window.matchMedia('(prefers-reduced-motion: reduce)');
  const blinking = () => blinkMs > 0 && !lessMotion.matches;
  let placement = null;  // how the frame lies on the canvas: whole multiple (canvas = frame) or sharp
  let hintDismissed = false;

  const css = (rgb) => '#' + (rgb & 0xffffff).toString(16).padStart(6, '0');

  function setTiming(cursorBlinkMs) {
    blinkMs = cursorBlinkMs;
  }

  // ---- Drawing -----------------------------------------------------------------------------
  // The frame onto the canvas.
  function draw() {
    if (!image) return;
    source2d.putImageData(image, 0, 0);
    if (!placement || placement.whole > 0) {
      context2d.drawImage(source, 0, 0);
      return;
    }
    // The sharp scale: each pixel enlarged to the next whole multiple, then reduced smoothly.
    enlarged2d.imageSmoothingEnabled = false;
    enlarged2d.drawImage(source, 0, 0, enlarged.width, enlarged.height);
    context2d.imageSmoothingEnabled = true;
    context2d.imageSmoothingQuality = 'medium';
    context2d.drawImage(enlarged, 0, 0, canvas.width, canvas.height);
  }

  // The cursor in the phase it is in: its underline where the frame has it, on whole device
  // pixels of the picture as placed.
  function showCursor() {
    const on = cursor !== null && cursorOn && placement !== null;
    probe.cursor = on ? { ...cursor } : null;
    mark.style.opacity = on ? '1' : '0';
  }

  function placeCursor() {
    if (!cursor || !placement || !image) return;
    const ratio = placement.ratio;
    const across = (x) => Math.round((x * placement.width) / image.width);
    const down = (y) => Math.round((y * placement.height) / image.height);
    mark.style.background = css(cursor.colour);
    mark.style.left = (placement.x + across(cursor.x)) / ratio + 'px';
    mark.style.top = (placement.y + down(cursor.y)) / ratio + 'px';
    mark.style.width = (across(cursor.x + cursor.width) - across(cursor.x)) / ratio + 'px';
    mark.style.height = (down(cursor.y + cursor.height) - down(cursor.y)) / ratio + 'px';
  }

  function stopBlink() {
    clearTimeout(blinkTimer);
    blinkTimer = 0;
  }

  function blink() {
    blinkTimer = 0;
    if (!cursor || document.hidden || !blinking()) return;
    cursorOn = !cursorOn;
    showCursor();
    blinkTimer = setTimeout(blink, blinkMs);
  }

  // The cursor shows steadily for a moment after each change, as it does after typing.
  function restartBlink() {
    stopBlink();
    cursorOn = cursor !== null;
    placeCursor();
    showCursor();
    if (cursor && !document.hidden && blinking()) blinkTimer = setTimeout(blink, blinkMs);
  }

  function present(pixels, width, height, border, cursorMark) {
    if (!image || image.width !== width || image.height !== height) {
      image = new ImageData(width, height);
      source.width = width;
      source.height = height;
      placement = null;
    }
    // 0x00RRGGBB to the canvas's RGBA bytes.
    const out = new Uint32Array(image.data.buffer);
    for (let i = 0; i < pixels.length; i++) {
      const p = pixels[i];
      out[i] = 0xff000000 | ((p & 0xff) << 16) | (p & 0xff00) | ((p >>> 16) & 0xff);
    }
    stage.style.background = css(border);
    cursor = cursorMark;
    if (!placement) fit();
    restartBlink();
    draw();
    probe.presents++;
    if (probe.firstFrameMs === null) {
      probe.firstFrameMs = performance.now();
      probe.state = 'running';
      vorlanePage.controls.started();
    }
  }

  // ---- Fitting -----------------------------------------------------------------------------
  // The program's scale rule for an area of device pixels at a pixel ratio: where the frame
  // lies and the whole multiple it is drawn at (0: the sharp scale).
  function placeFrame(areaWidth, areaHeight, ratio, fullScreen) {
    const at = Module._webPlaceFrame(areaWidth, areaHeight, image.width, image.height, ratio, fullScreen ? 1 : 0) >> 2;
    const HEAP32 = Module.HEAP32;
    return { x: HEAP32[at], y: HEAP32[at + 1], width: HEAP32[at + 2], height: HEAP32[at + 3], whole: HEAP32[at + 4] };
  }

  const upright = () => window.innerHeight > window.innerWidth;

  // Lays the canvas out for the space the page has now: called on every resize, rotation,
  // change of pixel ratio and change of full screen.
  function fit() {
    if (!image || typeof Module === 'undefined' || !Module._webPlaceFrame) return;
    const ratio = window.devicePixelRatio || 1;
    watchRatio(ratio);
    const isUpright = upright();
    // The hint shows until the phone is turned, or until it is tapped away.
    if (!isUpright && !hint.hidden) hintDismissed = true;
    document.body.classList.toggle('upright', isUpright);
    hint.hidden = !isUpright || hintDismissed || !document.body.classList.contains('touch');
    // A phone is held, a tablet is only a device.
    const phone = Math.min(window.screen.width, window.screen.height) < 600;
    hint.textContent = `Turn your ${phone ? 'phone' : 'device'} sideways for a bigger picture`;
    // Upright, the picture takes the whole width at the top and the page below it is the
    // keys'; otherwise the stage is what the page leaves beside the keys and controls.
    stage.style.height = '';
    const box = stage.getBoundingClientRect();
    const areaWidth = Math.max(1, Math.floor(box.width * ratio));
    const areaHeight = Math.max(1, Math.floor((isUpright ? window.innerHeight : box.height) * ratio));
    const fullScreen = document.fullscreenElement != null;
    const place = placeFrame(areaWidth, areaHeight, ratio, fullScreen);
    if (isUpright) {
      place.y = 0;
      stage.style.height = place.height / ratio + 'px';
    }
    const changed = !placement || placement.whole !== place.whole ||
      (place.whole === 0 && (canvas.width !== place.width || canvas.height !== place.height));
    placement = { ...place, ratio };
    placeCursor();
    showCursor();
    if (place.whole > 0) {
      if (canvas.width !== image.width || canvas.height !== image.height) {
        canvas.width = image.width;
        canvas.height = image.height;
      }
    } else {
      const multiple = Math.max(1, Math.ceil(place.width / image.width));
      enlarged.width = image.width * multiple;
      enlarged.height = image.height * multiple;
      canvas.width = place.width;
      canvas.height = place.height;
    }
    // Placed on whole device pixels, so each frame pixel covers whole device pixels.
    canvas.style.left = place.x / ratio + 'px';
    canvas.style.top = place.y / ratio + 'px';
    canvas.style.width = place.width / ratio + 'px';
    canvas.style.height = place.height / ratio + 'px';
    canvas.classList.toggle('sharp', place.whole === 0);
    probe.scale = place.whole > 0 ? place.whole : place.width / image.width;
    probe.placement = { ...place, ratio, areaWidth, areaHeight, fullScreen };
    if (changed) draw();
  }

  // A change of the pixel ratio (the page moved to another monitor, or zoomed) re-fits too:
  // a query for the ratio the picture was last fitted at tells when it no longer holds.
  let watched = null;
  function watchRatio(ratio) {
    if (watched && watched.ratio === ratio) return;
    if (watched) watched.query.removeEventListener('change', fit);
    watched = { ratio, query: window.matchMedia(`(resolution: ${ratio}dppx)`) };
    watched.query.addEventListener('change', fit);
  }

  function dismissHint() {
    hintDismissed = true;
    hint.hidden = true;
    fit();
  }

  // Where a point of the page lies on the frame, in frame pixels; null off the picture.
  function framePoint(clientX, clientY) {
    if (!image) return null;
    const box = canvas.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) return null;
    const x = ((clientX - box.left) / box.width) * image.width;
    const y = ((clientY - box.top) / box.height) * image.height;
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return null;
    return { x, y };
  }

  // A hidden page keeps no timer; shown again, it draws the screen as it is now.
  function visibilityChanged() {
    if (document.hidden) {
      stopBlink();
    } else {
      restartBlink();
      fit();
      draw();
    }
  }

  function ended() {
    stopBlink();
    cursor = null;
    showCursor();
  }

  new ResizeObserver(fit).observe(document.body);
  window.addEventListener('resize', fit);
  window.addEventListener('orientationchange', fit);
  document.addEventListener('fullscreenchange', fit);
  document.addEventListener('visibilitychange', visibilityChanged);
  lessMotion.addEventListener('change', () => {
    restartBlink();
    draw();
  });
  hint.addEventListener('click', dismissHint);

  return { present, setTiming, fit, framePoint, ended };
})();

vorlanePage.present = vorlanePage.screen.present;
