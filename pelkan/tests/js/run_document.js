// Runs a converted document's scripts on the mock viewer as a viewer opens
// it: the name tree's scripts in name order, then the open action; then
// fires field events. Arguments: a folder holding names.txt (the script
// names, one a line, each script stream in <index>.js) and open.js, both
// Windows-1251; a JSON object of document fields for the mock viewer; a
// JSON array of [field, action, value typed before it (optional)] events,
// where an action "@<key>" is the field's own action of that trigger key
// in actions.json of the folder.
// Prints "Logic <flag>", then per event the fields whose lamps are lit, the
// alerts raised (Windows-1251 hex) and the viewer's other calls.
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');
const { host, kDisplay, makeViewer, fire } = require(path.join(__dirname, 'mock_viewer.js'));

const folder = process.argv[2];
const read = file => host.decoder.decode(fs.readFileSync(path.join(folder, file)));
// A script stream holds a PDF text string: UTF-16BE after FE FF, else one
// byte per character.
function readStream(file) {
  const bytes = fs.readFileSync(path.join(folder, file));
  if (bytes[0] !== 0xfe || bytes[1] !== 0xff) return bytes.toString('latin1');
  return new TextDecoder('utf-16be').decode(bytes.subarray(2));
}
const names = read('names.txt').split('\n').filter(n => n);
const viewer = makeViewer(JSON.parse(process.argv[3]));
names.forEach((name, i) => vm.runInContext(readStream(i + '.js'), viewer.context, { filename: name }));
vm.runInContext(read('open.js'), viewer.context, { filename: 'open' });
console.log('Logic ' + vm.runInContext('LumbrixTCTX.Logic', viewer.context));
let actions = null;
function ownActions() {
  if (!actions) actions = JSON.parse(fs.readFileSync(path.join(folder, 'actions.json'), 'utf8'));
  return actions;
}

// A call as "name argument": the field focused, the address sent to.
function callText(call) {
  const [name, first, second] = call;
  if (name === 'submitForm') return name + ' ' + first.cURL;
  if (name === 'mailForm') return name + ' ' + second;
  return first === undefined ? name : name + ' ' + first;
}
for (const [field, action, typed] of JSON.parse(process.argv[4])) {
  viewer.calls.length = 0;
  if (typed !== undefined) viewer.table[field].value = typed;
  fire(viewer, field, action.startsWith('@') ? ownActions()[field][action.slice(1)] : action);
  const lit = Object.keys(viewer.table).filter(n => n.endsWith('__l_') && viewer.table[n].display === kDisplay.visible);
  const alerts = viewer.calls.filter(c => c[0] === 'alert').map(c => host.hex(c[1].cMsg));
  const calls = viewer.calls.filter(c => c[0] !== 'alert').map(callText);
  console.log(`${field} ${action} lamps=${lit.map(n => n.slice(0, -4)).join(',')} alerts=${alerts.join(',')}` +
              ` calls=${calls.join(';')}`);
}
