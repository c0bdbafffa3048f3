// The stand-in script host that the node harnesses of the rules compiler
// share: acorn, Windows-1251 texts, recording stand-ins for the run time and
// a host that keeps field values, and a realm cut down to ECMAScript 3.
'use strict';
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

// A text as the hex of its Windows-1251 bytes, any other value as "#" and
// the value.
function hex(value) {
  if (typeof value !== 'string') return '#' + String(value);
  let out = '';
  for (const ch of value) {
    const b = toByte.get(ch);
    out += b === undefined ? '??' : b.toString(16).padStart(2, '0');
  }
  return out;
}

// One printed line per recorded call: "name|arg|arg...".
function callLines(calls) {
  return calls.map(call => [call[0], ...call.slice(1).map(hex)].join('|'));
}

function recorder(calls, name) {
  return function () { calls.push([name, ...arguments]); };
}

// Puts into `context` the calls of the generated rule scripts, recorded,
// with the context's constants as their own names: for scripts run without
// the templates.
function addRuleStandIns(context, calls) {
  Object.assign(context, {
    LumbrixTCTX: {
      MESSAGE_TYPE_ERROR: 'ERROR', MESSAGE_TYPE_WARNING: 'WARNING',
      BUTTONGROUP_OK: 'OK', BUTTONGROUP_OK_CANCEL: 'OK_CANCEL',
      BUTTONTYPE_OK: 'BUTTON_OK', BUTTONTYPE_CANCEL: 'BUTTON_CANCEL',
      OUTPUTTYPE_LAMP: 'LAMP', OUTPUTTYPE_BOX: 'BOX',
    },
    cpClearParameters: recorder(calls, 'cpClearParameters'),
    cpSetParameter: recorder(calls, 'cpSetParameter'),
  });
  return addHost(context, calls, {});
}

// Puts into `context` the host contract of the templates over a table of
// field values (name to text) and of word lists (name to an array). Reads
// are not recorded; writes update the table and are recorded like every
// other call. Every message is answered with OK.
function addHost(context, calls, values, items = {}) {
  Object.assign(context, {
    caGetValue: name => (Object.prototype.hasOwnProperty.call(values, name) ? values[name] : ''),
    caGetItems: name => (items[name] || []),
    caSetValue: function (name, text) { calls.push(['caSetValue', name, text]); values[name] = text; },
    caMessage: function () { calls.push(['caMessage', ...arguments]); return context.LumbrixTCTX.BUTTONTYPE_OK; },
  });
  for (const name of ['caSetFieldError', 'caSetFieldWarning', 'caSetFieldNoErr', 'caSetFocus', 'caSubmitForm',
                      'caMailForm', 'caResetForm'])
    context[name] = recorder(calls, name);
  return context;
}

// Makes `context` a realm without the built-ins that came after ECMAScript
// 3, so that a template using one fails where an old viewer would.
const kLaterBuiltIns = `
  (function () {
    function drop(owner, names) { for (var i = 0; i < names.length; i++) delete owner[names[i]]; }
    drop(this, ['JSON', 'Map', 'Set', 'WeakMap', 'Symbol', 'Promise', 'Reflect', 'Proxy']);
    drop(String.prototype, ['trim', 'trimLeft', 'trimRight', 'trimStart', 'trimEnd', 'includes', 'startsWith',
                            'endsWith', 'repeat', 'padStart', 'padEnd', 'codePointAt', 'normalize']);
    drop(Array.prototype, ['forEach', 'map', 'filter', 'some', 'every', 'reduce', 'reduceRight', 'indexOf',
                           'lastIndexOf', 'find', 'findIndex', 'includes', 'fill', 'keys', 'values', 'entries']);
    drop(Array, ['isArray', 'from', 'of']);
    drop(Object, ['keys', 'create', 'defineProperty', 'defineProperties', 'getPrototypeOf', 'freeze', 'assign',
                  'entries', 'values', 'getOwnPropertyNames']);
    drop(Date, ['now']);
    drop(Date.prototype, ['toISOString', 'toJSON']);
    drop(Function.prototype, ['bind']);
    drop(Number, ['isNaN', 'isFinite', 'parseFloat', 'parseInt']);
    drop(Math, ['trunc', 'sign']);
  }).call(this);
`;

function es3Context(context) {
  vm.createContext(context);
  vm.runInContext(kLaterBuiltIns, context);
  return context;
}

// Parses a Windows-1251 script as ECMAScript 3; the error message, or null.
function parseError(text) {
  try {
    acorn.parse(text, { ecmaVersion: 3, sourceType: 'script' });
    return null;
  } catch (e) {
    return e.message;
  }
}

module.exports = { decoder, hex, callLines, addRuleStandIns, addHost, es3Context, parseError };
