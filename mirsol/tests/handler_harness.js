// Runs a compiled form program as a document would: parses it with acorn as
// ECMAScript 3, loads it into a fresh node vm context and fires events at
// it. The run time is either made of recording stand-ins, or it is the real
// script templates over a stand-in host that holds field values.
//
// Arguments: the program file (Windows-1251 bytes); a JSON object from rule
// function names to what their stand-ins return; a JSON array of event
// calls, such as 'ceOnFieldKillFocus("F1")'; optionally a JSON object
// {"templates": [files], "values": {field: text}}, which loads the templates
// (in a realm without the built-ins that came after ECMAScript 3) ahead of
// the program. Output, for each event: "event <n>", one line per call made,
// "name|arg|arg...", then "result|<value>" and, when the context has it,
// "CanSetFocus|<value>"; or "throw <message>". Texts are printed as the hex
// of their Windows-1251 bytes, other values as "#" and the value. A program
// that does not parse prints "parse <message>" alone.
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');
const host = require(path.join(__dirname, 'script_host.js'));

const program = host.decoder.decode(fs.readFileSync(process.argv[2]));
const results = JSON.parse(process.argv[3]);
const events = JSON.parse(process.argv[4]);
const runTime = process.argv[5] ? JSON.parse(process.argv[5]) : null;
const error = host.parseError(program);
if (error) {
  console.log('parse ' + error);
  process.exit(0);
}
const templates = runTime ? runTime.templates.map(file => host.decoder.decode(fs.readFileSync(file))) : [];

function makeContext(calls) {
  if (!runTime) return vm.createContext(host.addRuleStandIns({}, calls));
  const context = host.es3Context(host.addHost({}, calls, Object.assign({}, runTime.values)));
  templates.forEach(text => vm.runInContext(text, context));
  return context;
}

events.forEach((event, n) => {
  const calls = [];
  const context = makeContext(calls);
  for (const [name, result] of Object.entries(results))
    context[name] = function (vals) { calls.push([name, ...vals]); return result; };
  console.log('event ' + n);
  try {
    vm.runInContext(program, context);
    const result = vm.runInContext(event, context);
    host.callLines(calls).forEach(l => console.log(l));
    console.log('result|' + host.hex(result));
    if (context.LumbrixTCTX.CanSetFocus !== undefined) console.log('CanSetFocus|' + host.hex(context.LumbrixTCTX.CanSetFocus));
  } catch (e) {
    host.callLines(calls).forEach(l => console.log(l));
    console.log('throw ' + e.name + ': ' + e.message);
  }
});
