// The game in words, for a player who cannot see the screen: the program's sentences in the
// page's live regions (what happens politely, what interrupts at once, the screen now shown
// politely after them, so that a verdict comes before its question in reading order too), the
// current screen's text kept as the game's description to be read again, and the page's own
// way to ask for the whole board: the "Describe the board" control and the D key (or ?), which
// the game never receives.
/* global Module */
'use strict';

vorlanePage.words = (() => {
  const probe = window.vorlane;
  const messages = document.getElementById('words-messages');
  const alerts = document.getElementById('words-alerts');
  const screens = document.getElementById('words-screens');
  // Hidden, so that the screen's words are read once in the page: the game's description.
  const screenText = document.getElementById('words-screen');
  const describeButton = document.getElementById('describe');
  // The program's kinds of telling, in its order.
  const kEvent = 0;
  const kAlert = 1;
  const kScreen = 2;
  const kDescription = 3;
  // What one key brings is a few sentences; a region keeps no more than this many of them,
  // so a flood of requests cannot grow the page.
  const kKept = 12;
  // The line of the screen now shown (none on the board), and whether it was told before the
  // key the program read last: such a line has been said, and may go as soon as the screen does.
  let shownLine = null;
  let shownSaid = false;
  // Where what is said politely goes: the messages, or once a screen has been told for this key,
  // after it (a new game's shuffle, then its first deal), so that the page reads it as told.
  let polite = messages;

  function append(region, words) {
    const line = document.createElement('p');
    line.textContent = words;
    region.appendChild(line);
    while (region.childElementCount > kKept) {
      const first = region.firstElementChild;
      (first === shownLine ? first.nextElementSibling : first).remove();
    }
    return line;
  }

  // The screen now shown is `words` ('' for the board). A line said before this key goes with
  // its screen; one told since stays until the next key, so that it is still said.
  function show(words) {
    if (shownLine && shownSaid) shownLine.remove();
    shownLine = words ? append(screens, words) : null;
    shownSaid = false;
    screenText.textContent = words;
    if (words) polite = screens;
  }

  function tell(words, how) {
    if (how === kScreen) {
      show(words);
    } else if (how === kDescription && shownLine && words === screenText.textContent) {
      // The screen's words asked for again: a new line says them again, in place of the old.
      shownSaid = true;
      show(words);
    } else {
      // The board replaces the text screen it followed (its first deal is an event).
      if (how === kEvent && shownLine) show('');
      append(how === kAlert ? alerts : polite, words);
    }
    if (how === kDescription) probe.descriptions++;
  }

  // The program has read a key: what the regions hold from here on is what that key brought,
  // and the screen still shown. (A removed line is not spoken again; a sentence said twice is
  // two lines, both spoken.)
  function keyRead() {
    messages.replaceChildren();
    alerts.replaceChildren();
    polite = messages;
    // The screen's line is left where it is: put back, it would be said again.
    for (const line of [...screens.children]) if (line !== shownLine) line.remove();
    shownSaid = true;
  }

  // Asks for the board in words: answered once at the program's next wait for a key, however
  // many requests come before it.
  function describe() {
    if (probe.state !== 'running' || probe.firstFrameMs === null) return;
    Module._webDescribeBoard();
    vorlanePage.input.wake();
  }

  // The page's own keys: D, or ? as in the line-by-line front-end, asks for the board and never
  // reaches the game. After the program has ended it is a key like any other (it starts a new one).
  function takesKey(event) {
    if (!['d', 'D', '?'].includes(event.key) || probe.state !== 'running') return false;
    describe();
    return true;
  }

  describeButton.addEventListener('click', (event) => {
    describe();
    // Clicked or tapped, the keys go back to the game; pressed from the keyboard, the focus
    // stays on the control.
    if (event.detail > 0) document.getElementById('game').focus();
  });

  probe.descriptions = 0;
  return { tell, keyRead, describe, takesKey };
})();
