// Loading the program and saying plainly what went wrong. The first of the page's scripts:
// it sets up the page's namespace (vorlanePage) and the probe the end-to-end tests read
// (window.vorlane), checks that the browser can run the program at all, fetches vorlane.wasm
// itself (at once, beside the program's script) so that a missing, cut-short, foreign or
// refused file is named in one sentence, and adds the program (vorlane.js). The page, the
// script and the program each carry their build's id; parts of two builds never run
// together. Whatever stops the program shows one sentence, never the runtime's own text.
// Once the game shows, the service worker is asked to keep the site for offline play; where
// a browser has none, or refuses it, the game plays from the network as ever.
/* exported Module */
'use strict';

// What the end-to-end tests read: the state of the page, the tones as scheduled, when the
// first frame showed, whether the program waits for a key, its screen as text.
window.vorlane = { state: 'loading', tones: [], toneCount: 0, firstFrameMs: null, presents: 0, waitingForKey: false,
  keyWaits: 0, snapshot: () => '', build: '@VORLANE_BUILD@', offline: 'not asked' };

var vorlanePage = {};  // eslint-disable-line no-var

vorlanePage.loading = (() => {
  const probe = window.vorlane;
  const kBuild = probe.build;
  const notice = document.getElementById('notice');
  let stopped = false;
  let program = null;  // the bytes of vorlane.wasm, as they arrive

  // A title and at most one sentence; no title hides the notice.
  function showNotice(title, detail) {
    notice.hidden = !title;
    notice.querySelector('.title').textContent = title || '';
    notice.querySelector('.detail').textContent = detail || '';
  }

  // The program cannot run: one sentence says why, and nothing else of the page runs on.
  function fail(sentence) {
    if (stopped) return;
    stopped = true;
    probe.state = 'failed';
    probe.failure = sentence;
    showNotice('VORLANE cannot start', sentence);
    // The game's own element no longer offers keys to play, nor the page the board in words.
    const game = document.getElementById('game');
    game.setAttribute('aria-label', `VORLANE cannot start: ${sentence}`);
    game.removeAttribute('aria-describedby');
    document.getElementById('describe').hidden = true;
  }

  // What the site's Content-Security-Policy refused, as the browser reported it.
  const refusals = [];
  document.addEventListener('securitypolicyviolation', (event) => {
    refusals.push({ directive: event.effectiveDirective || event.violatedDirective, blocked: event.blockedURI });
  });
  const kPolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";
  function refusedBy(what) {
    const refusal = refusals[0];
    return new Error(`The site's Content-Security-Policy refuses ${what} (${refusal ? refusal.directive : 'script-src'}): ` +
      `the host can serve the page with ${kPolicy}.`);
  }
  const refusedWasm = (error) => refusals.some((refusal) => refusal.blocked === 'wasm-eval') ||
    /Content Security Policy|unsafe-eval/.test(String(error && error.message));

  const mixed = (file) => new Error(`${file} is of another build than this page (the site is being updated, or holds ` +
    'files of two builds): reload the page in a moment, or copy the whole site again from one build.');

  // The build a module names in its custom section, or null.
  function moduleBuild(module) {
    const sections = WebAssembly.Module.customSections(module, 'vorlane-build');
    return sections.length > 0 ? new TextDecoder().decode(sections[0]) : null;
  }

  const programUrl = (name) => `${name}?build=${kBuild}`;

  // vorlane.wasm, fetched once or, when it was of another build, once more past the HTTP cache.
  async function fetchProgram(cacheMode) {
    let response;
    try {
      response = await fetch(programUrl('vorlane.wasm'), { credentials: 'same-origin', cache: cacheMode });
    } catch (error) {
      throw refusals.length > 0 ? refusedBy('vorlane.wasm')
        : new Error('vorlane.wasm could not be loaded: check the connection and reload the page.');
    }
    if (!response.ok) {
      throw new Error(`vorlane.wasm is missing from the site (the server answered ${response.status}): ` +
        'copy it beside index.html.');
    }
    const bytes = new Uint8Array(await response.arrayBuffer());
    const magic = [0x00, 0x61, 0x73, 0x6d];
    if (bytes.length < 8 || magic.some((byte, i) => bytes[i] !== byte)) {
      throw new Error('vorlane.wasm is not a WebAssembly program: copy it again from the build.');
    }
    return bytes;
  }

  async function compile(bytes) {
    try {
      return await WebAssembly.compile(bytes);
    } catch (error) {
      if (refusedWasm(error)) throw refusedBy('WebAssembly');
      throw new Error('vorlane.wasm is damaged or cut short: copy it again from the build.');
    }
  }

  // Compiles the program of this page's build and starts it; each way that can fail has its
  // own sentence.
  async function instantiate(imports) {
    let module = await compile(await program);
    let build = moduleBuild(module);
    if (build !== null && build !== kBuild) {
      module = await compile(await fetchProgram('reload'));
      build = moduleBuild(module);
    }
    if (build !== kBuild) throw build === null ? new Error('vorlane.wasm does not belong to this page: copy ' +
      'vorlane.js and vorlane.wasm of the same build.') : mixed('vorlane.wasm');
    try {
      return { instance: await WebAssembly.instantiate(module, imports), module };
    } catch (error) {
      if (error instanceof WebAssembly.LinkError) {
        throw new Error('vorlane.wasm does not belong to this page: copy vorlane.js and vorlane.wasm of the same build.');
      }
      throw new Error('vorlane.wasm is damaged or cut short: copy it again from the build.');
    }
  }

  // The runtime's settings, read by vorlane.js when it starts.
  window.Module = {
    // The program is fetched and compiled here, so its failures have plain words.
    instantiateWasm(imports, receiveInstance) {
      instantiate(imports).then((result) => {
        try {
          probe.instantiated = true;
          receiveInstance(result.instance, result.module);
        } catch (error) {
          fail('vorlane.wasm does not belong to this page: copy vorlane.js and vorlane.wasm of the same build.');
        }
      }, (error) => fail(error.message));
      return {};
    },
    // The runtime's abort text is for developers; the player is told in a sentence.
    onAbort() {
      if (probe.firstFrameMs === null) {
        fail('The program stopped while it started: reload the page, or copy the site again from the build.');
      } else {
        vorlanePage.controls.stopped();
      }
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };

  // The first line of vorlane.js: a script of another build stops there, before any of it
  // runs, and is fetched once more past the HTTP cache.
  class OtherBuild extends Error {}
  let scriptTries = 0;
  function programBuild(build) {
    if (build === kBuild) return;
    throw new OtherBuild(build);
  }

  function addScript() {
    scriptTries++;
    const script = document.createElement('script');
    script.src = programUrl('vorlane.js') + (scriptTries > 1 ? '&again' : '');
    script.onerror = () => fail(refusals.length > 0 ? refusedBy('vorlane.js').message
      : 'vorlane.js is missing from the site: copy it beside index.html.');
    document.body.appendChild(script);
  }

  function otherScript() {
    if (scriptTries > 1) {
      fail(mixed('vorlane.js').message);
      return;
    }
    fetch(programUrl('vorlane.js'), { credentials: 'same-origin', cache: 'reload' }).catch(() => {}).then(addScript);
  }

  // An error that escapes the program (the runtime throws one after an abort) ends it plainly.
  window.addEventListener('error', (event) => {
    event.preventDefault();
    if (event.error instanceof OtherBuild) {
      otherScript();
      return;
    }
    if (probe.state === 'loading') fail('The program could not start in this browser: reload the page.');
  });
  window.addEventListener('unhandledrejection', (event) => event.preventDefault());

  // ---- Offline play --------------------------------------------------------------------------
  // Asked once the game shows, so that on a slow link the worker's copy of the site does not
  // compete with the first visit's own files. Any refusal costs only the offline play.
  function keepOffline() {
    let workers = null;
    try {
      workers = window.isSecureContext && 'serviceWorker' in navigator ? navigator.serviceWorker : null;
    } catch (error) {
      workers = null;
    }
    if (!workers || typeof workers.register !== 'function') {
      probe.offline = 'not in this browser';
      return;
    }
    try {
      workers.addEventListener('message', (event) => {
        const kept = event.data && event.data.kept;
        if (kept === kBuild) probe.offline = 'kept';
        else if (kept) vorlanePage.controls.offerUpdate();
      });
      workers.register('service_worker.js', { updateViaCache: 'none' }).then((registration) => {
        if (probe.offline === 'not asked') probe.offline = 'asked';
        // A new build is looked for at each visit, not only when the browser gets round to it.
        registration.update().catch(() => {});
      }, () => {
        probe.offline = 'refused';
      });
    } catch (error) {
      probe.offline = 'refused';
    }
  }

  function start() {
    if (location.protocol === 'file:') {
      fail('The page cannot load its program from a file on the disk: serve the folder instead, for example ' +
        'with "python3 -m http.server" in it or with scripts/play --web, and open the address it prints.');
      return;
    }
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
      fail('This browser cannot run WebAssembly, which the game needs: open the page in a current browser.');
      return;
    }
    showNotice('Loading VORLANE\u2026', '');
    // The program's bytes are asked for first; the script that runs them comes beside them.
    program = fetchProgram('default');
    program.catch((error) => fail(error.message));
    addScript();
  }

  return { start, showNotice, fail, failed: () => stopped, programBuild, keepOffline };
})();
