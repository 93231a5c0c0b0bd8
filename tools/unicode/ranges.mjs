// Helpers the table generators share: code point runs and their C++ text.

// Maximal runs of consecutive code points, each as [first, last].
export function toRanges(codePoints) {
  const sorted = Array.from(new Set(codePoints)).sort((a, b) => a - b);
  const ranges = [];
  for (const c of sorted) {
    const last = ranges[ranges.length - 1];
    if (last && last[1] + 1 === c) last[1] = c;
    else ranges.push([c, c]);
  }
  return ranges;
}

export function hex(c) {
  return '0x' + c.toString(16).toUpperCase().padStart(4, '0');
}

// A C++ array of two-member rows, four to a line.
export function table(type, name, rows) {
  const lines = [];
  for (let i = 0; i < rows.length; i += 4) {
    const row = rows.slice(i, i + 4).map(([a, b]) => `{${hex(a)}, ${hex(b)}}`);
    lines.push('    ' + row.join(', ') + ',');
  }
  return `const ${type} ${name}[] = {\n${lines.join('\n')}\n};\n`;
}
