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
const path = require('path');
const vm = require('vm');
const host = require(path.join(__dirname, 'script_host.js'));

const lines = fs.readFileSync(process.argv[2], 'latin1').split('\n').filter(Boolean);
lines.forEach((line, n) => {
  const [callName, scriptHex] = line.split('\t');
  const wrapped = 'function ruleScript() {\r' + host.decoder.decode(Buffer.from(scriptHex, 'hex')) + '}\r';
  const error = host.parseError(wrapped);
  if (error) {
    console.log('case ' + n + ' parse ' + error);
    return;
  }
  const calls = [];
  const context = host.addRuleStandIns({}, calls);
  // Every rule function fails, so that a check shows what it does then.
  context[callName] = function (vals) { calls.push(['call', ...vals]); return false; };
  vm.createContext(context);
  vm.runInContext(wrapped + 'ruleScript();', context);
  console.log('case ' + n);
  host.callLines(calls).forEach(l => console.log(l));
  if (context.LumbrixTCTX.CanSetFocus !== undefined) console.log('CanSetFocus|' + host.hex(context.LumbrixTCTX.CanSetFocus));
});
