// The viewer side of the rules' run time (PDF_ctx.js) on the mock viewer.
// Arguments: stdHelpers.js, StdChecks.js and PDF_ctx.js, as laid into the
// engine home. Prints one line per failed check and exits non-zero then,
// and last how many checks passed or failed.
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const vm = require('vm');
const { host, kDisplay, makeViewer, fire } = require(path.join(__dirname, 'mock_viewer.js'));

const [helpers, checks, ctx] = process.argv.slice(2, 5).map(file => fs.readFileSync(file, 'latin1'));
// The converter drops the lines of PDF_ctx.js that begin with '/'.
const ctxAsCopied = ctx.split(/\r?\n/).filter(line => line[0] !== '/').join('\n');

let ran = 0;
let failures = 0;
function check(title, body) {
  ran++;
  try {
    body();
  } catch (e) {
    failures++;
    console.log('FAIL ' + title + ': ' + e.message);
  }
}

// A viewer with two pages, ZP12 and ZP13, running the templates after the
// given "!Handlers" stand-in; the document has opened.
const kFields = {
  'P0': {}, 'P0.ZP12.Name': { value: 'Ann' }, 'P0.ZP12.Name__l_': { display: kDisplay.hidden },
  'P0.ZP12.Agree': { type: 'checkbox', value: 'Off' }, 'P0.ZP12.Town': { type: 'combobox', items: ['Oslo', 'Rome'] },
  'P1': {}, 'P1.ZP13.Name': { value: '' }, 'P1.ZP13.Sum': { value: '12' },
};
function openViewer(handlers, answers, fields = kFields, pages = ['ZP12', 'ZP13']) {
  const viewer = makeViewer(fields, answers);
  vm.runInContext(handlers || '', viewer.context);
  for (const text of [helpers, checks, ctxAsCopied]) vm.runInContext(text, viewer.context);
  vm.runInContext(`LumbrixTCTX.PagesId = ${JSON.stringify(pages)}; LumbrixTCTX.Logic = true;`, viewer.context);
  return viewer;
}
const kRecordingHandlers = ['ceOnFieldGetFocus', 'ceOnFieldKillFocus', 'ceOnFieldChange']
  .map(name => `function ${name}(id) { dispatched.push("${name} " + id); }`).join('\n') + '\nvar dispatched = [];';

check('the templates are ASCII ECMAScript 3, with only comments on lines that begin with a slash', () => {
  assert.ok(/^[\x00-\x7f]*$/.test(ctx), 'PDF_ctx.js holds a byte above 127');
  ctx.split(/\r?\n/).forEach((line, n) => assert.ok(line[0] !== '/' || line.startsWith('//'), `line ${n + 1}: ${line}`));
  for (const text of [helpers, checks, ctx, ctxAsCopied, [helpers, checks, ctxAsCopied].join('\r')])
    assert.strictEqual(host.parseError(text), null);
});

check('field actions reach the dispatchers by the compiled names', () => {
  const viewer = openViewer(kRecordingHandlers);
  const cases = [
    ['P0.ZP12.Name', 'pdfGetFocus();', {}, 'ceOnFieldGetFocus ZP12.Name'],
    ['P1.ZP13.Sum', 'pdfKillFocus();', {}, 'ceOnFieldKillFocus ZP13.Sum'],
    ['P1.ZP13.Sum', 'if (LumbrixTCTX.Logic) pdfFieldChange();', { name: 'Format' }, 'ceOnFieldChange ZP13.Sum'],
    ['P0.ZP12.Town', 'if (LumbrixTCTX.Logic) pdfFieldChange();', { name: 'Keystroke', willCommit: true },
     'ceOnFieldChange ZP12.Town'],
  ];
  for (const [field, action, spec, expected] of cases) {
    vm.runInContext('dispatched = [];', viewer.context);
    fire(viewer, field, action, spec);
    assert.deepStrictEqual(Array.from(viewer.context.dispatched), [expected], action + ' on ' + field);
  }
});

check('no rule runs before the document has opened, nor on a keystroke not yet committed', () => {
  const viewer = openViewer(kRecordingHandlers);
  fire(viewer, 'P0.ZP12.Town', 'pdfFieldChange();', { name: 'Keystroke', willCommit: false });
  vm.runInContext('LumbrixTCTX.Logic = false;', viewer.context);
  for (const action of ['pdfGetFocus();', 'pdfKillFocus();', 'pdfFieldChange();']) fire(viewer, 'P0.ZP12.Name', action);
  assert.deepStrictEqual(Array.from(viewer.context.dispatched), []);
});

check('without compiled handlers the field and form events run on fallbacks', () => {
  const viewer = openViewer('');
  for (const action of ['pdfGetFocus();', 'pdfKillFocus();', 'pdfFieldChange();']) fire(viewer, 'P0.ZP12.Name', action);
  for (const handler of ['ceOnFormOpen', 'ceOnFormClose', 'ceOnFormSubmit', 'ceOnFormClear'])
    assert.strictEqual(vm.runInContext(`cpHandlerPassed(${handler}())`, viewer.context), true, handler);
});

check('error marks show and hide the lamp, and a field without a lamp is skipped', () => {
  const viewer = openViewer('');
  const lamp = viewer.table['P0.ZP12.Name__l_'];
  vm.runInContext('caSetFieldError("ZP12.Name", "wrong")', viewer.context);
  assert.strictEqual(lamp.display, kDisplay.visible);
  vm.runInContext('caSetFieldNoErr("ZP12.Name")', viewer.context);
  assert.strictEqual(lamp.display, kDisplay.hidden);
  vm.runInContext('caSetFieldWarning("ZP12.Name", "doubtful")', viewer.context);
  assert.strictEqual(lamp.display, kDisplay.visible);
  vm.runInContext('caSetFieldError("ZP13.Name", "x"); caSetFieldNoErr("ZP13.Name"); caSetFieldError("ZP99.F", "x");',
                  viewer.context);
});

check('values, check boxes and word lists read and write through the document names', () => {
  const viewer = openViewer('');
  const read = expr => vm.runInContext(expr, viewer.context);
  assert.strictEqual(read('caGetValue("ZP12.Name")'), 'Ann');
  assert.strictEqual(read('caGetValue("Name")'), 'Ann', 'an ID without a page stands on the first page');
  assert.strictEqual(read('caGetValue("ZP12.Agree")'), '', 'a clear check box reads empty');
  assert.strictEqual(read('caGetValue("ZP12.Missing") + caGetValue("ZP99.Name")'), '');
  read('caSetValue("ZP13.Sum", "13"); caSetValue("ZP12.Agree", "Yes"); caSetValue("ZP99.Name", "x")');
  assert.strictEqual(viewer.table['P1.ZP13.Sum'].value, '13');
  assert.strictEqual(read('caGetValue("ZP12.Agree")'), 'Yes');
  assert.strictEqual(read('caGetItems("ZP12.Town").join("|")'), 'Oslo|Rome');
  assert.strictEqual(read('caGetItems("ZP12.Name").length + caGetItems("ZP99.Name").length'), 0);
});

check('messages, focus and the form calls go to the viewer', () => {
  const viewer = openViewer('', [2, 1]);
  const answers = vm.runInContext(
    '[caMessage("Sure?", LumbrixTCTX.MESSAGE_TYPE_WARNING, LumbrixTCTX.BUTTONGROUP_OK_CANCEL),' +
    ' caMessage("Wrong", LumbrixTCTX.MESSAGE_TYPE_ERROR, LumbrixTCTX.BUTTONGROUP_OK)].join(",")', viewer.context);
  assert.strictEqual(answers, '2,1');
  vm.runInContext('caSetFocus("ZP13.Sum"); caSetFocus("ZP99.X"); caSubmitForm("http://h/f");' +
                  'caMailForm("mailto:a@b.c"); caResetForm();', viewer.context);
  assert.deepStrictEqual(JSON.parse(JSON.stringify(viewer.calls)), [
    ['alert', { cMsg: 'Sure?', nIcon: 1, nType: 1 }], ['alert', { cMsg: 'Wrong', nIcon: 0, nType: 0 }],
    ['setFocus', 'P1.ZP13.Sum'], ['submitForm', { cURL: 'http://h/f' }], ['mailForm', false, 'a@b.c'], ['resetForm']]);
});

check('pages that share an identifier are told apart by their index', () => {
  const fields = {
    'P0': {}, 'P0.ZP21.A': { value: 'front' }, 'P0.ZP21.A__l_': { display: kDisplay.hidden },
    'P1': {}, 'P1.ZP21.A': { value: 'reverse' }, 'P1.ZP21.A__l_': { display: kDisplay.hidden },
    'P2': {}, 'P2.ZP21.A': { value: 'third' },
  };
  const viewer = openViewer(kRecordingHandlers, [], fields, ['ZP21', 'ZP21', 'ZP21']);
  const read = expr => vm.runInContext(expr, viewer.context);
  for (const [field, compiled] of [['P0.ZP21.A', 'ZP21.A'], ['P1.ZP21.A', 'ZP21#1.A'], ['P2.ZP21.A', 'ZP21#2.A']]) {
    read('dispatched = [];');
    fire(viewer, field, 'pdfKillFocus();');
    assert.deepStrictEqual(Array.from(viewer.context.dispatched), ['ceOnFieldKillFocus ' + compiled]);
    assert.strictEqual(read(`pdfDocumentName("${compiled}")`), field);
  }
  assert.strictEqual(read('caGetValue("ZP21#1.A") + "," + caGetValue("ZP21.A") + "," + caGetValue("ZP21#2.A")'),
                     'reverse,front,third');
  read('caSetFieldError("ZP21#1.A", "wrong")');
  assert.strictEqual(viewer.table['P1.ZP21.A__l_'].display, kDisplay.visible);
  assert.strictEqual(viewer.table['P0.ZP21.A__l_'].display, kDisplay.hidden);
});

check('in field events the lamps speak; a box while sending, for a question, or without a lamp', () => {
  const fields = Object.assign({}, kFields, { 'P1.ZP13.Name': { value: '', userName: 'Surname' } });
  const error = 'LumbrixTCTX.MESSAGE_TYPE_ERROR, LumbrixTCTX.BUTTONGROUP_OK';
  const question = 'LumbrixTCTX.MESSAGE_TYPE_WARNING, LumbrixTCTX.BUTTONGROUP_OK_CANCEL';
  const cases = [
    // [output type, marks made, message kind, the answer a box gives, alerts expected, answer expected]
    ['LAMP', 'caSetFieldError("ZP12.Name", "Wrong")', error, 1, [], 'OK'],
    ['LAMP', 'caSetFieldWarning("ZP12.Name", "Wrong")', question, 2, ['Wrong\nName'], 'CANCEL'],
    ['LAMP', 'caSetFieldError("ZP13.Name", "Wrong")', error, 1, ['Wrong\nSurname'], 'OK'],
    ['LAMP', 'caSetFieldError("ZP13.Sum", "Wrong"); caSetFieldError("ZP12.Name", "Wrong")', error, 1, [], 'OK'],
    ['LAMP', '', error, 1, ['Wrong'], 'OK'],
    ['BOX', 'caSetFieldError("ZP12.Name", "Wrong"); caSetFieldError("ZP13.Sum", "Wrong")', error, 1,
     ['Wrong\nName, Sum'], 'OK'],
  ];
  for (const [output, marks, kind, answer, alerts, expected] of cases) {
    const viewer = openViewer('', [answer], fields);
    const got = vm.runInContext(`LumbrixTCTX.CurOutType = LumbrixTCTX.OUTPUTTYPE_${output}; ${marks};
      caMessage("Wrong", ${kind}) == LumbrixTCTX.BUTTONTYPE_OK ? "OK" : "CANCEL"`, viewer.context);
    const shown = viewer.calls.filter(c => c[0] === 'alert').map(c => c[1].cMsg);
    assert.deepStrictEqual([shown, got], [alerts, expected], output + ' ' + marks);
    if (marks.includes('ZP12.Name')) assert.strictEqual(viewer.table['P0.ZP12.Name__l_'].userName, 'Wrong');
  }
});

check('submit and mail send only once the submit function of every page has passed', () => {
  const handlers = `var order = [], verdicts = {};
    function ZP21_ceOnFormSubmit() { return submitted("ZP21"); }
    function ZP21$231_ceOnFormSubmit() { return submitted("ZP21#1"); }
    function ZP$2D13_ceOnFormSubmit() { return submitted("ZP-13"); }
    function submitted(page) {
      order.push(page + ":" + LumbrixTCTX.CurOutType);
      if (verdicts[page] == "throw") throw new Error(page);
      return verdicts[page];
    }`;
  const fields = { 'P0': {}, 'P0.ZP21.A': {}, 'P1': {}, 'P1.ZP21.B': {}, 'P2': {}, 'P2.ZP-13.C': {}, 'P3': {}, 'P3.ZP14.D': {} };
  const cases = [
    // [verdicts, pages run (output type 2 is the box), sent]
    [{}, ['ZP21:2', 'ZP21#1:2', 'ZP-13:2'], true],
    [{ 'ZP21#1': true, 'ZP-13': false }, ['ZP21:2', 'ZP21#1:2', 'ZP-13:2'], false],
    [{ 'ZP21': false }, ['ZP21:2'], false],
    [{ 'ZP21#1': 'throw' }, ['ZP21:2', 'ZP21#1:2'], false],
  ];
  for (const call of ['caSubmitForm("http://h/f")', 'caMailForm("mailto:a@b.c")']) {
    for (const [verdicts, order, sent] of cases) {
      const viewer = openViewer(handlers, [], fields, ['ZP21', 'ZP21', 'ZP-13', 'ZP14']);
      vm.runInContext(`verdicts = ${JSON.stringify(verdicts)};`, viewer.context);
      let thrown = false;
      try {
        vm.runInContext(call, viewer.context);
      } catch (e) {
        thrown = true;
      }
      assert.deepStrictEqual(Array.from(viewer.context.order), order, call + JSON.stringify(verdicts));
      assert.strictEqual(viewer.calls.length, sent ? 1 : 0, call + JSON.stringify(verdicts));
      assert.strictEqual(thrown, verdicts['ZP21#1'] === 'throw');
      assert.strictEqual(vm.runInContext('LumbrixTCTX.CurOutType', viewer.context), 1, 'back to the lamps');
    }
  }
});

console.log(failures ? failures + ' of ' + ran + ' checks fail' : 'all ' + ran + ' checks pass');
process.exit(failures ? 1 : 0);
