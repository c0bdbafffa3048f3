// Runs a compiled form program as a document would: parses it with acorn as
// ECMAScript 3, loads it into a fresh node vm context whose script run time
// is made of recording stand-ins, and fires events at it.
//
// Arguments: the program file (Windows-1251 bytes); a JSON object from rule
// function names to what they return; a JSON array of event calls, such as
// 'ceOnFieldKillFocus("F1")'. Output, for each event: "event <n>", one line
// per call made, "name|arg|arg...", then "result|<value>" and, when the
// handlers set it, "CanSetFocus|<value>"; or "throw <message>". Texts are
// printed as the hex of their Windows-1251 bytes, other values as "#" and
// the value. A program that does not parse prints "parse <message>" alone.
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

const program = decoder.decode(fs.readFileSync(process.argv[2]));
const results = JSON.parse(process.argv[3]);
const events = JSON.parse(process.argv[4]);
try {
  acorn.parse(program, { ecmaVersion: 3, sourceType: 'script' });
} catch (e) {
  console.log('parse ' + e.message);
  process.exit(0);
}

events.forEach((event, n) => {
  const calls = [];
  const recorder = name => function () { calls.push([name, ...arguments]); };
  const context = {
    LumbrixTCTX: {
      MESSAGE_TYPE_ERROR: 'ERROR', MESSAGE_TYPE_WARNING: 'WARNING',
      BUTTONGROUP_OK: 'OK', BUTTONGROUP_OK_CANCEL: 'OK_CANCEL',
      BUTTONTYPE_OK: 'BUTTON_OK', BUTTONTYPE_CANCEL: 'BUTTON_CANCEL',
      OUTPUTTYPE_LAMP: 'LAMP', OUTPUTTYPE_BOX: 'BOX',
    },
    cpClearParameters: recorder('cpClearParameters'),
    cpSetParameter: recorder('cpSetParameter'),
    caSetFieldError: recorder('caSetFieldError'),
    caSetFieldWarning: recorder('caSetFieldWarning'),
    caSetFocus: recorder('caSetFocus'),
    caSetFieldNoErr: recorder('caSetFieldNoErr'),
    caMessage: function () { calls.push(['caMessage', ...arguments]); return 'BUTTON_OK'; },
  };
  for (const [name, result] of Object.entries(results))
    context[name] = function (vals) { calls.push([name, ...vals]); return result; };
  vm.createContext(context);
  console.log('event ' + n);
  try {
    vm.runInContext(program, context);
    const result = vm.runInContext(event, context);
    for (const call of calls) console.log([call[0], ...call.slice(1).map(hex)].join('|'));
    console.log('result|' + hex(result));
    if (context.LumbrixTCTX.CanSetFocus !== undefined) console.log('CanSetFocus|' + hex(context.LumbrixTCTX.CanSetFocus));
  } catch (e) {
    for (const call of calls) console.log([call[0], ...call.slice(1).map(hex)].join('|'));
    console.log('throw ' + e.name + ': ' + e.message);
  }
});
