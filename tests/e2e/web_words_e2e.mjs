// The web page for a player who cannot see the screen, in headless chromium: what a screen
// reader gets from the page (chromium's accessibility tree, read over the DevTools protocol),
// axe-core's rules on every kind of screen, the describe request and its flood, the cursor
// under reduced motion and the focus ring. The cases are run by web_e2e.mjs, whose page
// harness they are handed.
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const kAxeScript = require.resolve('axe-core/axe.min.js');

// The words' names of ranks and suits, as the screen's labels and glyphs.
const kRankWords = { ace: 14, jack: 11, queen: 12, king: 13 };
const kSuitWords = { hearts: '♥', diamonds: '♦', clubs: '♣', spades: '♠' };
const kCard = '(ace|[2-9]|10|jack|queen|king) of (hearts|diamonds|clubs|spades)';
const card = (rank, suit) => ({ rank: kRankWords[rank] || Number(rank), suit: kSuitWords[suit] });
const cardText = (c) => `${c.rank}${c.suit}`;
const boardText = (cols) => cols.map((cards, i) => `${i + 1}: ${cards.map(cardText).join(' ')}`).join(' | ');

// The lines of the screen's region, marked (a property: the page is not changed), and then
// whether each is one marked before: a line put in anew is said again, one left is not.
const markScreenLines = (page) => page.evaluate(() => {
  for (const line of document.getElementById('words-screens').children) line.old = true;
});
const screenLinesMarked = (page) => page.evaluate(() => [...document.getElementById('words-screens').children]
  .map((line) => line.old === true));

// What a screen reader is given: the page's accessibility tree, read as chromium builds it.
class Listener {
  constructor(page) {
    this.page = page;
  }

  async attach() {
    this.cdp = await this.page.context().newCDPSession(this.page);
    await this.cdp.send('Accessibility.enable');
  }

  // The lines of each live region, the game's own node (its name and the screen text it is
  // described by), whether the canvas is hidden, and every text of the page in reading order.
  async hear() {
    const { nodes } = await this.cdp.send('Accessibility.getFullAXTree');
    const byId = new Map(nodes.map((node) => [node.nodeId, node]));
    const value = (field) => (field ? field.value : '');
    const property = (node, name) => value((node.properties || []).find((p) => p.name === name)?.value);
    const texts = (node) => {
      if (!node) return [];
      if (value(node.role) === 'StaticText') return [value(node.name)];
      return (node.childIds || []).flatMap((id) => texts(byId.get(id)));
    };
    const region = (name) => {
      const node = nodes.find((n) => !n.ignored && value(n.name) === name);
      return node ? { live: property(node, 'live'), lines: (node.childIds || []).map((id) => texts(byId.get(id)).join('')) }
        : { live: '', lines: [] };
    };
    const game = nodes.find((n) => !n.ignored && value(n.role) === 'application');
    const { root } = await this.cdp.send('DOM.getDocument', { depth: 0 });
    const { nodeId } = await this.cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#screen' });
    const canvas = (await this.cdp.send('Accessibility.getPartialAXTree', { nodeId, fetchRelatives: false })).nodes[0];
    const reading = [];
    const read = (node) => {
      if (!node) return;
      if (value(node.role) === 'StaticText' && !node.ignored) reading.push(value(node.name));
      for (const id of node.childIds || []) read(byId.get(id));
    };
    read(nodes.find((n) => value(n.role) === 'RootWebArea'));
    return { messages: region('Game messages'), alerts: region('Game alerts'), screens: region('Game screen'), reading,
      game: game ? { name: value(game.name), description: value(game.description), focused: property(game, 'focused') } : null,
      canvasHidden: !!canvas.ignored, names: nodes.filter((n) => !n.ignored).map((n) => value(n.name)) };
  }
}

// A player who sees nothing: what it believes of the board comes from the words alone.
class BlindPlayer {
  constructor(kit, player, listener) {
    this.kit = kit;
    this.player = player;
    this.listener = listener;
    this.reset();
    this.log = [];
  }

  reset() {
    this.cols = [[], [], [], []];
    this.pointer = 0;
    this.left = 52;
    this.ended = '';
  }

  check(condition, message) {
    this.kit.check(condition, `${message}\n  the words so far:\n    ${this.log.slice(-12).join('\n    ')}`);
  }

  // Takes in one sentence; the screen's text tells where the game is.
  believe(sentence, live) {
    this.log.push(`[${live}] ${sentence}`);
    let m;
    if (sentence === 'SHUFFLING... PLEASE WAIT') {
      this.reset();
    } else if ((m = new RegExp(`^Dealt the ${kCard}, ${kCard}, ${kCard} and ${kCard}\\. (\\d+) cards? left\\.$`)
      .exec(sentence))) {
      this.check(live === 'polite', `a deal was told ${live}`);
      for (let c = 0; c < 4; ++c) this.cols[c].push(card(m[1 + 2 * c], m[2 + 2 * c]));
      this.left = Number(m[9]);
    } else if ((m = new RegExp(`^Dealt the ${kCard} to column ([1-4])\\.$`).exec(sentence))) {
      // A row cut short by a tenth card: only the cards drawn are told.
      this.check(live === 'polite', `a deal was told ${live}`);
      this.cols[Number(m[3]) - 1].push(card(m[1], m[2]));
    } else if ((m = new RegExp(`^Column ([1-4]): (?:${kCard}, (\\d+) cards?|empty)\\.$`).exec(sentence))) {
      this.check(live === 'polite', `a pointer move was told ${live}`);
      this.pointer = Number(m[1]);
      const cards = this.cols[this.pointer - 1];
      const said = m[2] ? `${cardText(card(m[2], m[3]))} of ${m[4]}` : 'empty';
      const known = cards.length > 0 ? `${cardText(cards.at(-1))} of ${cards.length}` : 'empty';
      this.check(said === known, `"${sentence}" but the words before made column ${this.pointer} ${known}`);
    } else if ((m = new RegExp(`^Removed the ${kCard} from column ([1-4])\\. (?:Its bottom card is the ${kCard}|` +
      'The column is now empty)\\.$').exec(sentence))) {
      this.check(live === 'polite', `a removal was told ${live}`);
      const cards = this.cols[Number(m[3]) - 1];
      this.check(cards.length > 0 && cardText(cards.at(-1)) === cardText(card(m[1], m[2])), `"${sentence}" of a column ` +
        `the words made ${cards.map(cardText).join(' ')}`);
      cards.pop();
      const rest = m[4] ? cardText(card(m[4], m[5])) : 'none';
      this.check(rest === (cards.length > 0 ? cardText(cards.at(-1)) : 'none'), `"${sentence}" leaves another card`);
    } else if ((m = new RegExp(`^Moved the ${kCard} from column ([1-4]) up to column ([1-4])\\. Column \\3's bottom ` +
      `card is the ${kCard}\\.$`).exec(sentence))) {
      this.check(live === 'polite', `a move up was told ${live}`);
      const from = this.cols[Number(m[3]) - 1];
      const to = this.cols[Number(m[4]) - 1];
      this.check(to.length === 0 && from.length > 1 && cardText(from.at(-1)) === cardText(card(m[1], m[2])),
        `"${sentence}" does not follow from the words before`);
      to.push(from.pop());
      this.check(cardText(from.at(-1)) === cardText(card(m[5], m[6])), `"${sentence}" leaves another card`);
    } else if (['ILLEGAL MOVE', 'TOO MANY CARDS... GAME OVER!', 'YOU WIN!!', 'YOU LOSE!'].includes(sentence)) {
      this.check(live === 'assertive', `"${sentence}" was told ${live}`);
      if (sentence !== 'ILLEGAL MOVE') this.ended = sentence;
    }
  }

  // The words that the last key brought, from every region in the page's order, which is the
  // order they were told in.
  async listen() {
    const heard = await this.listener.hear();
    this.check(heard.canvasHidden, 'the canvas is not hidden from assistive technology');
    this.check(heard.messages.live === 'polite' && heard.alerts.live === 'assertive' && heard.screens.live === 'polite',
      `the regions are ${heard.messages.live}, ${heard.alerts.live} and ${heard.screens.live}`);
    for (const line of heard.messages.lines) this.believe(line, 'polite');
    for (const line of heard.alerts.lines) this.believe(line, 'assertive');
    for (const line of heard.screens.lines) this.believe(line, 'polite');
    return heard;
  }

  async press(key) {
    await this.player.press(key);
    return this.listen();
  }

  // What a reader browsing the page meets: each of `sentences` once, in this order.
  readOnce(heard, sentences, where) {
    const at = sentences.map((sentence) => heard.reading.indexOf(sentence));
    const once = sentences.every((sentence, i) => at[i] >= 0 && heard.reading.lastIndexOf(sentence) === at[i]);
    this.check(once && at.every((index, i) => i === 0 || at[i - 1] < index), `${where}: the page reads ` +
      `${JSON.stringify(heard.reading.filter((text) => sentences.includes(text)))}, not each of ` +
      `${JSON.stringify(sentences)} once in this order`);
  }

  // The player of the recorded games: removes every card it can, moves the best card into an
  // empty column (an ace first, else from the longest column), and deals when it can do neither.
  choose() {
    const cols = this.cols;
    const removable = (c) => cols[c].length > 0 && cols.some((other, k) => k !== c && other.length > 0 &&
      other.at(-1).suit === cols[c].at(-1).suit && other.at(-1).rank > cols[c].at(-1).rank);
    let target = [0, 1, 2, 3].find(removable);
    let action = 'ArrowDown';
    if (target === undefined && cols.some((cards) => cards.length === 0)) {
      for (let c = 0; c < 4; ++c) {
        if (cols[c].length < 2) continue;
        const ace = cols[c].at(-1).rank === 14;
        const bestAce = target !== undefined && cols[target].at(-1).rank === 14;
        if (target === undefined || (ace && !bestAce) || (ace === bestAce && cols[c].length > cols[target].length)) {
          target = c;
        }
      }
      action = 'ArrowUp';
    }
    if (target === undefined) return 'Enter';
    if (target + 1 !== this.pointer) return target + 1 > this.pointer ? 'ArrowRight' : 'ArrowLeft';
    return action;
  }

  // What the player believes against what the page shows.
  async compare(where) {
    const screen = await this.player.screen();
    const shown = this.kit.columns(screen);
    this.check(boardText(this.cols) === boardText(shown),
      `${where}: the words make the board\n    ${boardText(this.cols)}\n  the screen shows\n    ${boardText(shown)}`);
    if (!this.ended) {
      this.check(this.kit.pointerAt(screen) === this.pointer, `${where}: the words put the pointer over column ` +
        `${this.pointer}, the screen over ${this.kit.pointerAt(screen)}`);
      this.check(screen.has(`${String(this.left).padStart(2)} cards left`), `${where}: the words leave ${this.left} cards`);
    }
    return screen;
  }

  // One game from its first deal to the play-again question; returns the verdict heard.
  async playGame(label) {
    let turns = 0;
    while (!this.ended) {
      this.check(turns++ < 400, `${label}: no end after 400 keys`);
      await this.compare(`${label}, key ${turns}`);
      const heard = await this.press(this.choose());
      // No question or page is kept while the board is played.
      this.check(this.ended || heard.game.description === '', `${label}: the board is described by ` +
        `'${heard.game.description}'`);
    }
    await this.compare(`${label}, at the verdict`);
    return this.ended;
  }
}

// Games played from the words alone, a win and two losses (to the last card, and to a tenth
// card in a column), one after another through Y at the play-again question.
async function caseWords(kit, chromium, site, options) {
  const games = [
    { clock: kit.timeOfDay(10, 0, 55), verdict: 'YOU WIN!!' },
    { clock: kit.timeOfDay(10, 0, 59), verdict: 'YOU LOSE!' },
    { clock: kit.timeOfDay(10, 0, 10), verdict: 'TOO MANY CARDS... GAME OVER!' },
  ];
  await kit.withPage(chromium, site, { ...options, fixedTime: games[0].clock }, async (player) => {
    const listener = new Listener(player.page);
    await listener.attach();
    const blind = new BlindPlayer(kit, player, listener);
    await player.load();
    await player.untilWaiting();
    let heard = await blind.listen();
    blind.check(heard.screens.lines.includes('VORLANE. Press any key to continue.'), 'no title in words');
    blind.readOnce(heard, ['VORLANE. Press any key to continue.'], 'the title');
    blind.check(heard.game && heard.game.focused && /D describes the board/.test(heard.game.name),
      `the game's node is ${JSON.stringify(heard.game)}`);
    blind.check(!heard.names.some((name) => /The game screen/.test(name)), 'the canvas still has its name');
    heard = await blind.press('Space');
    blind.check(heard.screens.lines.includes('Do you want sound? Y=Yes N=No'), 'no sound question in words');
    blind.readOnce(heard, ['Do you want sound? Y=Yes N=No'], 'the sound question');
    // A key the question does not take asks it again: said again, a new line in place of the
    // old, and still once in the page.
    await markScreenLines(player.page);
    heard = await blind.press('x');
    const renewed = (await screenLinesMarked(player.page)).every((old) => !old);
    blind.check(renewed && heard.screens.lines.length === 1 && heard.game.description === 'Do you want sound? Y=Yes N=No',
      `after a key the question does not take, its region holds ${JSON.stringify(heard.screens.lines)} (a new ` +
      `line: ${renewed})`);
    blind.readOnce(heard, ['Do you want sound? Y=Yes N=No'], 'the sound question asked again');
    // The question is there to be read again: the game's node is described by it.
    blind.check(heard.game.description === 'Do you want sound? Y=Yes N=No', `the game is described by ` +
      `'${heard.game.description}' at the sound question`);
    heard = await blind.press('n');
    blind.check(heard.game.description === 'Do you need instructions? Y=Yes N=No', 'no instructions question in words');
    blind.readOnce(heard, ['Do you need instructions? Y=Yes N=No'], 'the instructions question');
    // Each instruction page is its words, to be read again: the screen's text in reading order.
    // Y comes with a key typed ahead, which the first page drops unread: its words stay.
    const waits = await player.probe('keyWaits');
    await player.page.evaluate(() => {
      for (const key of ['y', 'x']) {
        document.activeElement.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
      }
    });
    await player.untilWaiting(waits);
    heard = await blind.listen();
    for (let pages = 0; blind.cols[0].length === 0; ++pages) {
      blind.check(pages < 4, 'more than four instruction pages');
      const screen = await player.screen();
      const shown = screen.text.replace(/[^\x20-\x7e]/g, ' ').replace(/\s+/g, ' ').trim();
      blind.check(heard.game.description === shown && heard.screens.lines.includes(shown),
        `page ${pages + 1}: the game is described by '${heard.game.description}', the screen's region holds ` +
        `${JSON.stringify(heard.screens.lines)}, the screen shows '${shown}'`);
      blind.readOnce(heard, [shown], `page ${pages + 1}`);
      heard = await blind.press('Space');
    }
    for (const [i, game] of games.entries()) {
      const verdict = await blind.playGame(`game ${i + 1}`);
      blind.check(verdict === game.verdict, `game ${i + 1} ended in ${verdict}, not ${game.verdict}`);
      heard = await blind.listen();
      blind.check(heard.game.description === 'PLAY AGAIN? Y=Yes N=No', `the verdict's screen reads '${heard.game.description}'`);
      blind.readOnce(heard, [verdict, 'PLAY AGAIN? Y=Yes N=No'], `game ${i + 1}'s verdict`);
      console.log(`  game ${i + 1}: ${verdict} from the words alone, ${blind.log.length} sentences heard so far`);
      if (i + 1 < games.length) {
        await player.page.evaluate((t) => { window.vorlaneFixedTime = t; }, games[i + 1].clock);
        heard = await blind.press('y');
        blind.check(!blind.ended && blind.cols.every((cards) => cards.length === 1), 'Y did not deal a new game in words');
        // The page reads the shuffle before the deal, as they were told.
        blind.readOnce(heard, ['SHUFFLING... PLEASE WAIT', heard.reading.find((text) => text.startsWith('Dealt the '))],
          `game ${i + 2}'s shuffle and deal`);
      }
    }
    await player.page.keyboard.press('n');
    await player.page.waitForFunction(() => window.vorlane.state === 'ended', null, { timeout: 10000 });
  });
}

// axe-core on each kind of screen: the title, a question, an instruction page, the board, an
// illegal move, the verdict; and the focus ring, wide and in contrast with what is around it.
async function caseAxe(kit, chromium, site, options) {
  await kit.withPage(chromium, site, options, async (player) => {
    const { page } = player;
    const audit = (label) => axeAudit(kit, page, label);
    await player.load();
    let screen = await player.untilWaiting();
    await audit('the title');
    await focusRing(kit, player, 'the title');
    screen = await player.press('Space');
    await audit('the sound question');
    screen = await player.press('n');
    screen = await player.press('y');
    kit.check(!screen.has('Do you need instructions?'), 'no instruction page');
    await audit('an instruction page');
    while (!screen.has('48 cards left')) screen = await player.press('Space');
    await audit('the board');
    await focusRing(kit, player, 'the board');
    // Up on the single card of a column is refused; the page is audited while it says so.
    const waits = await player.probe('keyWaits');
    await page.keyboard.press('ArrowUp');
    await page.waitForFunction(() => window.vorlane.snapshot().includes('ILLEGAL MOVE'), null, { polling: 10 });
    await audit('an illegal move');
    await player.untilWaiting(waits);
    screen = await player.press('q');
    kit.check(screen.has('PLAY AGAIN?'), 'no verdict after Q');
    await audit('the verdict');
    await page.keyboard.press('n');
    await page.waitForFunction(() => window.vorlane.state === 'ended', null, { timeout: 10000 });
    await audit('the end of the program');
  });
  // An upright phone: the on-screen keys under the picture and the hint to turn it.
  const phone = { ...options, viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  await kit.withPage(chromium, site, phone, async (player) => {
    await player.load();
    await player.untilWaiting();
    await player.tap(' ');
    await player.tap('n');
    const screen = await player.tap('n');
    kit.check(screen.has('48 cards left') && await player.page.isVisible('#turn-hint'), 'no board with the hint on the phone');
    await axeAudit(kit, player.page, 'the board on an upright phone');
  });
}

// axe-core's rules on the page as it is now: no violation.
async function axeAudit(kit, page, label) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.addScriptTag({ path: kAxeScript });
  const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  const found = result.violations.map((v) => `${v.id} (${v.nodes.map((n) => n.target.join(' ')).join(', ')}): ${v.help}`);
  kit.check(found.length === 0, `axe-core on ${label}: ${found.join('; ')}`);
  console.log(`  ${label}: no violation of ${result.passes.length} rules that apply`);
}

// The ring around the game while it has the focus: at least 2 px, at 3:1 or more against the
// screen's border inside it and the page around it.
async function focusRing(kit, player, label) {
  const seen = await player.page.evaluate(() => {
    document.getElementById('game').focus();
    const canvas = document.getElementById('screen');
    const style = getComputedStyle(canvas);
    const edge = canvas.getContext('2d').getImageData(0, 0, 1, 1).data;
    return { width: parseFloat(style.outlineWidth), style: style.outlineStyle, colour: style.outlineColor,
      inside: `rgb(${edge[0]}, ${edge[1]}, ${edge[2]})`,
      outside: getComputedStyle(document.getElementById('stage')).backgroundColor };
  });
  const luminance = (css) => {
    const [r, g, b] = css.match(/\d+(\.\d+)?/g).slice(0, 3).map((v) => Number(v) / 255)
      .map((v) => (v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4));
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const contrast = (a, b) => {
    const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (hi + 0.05) / (lo + 0.05);
  };
  const against = [seen.inside, seen.outside].map((c) => contrast(seen.colour, c));
  kit.check(seen.style !== 'none' && seen.width >= 2 && against.every((r) => r >= 3), `${label}: the focus ring is ` +
    `${seen.width} px ${seen.style} ${seen.colour}, ${against.map((r) => r.toFixed(1)).join(':1 and ')}:1 against ` +
    `${seen.inside} inside and ${seen.outside} around`);
  console.log(`  ${label}: focus ring ${seen.width} px ${seen.colour}, ${against.map((r) => r.toFixed(1)).join(':1 and ')}:1 ` +
    `against ${seen.inside} inside and ${seen.outside} around`);
}

// The board described on request: by the page's key (which the game never receives) and its
// control; a flood of requests makes one answer at a wait and never holds up the game's keys.
async function caseDescribe(kit, chromium, site, options) {
  await kit.withPage(chromium, site, options, async (player) => {
    const { page } = player;
    const listener = new Listener(page);
    await listener.attach();
    await player.load();
    let screen = await player.untilWaiting();
    const descriptions = () => player.probe('descriptions');
    // At the title D and ? are the page's: the title stays, and the screen's words are said
    // again, a new line in place of the old.
    let heard;
    for (const [i, key] of ['d', '?'].entries()) {
      await markScreenLines(page);
      await page.keyboard.press(key);
      await page.waitForFunction((n) => window.vorlane.descriptions === n, i + 1);
      screen = await player.untilWaiting();
      kit.check(screen.mode === 'graphics', `${key} left the title: the game received it`);
      heard = await listener.hear();
      const title = 'VORLANE. Press any key to continue.';
      const renewed = (await screenLinesMarked(page)).every((old) => !old);
      kit.check(renewed && heard.screens.lines.length === 1 && heard.screens.lines[0] === title &&
        heard.messages.lines.length === 0 && heard.reading.filter((text) => text === title).length === 1,
        `${key} at the title left the screen's region ${JSON.stringify(heard.screens.lines)} (a new line: ${renewed}) ` +
        `and the messages ${JSON.stringify(heard.messages.lines)}`);
    }
    screen = await player.press('Space');
    screen = await player.press('n');
    screen = await player.press('n');
    kit.check(screen.has('48 cards left'), 'no board');
    // The control answers with the board as the screen shows it.
    await page.click('#describe');
    await page.waitForFunction(() => window.vorlane.descriptions === 3);
    heard = await listener.hear();
    const shown = kit.columns(screen);
    const said = [...heard.messages.lines, ...heard.screens.lines].at(-1);
    const m = /^Column 1, top to bottom: (.*)\. Column 2, top to bottom: (.*)\. Column 3, top to bottom: (.*)\. Column 4, top to bottom: (.*)\. The pointer is over column 1\. 48 cards left\.$/.exec(said);
    kit.check(m, `the board described as '${said}'`);
    const described = m.slice(1).map((list) => list.split(', ').map((words) => {
      const [, rank, suit] = new RegExp(`^${kCard}$`).exec(words) || [];
      return rank ? card(rank, suit) : { rank: 0, suit: '?' };
    }));
    kit.check(boardText(described) === boardText(shown), `described ${boardText(described)}, shown ${boardText(shown)}`);
    kit.check(await page.evaluate(() => document.activeElement.id === 'game'), 'the control kept the keys from the game');

    // A flood of requests, kept up while the player takes three steps right and deals: each
    // key does what it does at once, and the requests are answered one at a wait.
    const before = await descriptions();
    await page.evaluate(() => {
      window.requestsSent = 0;
      window.flooding = true;
      const burst = () => {
        for (let i = 0; i < 2000; i++) {
          document.activeElement.dispatchEvent(new KeyboardEvent('keydown', { key: 'd', bubbles: true, cancelable: true }));
        }
        window.requestsSent += 2000;
        if (window.flooding) setTimeout(burst, 0);
      };
      burst();
    });
    const began = Date.now();
    for (const want of [2, 3, 4]) {
      screen = await player.press('ArrowRight');
      kit.check(kit.pointerAt(screen) === want, `during the flood Right left the pointer over column ` +
        `${kit.pointerAt(screen)}, not ${want}`);
    }
    screen = await player.press('Enter');
    kit.check(screen.has('44 cards left'), 'during the flood Enter dealt no row');
    const sent = await page.evaluate(() => {
      window.flooding = false;
      return window.requestsSent;
    });
    const answers = (await descriptions()) - before;
    const kept = await page.evaluate(() => document.getElementById('words-messages').childElementCount);
    console.log(`  ${sent} requests while four keys were played in ${Date.now() - began} ms: ${answers} answers, ` +
      `${kept} lines kept`);
    kit.check(answers >= 1 && answers * 100 < sent, `${sent} requests made ${answers} answers`);
    kit.check(kept <= 12, `the page keeps ${kept} lines after the flood`);
  });
}

// Under reduced motion the cursor shows steadily; otherwise it blinks.
async function caseMotion(kit, chromium, site, options) {
  await kit.withPage(chromium, site, options, async (player) => {
    const { page } = player;
    await player.load();
    await player.untilWaiting();
    const screen = await player.press('Space');
    kit.check(screen.has('Do you want sound?'), 'no sound question');
    // Blinking: the cursor is seen off and on again.
    await page.waitForFunction(() => window.vorlane.cursor === null, null, { timeout: 10000, polling: 10 });
    await page.waitForFunction(() => window.vorlane.cursor !== null, null, { timeout: 10000, polling: 10 });
    await page.emulateMedia({ reducedMotion: 'reduce' });
    // Steady, for many times a blink's length.
    const off = await page.evaluate(() => new Promise((resolve) => {
      let seenOff = 0;
      const began = performance.now();
      const look = () => {
        if (window.vorlane.cursor === null) seenOff++;
        if (performance.now() - began < 2000) requestAnimationFrame(look);
        else resolve(seenOff);
      };
      look();
    }));
    kit.check(off === 0, `under reduced motion the cursor was off in ${off} frames`);
    await page.emulateMedia({ reducedMotion: 'no-preference' });
    await page.waitForFunction(() => window.vorlane.cursor === null, null, { timeout: 10000, polling: 10 });
  });
}

export function wordsCases(kit) {
  const bind = (run) => (...args) => run(kit, ...args);
  return { words: bind(caseWords), axe: bind(caseAxe), describe: bind(caseDescribe), motion: bind(caseMotion) };
}
