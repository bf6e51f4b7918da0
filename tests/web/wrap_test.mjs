// The page's GUI line breaking (web/js/wrap.js) on a context whose text widths are known: the same
// lines as measuring every candidate line whole, and work in proportion to the text's length for
// the shapes that made that quadratic (thousands of lines; one line of thousands of words).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { wrapLines } from '../../web/js/wrap.js';

// Widths by character, with a little kerning around spaces (so a line summed from its words is
// a fraction of a pixel off the line measured whole); counts the characters it measures.
function context() {
  const widths = { ' ': 4.4, i: 3.1, W: 14.7, m: 13.2 };
  const ctx = {
    measured: 0,
    measureText(s) {
      this.measured += s.length;
      let w = 0;
      for (let k = 0; k < s.length; k++) {
        w += widths[s[k]] ?? 8.3;
        if (k > 0 && (s[k] === ' ') !== (s[k - 1] === ' ')) w -= 0.15;
      }
      return { width: w };
    },
  };
  return ctx;
}

// Measuring every candidate line whole: what the page did before.
function everyLineMeasured(ctx, text, width) {
  const lines = [];
  for (const para of String(text).split('\n')) {
    let line = '';
    for (const word of para.split(' ')) {
      const tryLine = line ? line + ' ' + word : word;
      if (line && ctx.measureText(tryLine).width > width) {
        lines.push(line);
        line = word;
      } else {
        line = tryLine;
      }
    }
    lines.push(line);
  }
  return lines;
}

test('lines are the ones measuring every candidate line whole gives', () => {
  const para = 'The Varn armada has crossed the river valleys of Talvon. Break their escort wings, then bring down the flagship.';
  const texts = [
    'Score: 120', para, `${para}\n\n${para}`, '  leading and trailing  ', 'a  b   c', 'Averyverylongwordthatfitsnowhere at all',
    'mmmm mmmm mmmm iiii iiii WWWW WWWW', '', '\n', 'ends in a break\n',
  ];
  for (const text of texts) {
    for (let width = 0; width <= 420; width += 0.5) {
      assert.deepEqual(wrapLines(context(), text, width), everyLineMeasured(context(), text, width), `${JSON.stringify(text)} at ${width}`);
    }
  }
});

test('work follows the length of the text, not its length squared', () => {
  const cases = [
    ['thousands of short lines', 'ab\n'.repeat(1365), 300],
    ['one line of thousands of words', 'ab '.repeat(1365), 1e6],
    ['thousands of narrow lines', 'ab '.repeat(1365), 5],
    ['one word at the length limit', 'W'.repeat(4096), 300],
  ];
  for (const [what, text, width] of cases) {
    const ctx = context();
    wrapLines(ctx, text, width);
    assert.ok(ctx.measured <= 4 * text.length + 64, `${what}: ${ctx.measured} characters measured for ${text.length}`);
    const before = context();
    everyLineMeasured(before, text, width);
    if (what === 'one line of thousands of words') assert.ok(before.measured > 100 * text.length, 'the old way was quadratic here');
  }
});
