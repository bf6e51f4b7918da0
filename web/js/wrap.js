// Splits a GUI text into the lines that fit a width at a canvas context's font, explicit line
// breaks kept: a line ends before the word that would take it past the width. Every word is
// measured once and lines are summed from the words, so the work follows the text's length
// whatever its shape (thousands of short lines, or one line of thousands of words); only a line
// that comes close to the width (a pixel and 2 % of it: what kerning across spaces and rounding
// can take a sum off by), while short, is measured whole to settle it exactly.

const SETTLE_PX = 1;
const SETTLE_SHARE = 0.02;
const SETTLE_CHARS = 256;

export function wrapLines(ctx, text, width) {
  const lines = [];
  const near = SETTLE_PX + SETTLE_SHARE * Math.abs(width);
  const space = ctx.measureText(' ').width;
  const widths = new Map();  // a word's width, measured once
  const measure = (w) => {
    let v = widths.get(w);
    if (v === undefined) {
      v = ctx.measureText(w).width;
      if (widths.size < 4096) widths.set(w, v);
    }
    return v;
  };
  for (const para of String(text).split('\n')) {
    let line = '';
    let lineW = 0;
    for (const word of para.split(' ')) {
      if (!line) {
        line = word;
        lineW = measure(word);
        continue;
      }
      const tryW = lineW + space + measure(word);
      let newW = tryW;
      if (Math.abs(tryW - width) <= near && line.length + word.length < SETTLE_CHARS) {
        newW = ctx.measureText(line + ' ' + word).width;
      }
      if (newW > width) {
        lines.push(line);
        line = word;
        lineW = measure(word);
      } else {
        line += ' ' + word;
        lineW = newW;
      }
    }
    lines.push(line);
  }
  return lines;
}
