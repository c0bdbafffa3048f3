// The standard rule functions of the script templates, each against a table
// of cases, run in node in a realm without the built-ins that came after
// ECMAScript 3, over the stand-in host.
//
// Arguments: stdHelpers.js, StdChecks.js, and the rules compiler's source
// folder, whose rule makers name every function the templates must define.
// Prints one line per fault and exits with 1 when there is any.
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');
const host = require(path.join(__dirname, 'script_host.js'));

const [helpersFile, checksFile, sourceDir] = process.argv.slice(2);
const faults = [];
const fault = text => faults.push(text);

// A case: [field values, parameters, result, text written into the first
// field]. Values are an object from field name to text (the names, in
// order, are the rule's Vals), or one text for a single field F1. A case
// without a written text asserts that nothing was written.
const tables = {
  stdChk_notEmpty: [['', [], false], [' \r\n', [], false], ['x', [], true]],
  stdChk_MinNumOfLines: [['a\rb', ['2'], true], ['a', ['2'], false], ['', ['2'], true]],
  stdChk_MaxNumOfLines: [['a\r\nb\nc', ['2'], false], ['a\nb', ['2'], true]],
  stdChk_MinFieldLength: [['abc', ['3'], true], ['ab', ['3'], false], ['a\r\nb', ['3'], false]],
  stdChk_MaxFieldLength: [['abc', ['3'], true], ['abcd', ['3'], false], ['ab\r\nc', ['3'], true]],
  stdChk_Data_Len: [['ab', ['2', ''], true], ['a', ['2', ''], false], ['abcd', ['0', '3'], false],
                    ['abc', ['0', '3'], true]],
  // Alphabets as the compiler's maker escapes them, after the string
  // literal is read: "\-" for "-", "\\" for a backslash, and a leading "^"
  // as a bare "^".
  stdChk_Alpha: [['a-z', ['a\\-z'], true], ['abz', ['a\\-z'], false], ['^_', ['^_'], true],
                 ['a', ['^_'], false], ['a\\b', ['ab\\\\'], true], ['ab\r\nba', ['ab'], true],
                 ['.*', ['a'], false], ['[a', ['a'], false], ['[a', ['a\\['], true]],
  stdChk_Format: [['12+', ['\\d+\\+'], true], ['x12+', ['\\d+\\+'], false], ['12+x', ['\\d+\\+'], false],
                  ['a', ['a|b'], true], ['ab', ['a|b'], false], ['x', ['('], true], ['', ['\\d'], true]],
  stdChk_Date: [['29.02.2004', ['DD.MM.YYYY'], true], ['29.02.2003', ['DD.MM.YYYY'], false],
                ['31.04.2004', [], false], ['1.02.2004', [], false], ['2004/02/29', ['yyyy/mm/dd'], true],
                ['01.13.2004', [], false], ['01-02-04', ['DD-MM-YY'], true], ['01.02.2004x', [], false]],
  stdChk_Year: [['1985', [], true], ['85', [], false], ['85', ['YY'], true], ['1985 \u0433.', ['YYYY \u0433.'], true]],
  stdChk_Range_Date: [['01.01.2000', ['DD.MM.YYYY', '01.01.2000', '31.12.2000'], true],
                      ['31.12.1999', ['DD.MM.YYYY', '01.01.2000', ''], false],
                      ['01.01.2001', ['DD.MM.YYYY', '', '31.12.2000'], false],
                      ['30.02.2000', ['DD.MM.YYYY', '', ''], false],
                      ['01.01.1900', ['DD.MM.YYYY', 'never', ''], true]],
  stdChk_Range_Number: [['5', ['1', '10'], true], ['0', ['1', '10'], false], ['11', ['1', '10'], false],
                        ['-6', ['', '-5'], true], ['-4', ['', '-5'], false], ['2,5', ['2', '3'], true],
                        ['abc', ['', ''], false], [' 7 ', ['', ''], true]],
  stdChk_Hour: [['0', [], true], ['23', [], true], ['24', [], false], ['1.5', [], false]],
  stdChk_Minute: [['59', [], true], ['60', [], false], ['05', [], true], ['123', [], false]],
  stdChk_Enum: [['b', ['3', 'a', 'b', 'c'], true], ['d', ['3', 'a', 'b', 'c'], false],
                ['c', ['2', 'a', 'b', 'c'], false], ['.*', ['1', 'a'], false]],
  stdChk_Voc: [['\u041C\u0438\u0440', ['countries'], true, undefined, { F1: ['\u041C\u0438\u0440'] }],
               ['War', ['countries'], false, undefined, { F1: ['\u041C\u0438\u0440'] }],
               ['War', ['countries'], true]],
  stdChk_IsEMail: [['a.b@mail.example', [], true], ['a@b', [], false], ['a b@c.d', [], false],
                   ['a@b..c', [], false], ['@c.d', [], false]],
  stdChk_Cmp_Numbers: [[{ F1: '5', F2: '7' }, ['>=', 'F2'], false], [{ F1: '9', F2: '7' }, ['>=', 'F2'], true],
                       [{ F1: '7', F2: '7' }, ['!='], false], [{ F1: '7', F2: '7.0' }, [], true],
                       [{ F1: '1', F2: '2', F3: '1' }, ['==', 'F3'], true], [{ F1: '1', F2: '' }, ['>'], true],
                       [{ F1: 'x', F2: '2' }, ['<'], false], [{ F1: '2', F2: '10' }, ['<'], true]],
  stdChk_Cmp_Dates: [['01.01.2026', ['DD.MM.YYYY', '<='], true], ['16.06.2026', ['DD.MM.YYYY', '<='], false],
                     [{ F1: '02.01.2000', F2: '01.01.2000' }, ['DD.MM.YYYY', '>', 'F2'], true],
                     [{ F1: '02.01.2000', F2: '01.02.2000' }, ['DD.MM.YYYY', '>'], false],
                     [{ F1: '32.01.2000', F2: '01.02.2000' }, ['DD.MM.YYYY', '<'], false],
                     [{ F1: '01.01.2000', F2: '' }, ['DD.MM.YYYY', '>'], true]],
  stdChk_Cmp_ComplexDates: [[{ D: '15', M: '06', Y: '2026' }, ['DD.MM.YYYY', '=='], true],
                            [{ D: '14', M: '06', Y: '2026' }, ['DD.MM.YYYY', '>='], false],
                            [{ D: '01', M: '02', Y: '2000', E: '01.01.2000' }, ['DD.MM.YYYY', '>', 'E'], true],
                            [{ D: '01', M: '02', Y: '2000', D2: '01', M2: '03', Y2: '2000' }, ['DD.MM.YYYY', '<'], true],
                            [{ A: '01.02.2000', B: '01.03.2000' }, ['DD.MM.YYYY', '>'], false],
                            [{ D: '31', M: '02', Y: '2000' }, ['DD.MM.YYYY', '<='], false]],
  stdChk_Complex_Date_Format: [[{ D: '29', M: '02', Y: '2004' }, ['DD', 'MM', 'YYYY'], true],
                               [{ D: '29', M: '02', Y: '2003' }, ['DD', 'MM', 'YYYY'], false],
                               [{ D: '1', M: '02', Y: '2003' }, ['DD', 'MM', 'YYYY'], false],
                               [{ D: '', M: '02', Y: '2003' }, ['DD', 'MM', 'YYYY'], true]],
  stdChk_Range_ComplexDate: [[{ Y: '2000', M: '06', D: '15' }, ['YYYY.MM.DD', '2000.01.01', '2000.12.31'], true],
                             [{ Y: '2001', M: '06', D: '15' }, ['YYYY.MM.DD', '2000.01.01', '2000.12.31'], false],
                             [{ Y: '2000', M: '13', D: '15' }, ['YYYY.MM.DD', '', ''], false],
                             [{ Y: '2000', M: '', D: '15' }, ['YYYY.MM.DD', '2001.01.01', ''], true]],
  stdChk_Sum: [[{ T: '0.3', A: '0.1', B: '0.2' }, [], true], [{ T: '3', A: '1', B: '1' }, [], false],
               [{ T: '2,50', A: '1,25', B: '1.25', C: '' }, [], true], [{ T: '2', A: 'x', B: '2' }, [], false],
               [{ T: '', A: '1' }, [], true]],
  stdCnv_Sum: [[{ T: '', A: '0.1', B: '0.2' }, [], true, '0.3'], [{ T: '', A: '1,5', B: '2' }, [], true, '3,5'],
               [{ T: '5', A: 'x' }, [], false], [{ T: '3', A: '1', B: '2' }, [], true]],
  stdChk_Sync_Filling: [[{ A: '', B: '' }, [], true], [{ A: 'x', B: 'y' }, [], true], [{ A: 'x', B: ' ' }, [], false]],
  stdChk_Filled_Exist: [[{ A: '', B: 'x' }, [], true], [{ A: '', B: '' }, [], false]],
  stdChk_Empty_Exist: [[{ A: '', B: 'x' }, [], true], [{ A: 'x', B: 'y' }, [], false]],
  stdChk_Chkbox_Exclusive: [[{ A: 'Yes', B: '' }, [], true], [{ A: 'Yes', B: 'Yes' }, [], false],
                            [{ A: '', B: '' }, [], false]],
  stdChk_Chkbox_Lesstwo: [[{ A: '', B: '' }, [], true], [{ A: 'Yes', B: '' }, [], true],
                          [{ A: 'Yes', B: 'Yes', C: '' }, [], false]],
  stdChk_Chkbox_Filled_Exist: [[{ A: '', B: 'Yes' }, [], true], [{ A: '', B: '' }, [], false]],
  stdChk_Chkbox_Filled_All: [[{ A: 'Yes', B: 'Yes' }, [], true], [{ A: 'Yes', B: '' }, [], false]],
  stdChk_Chkbox_Empty_Exist: [[{ A: 'Yes', B: '' }, [], true], [{ A: 'Yes', B: 'Yes' }, [], false]],
  stdChk_Chkbox_Empty_All: [[{ A: '', B: '' }, [], true], [{ A: '', B: 'Yes' }, [], false]],
  stdCnv_To_Upper: [['ab \u0451\u044F', [], true, 'AB \u0401\u042F'], ['AB', [], true], ['', [], true]],
  stdCnv_To_Lower: [['AB \u0401\u042F', [], true, 'ab \u0451\u044F']],
  stdCnv_To_Title: [['iVAN-ivanov (pETROV),x', [], true, 'Ivan-Ivanov (Petrov),X'],
                    ['\u0438\u0412\u0410\u041D', [], true, '\u0418\u0432\u0430\u043D']],
  stdCnv_RomanDigits: [['xiv', [], true, 'XIV'], ['\u0445\u0443-\u0430\u0431', [], true, 'XV-\u0410\u0411'],
                       ['\u0428\u041F', [], true, 'IIIII'], ['IV', [], true]],
  stdCnv_Phone: [['1234567', [], true, '123-45-67'], ['12 34 56', [], true, '12-34-56'],
                 ['12345', [], true, '1-23-45'], ['1234', [], true], ['12a4567', [], true]],
  stdCnv_To_Date: [['1/2/1990', [], true, '01.02.1990'], ['01021990', [], true, '01.02.1990'],
                   ['1990-2-1', ['YYYY-MM-DD'], true, '1990-02-01'], ['01.02.90', [], false],
                   ['31.02.1990', [], false], ['01.02.1990', [], true], ['ab', [], false]],
  stdCnv_To_Date_2000: [['01.02.03', [], true, '01.02.2003'], ['010285', [], true, '01.02.1985'],
                        ['01.02.1985', [], true], ['1.2.3', [], false]],
  stdCnv_To_Year_Last_Pos: [['5', [], true, '2025'], ['26', [], true, '2026'], ['27', [], true, '1927'],
                            ['985', [], true, '1985'], ['1985', [], true], ['x', [], false]],
  stdCnv_Ambig_To_Eng: [['\u0420\u0421\u0422 \u0430\u0431', [], true, 'PCT a\u0431']],
  stdCnv_Ambig_To_Rus: [['PCT ab', [], true, '\u0420\u0421\u0422 \u0430b']],
  stdCnv_Del_Symbols: [['a-b c;d', ['-; '], true, 'abcd'], ['abc', ['x'], true]],
};

// Fills: the call on the host that each makes.
const fills = [
  ['stdFil_SubmitForm', ['http://h/cgi-bin/getForm.cgi'], 'caSubmitForm|http://h/cgi-bin/getForm.cgi'],
  ['stdFil_MailForm', ['mailto:a@b.c'], 'caMailForm|mailto:a@b.c'],
  ['stdFil_ResetForm', [], 'caResetForm'],
];

const texts = [helpersFile, checksFile].map(file => fs.readFileSync(file));
texts.forEach((bytes, i) => {
  if (bytes.some(b => b > 0x7E || (b < 0x20 && b !== 0x0A && b !== 0x0D)))
    fault('template ' + i + ' holds bytes outside printable ASCII');
  const error = host.parseError(bytes.toString('latin1'));
  if (error) fault('template ' + i + ' is no ECMAScript 3: ' + error);
});

// A fresh realm with the templates over the host; today is 15 June 2026.
function templateRealm(calls, values, items) {
  const context = host.es3Context(host.addHost({}, calls, values, items));
  context.trap = () => calls.push(['trap']);
  texts.forEach(bytes => vm.runInContext(bytes.toString('latin1'), context));
  vm.runInContext('cpToday = function () { return { day: 15, month: 6, year: 2026 }; };', context);
  return context;
}

// Calls `name` as a handler does: parameters first, then the fields.
function runRule(context, name, fields, params) {
  context.ruleParams = params;
  context.ruleFields = fields;
  return vm.runInContext(
    'cpClearParameters(); for (var i = 0; i < ruleParams.length; i++) cpSetParameter(i, ruleParams[i]);' +
      name + '(ruleFields);',
    context);
}

function show(value) {
  return JSON.stringify(value);
}

for (const [name, cases] of Object.entries(tables)) {
  cases.forEach(([given, params, ok, written, items], n) => {
    const values = typeof given === 'string' ? { F1: given } : Object.assign({}, given);
    const fields = Object.keys(values);
    const calls = [];
    const context = templateRealm(calls, values, items);
    let result;
    try {
      result = runRule(context, name, fields, params);
    } catch (e) {
      fault(name + ' case ' + n + ' threw ' + e.message);
      return;
    }
    if (result !== ok) fault(name + ' case ' + n + ': returned ' + show(result) + ', not ' + show(ok));
    const expected = written === undefined ? [] : [['caSetValue', fields[0], written]];
    if (show(calls) !== show(expected)) fault(name + ' case ' + n + ': calls ' + show(calls) + ', not ' + show(expected));
  });
}

for (const [name, params, call] of fills) {
  const calls = [];
  const result = runRule(templateRealm(calls, { B: '' }), name, ['B'], params);
  const line = calls.map(c => c.join('|')).join(' ');
  if (result !== true || line !== call) fault(name + ': returned ' + show(result) + ' and called ' + line);
}

// Every function the rule makers can name is defined, and has its table.
const sources = ['arule_maker.cpp', 'field_rules.cpp', 'dependency_rules.cpp']
  .map(file => fs.readFileSync(path.join(sourceDir, 'src', 'rules', file), 'latin1')).join('\n');
const named = new Set(sources.match(/"std(Chk|Cnv|Fil)_\w+"/g).map(text => text.slice(1, -1)));
const tested = new Set(Object.keys(tables).concat(fills.map(f => f[0])));
const defined = new Set(texts[1].toString('latin1').match(/^function (std(Chk|Cnv|Fil)_\w+)/gm)
  .map(text => text.slice(9)));
for (const name of named) {
  if (!defined.has(name)) fault(name + ' is named by the rule makers but not defined');
  if (!tested.has(name)) fault(name + ' has no table of cases');
}
for (const name of defined) if (!named.has(name)) fault(name + ' is defined but no rule maker names it');
if (named.size < 40) fault('only ' + named.size + ' names found in the rule makers');

// Values are data, never code or patterns: a hostile value in every field
// of every function runs nothing and throws nothing.
const hostile = ['trap()', '");trap();("', '.*', '(', '\\', '^$|[', "'+trap()+'"];
for (const name of defined) {
  for (const value of hostile) {
    const calls = [];
    const values = { F1: value, F2: value, F3: value, F4: value };
    const context = templateRealm(calls, values);
    try {
      runRule(context, name, Object.keys(values), (tables[name] || [[0, ['x']]])[0][1]);
    } catch (e) {
      fault(name + ' threw on the value ' + show(value) + ': ' + e.message);
    }
    if (calls.some(c => c[0] === 'trap')) fault(name + ' ran the value ' + show(value));
  }
}

// Every function takes its parameters, so that a rule without any does not
// read those of the rule before it.
for (const name of defined) {
  const values = { F1: '01.02.1990' };
  const context = templateRealm([], values);
  runRule(context, name, ['F1'], ['YYYY']);
  values.F1 = '01.02.1990';
  if (vm.runInContext('stdChk_Date(["F1"])', context) !== true) fault(name + ' left its parameters behind');
}

// Handlers that pass return nothing; only false is a failure.
{
  const context = templateRealm([], {});
  const seen = vm.runInContext('[cpHandlerPassed(undefined), cpHandlerPassed(true), cpHandlerPassed(false)]', context);
  if (show(seen) !== show([true, true, false])) fault('cpHandlerPassed: ' + show(seen));
}

faults.forEach(text => console.log(text));
console.log(faults.length ? faults.length + ' faults' : 'all ' + Object.keys(tables).length + ' tables pass');
process.exit(faults.length ? 1 : 0);
