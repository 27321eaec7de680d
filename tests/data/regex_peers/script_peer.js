// Runs script-dialect patterns with JavaScript's RegExp (flags g, i, m) over texts and prints every
// match's groups. Input and output protocol: see regex_differential_test.cpp.
'use strict';
const fs = require('fs');
const hexToText = (hex) => Buffer.from(hex, 'hex').toString('utf8');
const textToHex = (text) => Buffer.from(text, 'utf8').toString('hex');
// The Windows script engine's "." takes every character but a line feed, while JavaScript's also
// stops at CR, U+2028 and U+2029: unescaped dots outside classes are rewritten to "[^\n]".
const scriptDots = (pattern) => {
  let out = '';
  let inClass = false;
  for (let i = 0; i < pattern.length; i++) {
    const c = pattern[i];
    if (c === '\\') {
      out += c + (pattern[i + 1] ?? '');
      i++;
    } else if (inClass) {
      if (c === ']') inClass = false;
      out += c;
    } else if (c === '[') {
      inClass = true;
      out += c;
    } else {
      out += c === '.' ? '[^\n]' : c;
    }
  }
  return out;
};
const lines = fs.readFileSync(process.argv[2], 'utf8').split('\n');
const out = [];
let regex = null;
let invalid = false;
for (const line of lines) {
  if (line.startsWith('P ')) {
    try {
      regex = new RegExp(scriptDots(hexToText(line.slice(2))), 'gim');
      invalid = false;
    } catch (e) {
      invalid = true;
    }
  } else if (line.startsWith('T ')) {
    if (invalid) {
      out.push('E');
      continue;
    }
    const text = hexToText(line.slice(2));
    const matches = [];
    regex.lastIndex = 0;
    let m;
    while ((m = regex.exec(text)) !== null) {
      matches.push(m.map((g) => (g === undefined ? '-' : '=' + textToHex(g))).join(','));
      if (m[0].length === 0) regex.lastIndex = m.index + 1;
      if (regex.lastIndex > text.length) break;
    }
    out.push(['R', ...matches].join(' '));
  }
}
fs.writeFileSync(process.argv[3], out.join('\n') + '\n');
