// Runs rule scripts as a form's event handlers would, against recording
// stand-ins for the script run time, and prints every call they make.
//
// Input (the file named by the first argument): one rule a line, the name
// of the function the rule calls, a TAB, and the script's Windows-1251 bytes
// in hex. Output: "case <n>", then one line per call, "name|arg|arg...",
// each text argument as the hex of its Windows-1251 bytes and each number
// as "#" and the number; a failed parse prints "case <n> parse <message>".
'use strict';
const fs = require('fs');
const vm = require('vm');
let acorn;
try {
  acorn = require('acorn');
} catch (e) {
  acorn = require('/usr/share/nodejs/acorn');
}

const decoder = new TextDecoder('windows-1251');
const toByte = new Map();
for (let b = 0; b < 256; ++b) toByte.set(decoder.decode(Uint8Array.of(b)), b);

function hex(value) {
  if (typeof value !== 'string') return '#' + String(value);
  let out = '';
  for (const ch of value) {
    const b = toByte.get(ch);
    out += b === undefined ? '??' : b.toString(16).padStart(2, '0');
  }
  return out;
}

const lines = fs.readFileSync(process.argv[2], 'latin1').split('\n').filter(Boolean);
lines.forEach((line, n) => {
  const [callName, scriptHex] = line.split('\t');
  const wrapped = 'function ruleScript() {\r' + decoder.decode(Buffer.from(scriptHex, 'hex')) + '}\r';
  try {
    acorn.parse(wrapped, { ecmaVersion: 3, sourceType: 'script' });
  } catch (e) {
    console.log('case ' + n + ' parse ' + e.message);
    return;
  }
  const calls = [];
  const recorder = name => function () { calls.push([name, ...arguments]); };
  const context = {
    LumbrixTCTX: {
      MESSAGE_TYPE_ERROR: 'ERROR', MESSAGE_TYPE_WARNING: 'WARNING',
      BUTTONGROUP_OK: 'OK', BUTTONGROUP_OK_CANCEL: 'OK_CANCEL',
      BUTTONTYPE_OK: 'BUTTON_OK', BUTTONTYPE_CANCEL: 'BUTTON_CANCEL',
    },
    cpClearParameters: recorder('cpClearParameters'),
    cpSetParameter: recorder('cpSetParameter'),
    caSetFieldError: recorder('caSetFieldError'),
    caSetFieldWarning: recorder('caSetFieldWarning'),
    caSetFocus: recorder('caSetFocus'),
    caSetFieldNoErr: recorder('caSetFieldNoErr'),
    caMessage: function () { calls.push(['caMessage', ...arguments]); return 'BUTTON_OK'; },
  };
  // Every rule function fails, so that a check shows what it does then.
  context[callName] = function (vals) { calls.push(['call', ...vals]); return false; };
  vm.createContext(context);
  vm.runInContext(wrapped + 'ruleScript();', context);
  console.log('case ' + n);
  for (const call of calls) console.log([call[0], ...call.slice(1).map(hex)].join('|'));
  if (context.LumbrixTCTX.CanSetFocus !== undefined) console.log('CanSetFocus|' + hex(context.LumbrixTCTX.CanSetFocus));
});
