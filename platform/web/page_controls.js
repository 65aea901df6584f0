// The page's controls and notices: full screen, sound on or off (remembered), the focus
// notice, the offer of a new version, the end of the program and a new one. The last of the
// page's scripts: it starts the loading once everything is in place.
'use strict';

vorlanePage.controls = (() => {
  const probe = window.vorlane;
  // What holds the focus while the game takes the keys: the screen and its words.
  const game = document.getElementById('game');
  const stage = document.getElementById('stage');
  const notice = document.getElementById('notice');
  const fullScreenButton = document.getElementById('full-screen');
  const soundButton = document.getElementById('sound');
  const updateButton = document.getElementById('update');
  const kSoundSetting = 'vorlane.sound';
  const { showNotice } = vorlanePage.loading;

  // ---- Sound on or off -----------------------------------------------------------------------
  function storedSoundOn() {
    try {
      return window.localStorage.getItem(kSoundSetting) !== 'off';
    } catch (e) {
      return true;  // storage refused (private mode): sound on, not remembered
    }
  }

  function setSound(on) {
    // A toggle keeps its name; whether it is pressed says whether the sound is on.
    soundButton.setAttribute('aria-pressed', on ? 'true' : 'false');
    soundButton.title = on ? 'Turn the sound off' : 'Turn the sound on';
    soundButton.classList.toggle('off', !on);
    vorlanePage.speaker.setSoundOn(on);
    try {
      window.localStorage.setItem(kSoundSetting, on ? 'on' : 'off');
    } catch (e) {
      // not remembered
    }
  }

  // ---- Full screen ---------------------------------------------------------------------------
  const fullScreenAvailable = () => document.fullscreenEnabled && document.documentElement.requestFullscreen;

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (fullScreenAvailable()) {
      document.documentElement.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
    }
  }

  function showFullScreen() {
    const on = document.fullscreenElement != null;
    fullScreenButton.setAttribute('aria-pressed', on ? 'true' : 'false');
    fullScreenButton.title = on ? 'Leave full screen (Esc)' : 'Full screen';
  }

  // ---- Focus, the end, a new program ---------------------------------------------------------
  function showFocus() {
    const focused = document.hasFocus();
    document.body.classList.toggle('focused', focused);
    if (probe.state === 'running') {
      showNotice(focused ? null : 'Click here to play', 'The keys go to the game while the page has the focus.');
    }
  }

  function started() {
    if (document.activeElement === document.body) game.focus();
    showFocus();
    vorlanePage.loading.keepOffline();
  }

  // A new build has been kept whole: the game under way goes on, and the player may take the
  // new one when it suits them (every later visit starts it anyway).
  function offerUpdate() {
    if (!updateButton.hidden) return;
    updateButton.hidden = false;
    probe.updateOffered = true;
    // Said too, politely: a control that appears is not announced by itself.
    vorlanePage.words.tell(`${updateButton.textContent}.`, 0);
  }

  function playAgain() {
    probe.state = 'restarting';
    window.location.reload();
  }

  function programEnded() {
    probe.state = 'ended';
    vorlanePage.screen.ended();
    showNotice('GAME OVER', 'Press a key or tap here to play again');
  }

  function stopped() {
    probe.state = 'ended';
    vorlanePage.screen.ended();
    showNotice('The game stopped', 'Something went wrong in the page: press a key or tap here to start it again.');
  }

  fullScreenButton.hidden = !fullScreenAvailable();
  // A control clicked or tapped hands the keys back to the game; one pressed from the
  // keyboard keeps the focus, so the next Tab goes on from it.
  const giveBackFocus = (event) => {
    if (event.detail > 0) game.focus();
  };
  fullScreenButton.addEventListener('click', (event) => {
    toggleFullScreen();
    giveBackFocus(event);
  });
  soundButton.addEventListener('click', (event) => {
    setSound(soundButton.getAttribute('aria-pressed') !== 'true');
    giveBackFocus(event);
  });
  updateButton.addEventListener('click', () => window.location.reload());
  document.addEventListener('fullscreenchange', showFullScreen);
  notice.addEventListener('pointerdown', (event) => {
    vorlanePage.speaker.start();
    if (probe.state === 'ended') playAgain();
    if (probe.state === 'running') game.focus();
    event.preventDefault();
  });
  stage.addEventListener('pointerdown', () => {
    vorlanePage.speaker.start();
    game.focus();
  });
  window.addEventListener('focus', showFocus);
  window.addEventListener('blur', showFocus);
  // A page brought back from the history cache would show a program that was left behind.
  window.addEventListener('pageshow', (event) => {
    if (event.persisted) window.location.reload();
  });

  setSound(storedSoundOn());
  showFullScreen();
  game.focus();
  vorlanePage.loading.start();

  return { started, playAgain, programEnded, stopped, offerUpdate };
})();

vorlanePage.programEnded = vorlanePage.controls.programEnded;
window.vorlane.snapshot = () =>
  (window.vorlane.firstFrameMs === null ? '' : window.Module.UTF8ToString(window.Module._webSnapshot()));
