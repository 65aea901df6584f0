// The screen's text form (platform/screen_text.hpp) read in JavaScript: the first line's
// fields, then each cell's character (as itself) and colours.
export function parseScreenText(text) {
  const lines = text.split('\n');
  const words = lines[0].split(' ');
  if (words[0] !== 'vorlane-screen') throw new Error(`not a screen: ${lines[0]}`);
  const fields = { mode: words[1] };
  for (let i = 2; i + 1 < words.length; i += 2) fields[words[i]] = words[i + 1];
  const text80 = fields.mode === 'text';
  const rows = 25;
  const body = (line) => Array.from(line.slice(line.indexOf('|') + 1, line.lastIndexOf('|')));
  const cells = [];
  for (let r = 1; r <= rows; ++r) {
    const chars = body(lines[r]);
    const colours = text80 ? body(lines[rows + r]).join('') : '';
    cells.push(chars.map((ch, i) => ({ ch, fg: text80 ? parseInt(colours[2 * i], 16) : 3,
      bg: text80 ? parseInt(colours[2 * i + 1], 16) : 0 })));
  }
  return { fields, mode: fields.mode, border: Number(fields.border || 0), cells,
    cell: (row, column) => cells[row - 1][column - 1],
    row: (row) => cells[row - 1].map((c) => c.ch).join('') };
}
