// Runs a converted document's scripts on the mock viewer as a viewer opens
// it: the name tree's scripts in name order, then the open action; then
// fires field events. Arguments: a folder holding names.txt (the script
// names, one a line, each script stream in <index>.js) and open.js, both
// Windows-1251; a JSON object of document fields for the mock viewer; a
// JSON array of [field, action, value typed before it (optional)] events. Prints "Logic <flag>", then per
// event the lamp of the field and the alerts raised.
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
for (const [field, action, typed] of JSON.parse(process.argv[4])) {
  viewer.calls.length = 0;
  if (typed !== undefined) viewer.table[field].value = typed;
  fire(viewer, field, action);
  const lamp = viewer.table[field + '__l_'];
  const alerts = viewer.calls.filter(c => c[0] === 'alert').map(c => host.hex(c[1].cMsg));
  console.log(`${field} ${action} lamp=${lamp.display === kDisplay.visible ? 'on' : 'off'} alerts=${alerts.join(',')}`);
}
