// Loading the program and saying plainly what went wrong. The first of the page's scripts:
// it sets up the page's namespace (vorlanePage) and the probe the end-to-end tests read
// (window.vorlane), checks that the browser can run the program at all, fetches vorlane.wasm
// itself so that a missing, cut-short or foreign file is named in one sentence, and only then
// adds the program (vorlane.js). Whatever stops the program shows one sentence, never the
// runtime's own text.
/* exported Module */
'use strict';

// What the end-to-end tests read: the state of the page, the tones as scheduled, when the
// first frame showed, whether the program waits for a key, its screen as text.
window.vorlane = { state: 'loading', tones: [], toneCount: 0, firstFrameMs: null, presents: 0, waitingForKey: false,
  keyWaits: 0, snapshot: () => '' };

var vorlanePage = {};  // eslint-disable-line no-var

vorlanePage.loading = (() => {
  const probe = window.vorlane;
  const notice = document.getElementById('notice');
  let stopped = false;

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
  }

  // Fetches and compiles the program; each way that can fail has its own sentence.
  async function instantiate(imports) {
    let response;
    try {
      response = await fetch('vorlane.wasm', { credentials: 'same-origin' });
    } catch (error) {
      throw new Error('vorlane.wasm could not be loaded: check the connection and reload the page.');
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
    try {
      return await WebAssembly.instantiate(bytes, imports);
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

  // An error that escapes the program (the runtime throws one after an abort) ends it plainly.
  window.addEventListener('error', (event) => {
    if (probe.state === 'loading') fail('The program could not start in this browser: reload the page.');
    event.preventDefault();
  });
  window.addEventListener('unhandledrejection', (event) => event.preventDefault());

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
    // Offline play: the service worker keeps the site's files once it has been visited.
    if ('serviceWorker' in navigator && window.isSecureContext) {
      navigator.serviceWorker.register('service_worker.js').catch(() => {});
    }
    const program = document.createElement('script');
    program.src = 'vorlane.js';
    program.onerror = () => fail('vorlane.js is missing from the site: copy it beside index.html.');
    document.body.appendChild(program);
  }

  return { start, showNotice, fail, failed: () => stopped };
})();
