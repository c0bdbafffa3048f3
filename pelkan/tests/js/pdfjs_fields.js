// Judges converted documents as pdf.js reads them: the fields pdf.js finds,
// by their full names, and, in a document with scripts, the scripts as
// pdf.js decodes them run on the mock viewer made of those fields, each
// checked field's own focus and blur actions fired with a bad and a good
// value. Argument: a JSON file holding an array of jobs
//   {pdf, scripts, lamps, bad, fields: [{name, kind: "text" | "choice" | "checkbox", value, checked}],
//    submit (optional): {button, required}}
// where a checked field checks that it holds a date: it is left holding
// `bad`, which its check must refuse (lighting its lamp when the document
// has lamps, else in a box) and sending the focus back, then its own
// `value`, which the check must take. A job with `submit` names a Submit
// button and a field that must be filled in: pressed with that field
// filled in, the button must send the form; with the field empty, it must
// send nothing and say why in a box. Prints a line "BAD <pdf>: <what>" for
// every expectation that fails, then "judged <count of jobs>".
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');
const pdfjs = require('/usr/share/nodejs/pdfjs-dist/build/pdf.js');
const { kDisplay, makeViewer, fire } = require(path.join(__dirname, 'mock_viewer.js'));

const kTypes = { text: 'text', checkbox: 'checkbox', button: 'button' };

// The viewer's fields: the terminal ones and the page roots, as pdf.js
// gives them.
function viewerFields(objects) {
  const fields = {};
  for (const [name, [first]] of Object.entries(objects)) {
    if (first.kidIds && !/^P\d+$/.test(name)) continue;
    fields[name] = {
      type: kTypes[first.type] || 'text',
      value: first.value == null ? '' : String(first.value),
      display: first.hidden ? kDisplay.hidden : kDisplay.visible,
    };
  }
  return fields;
}

function outcome(viewer) {
  const lamps = Object.keys(viewer.table).filter(n => n.endsWith('__l_') && viewer.table[n].display === kDisplay.visible);
  const alerts = viewer.calls.filter(c => c[0] === 'alert').length;
  const calls = viewer.calls.filter(c => c[0] !== 'alert').map(c => c[0] + ' ' + c[1]);
  return JSON.stringify({ lamps: lamps.map(n => n.slice(0, -4)), alerts, calls });
}

function judgeSubmit(submit, objects, viewer, bad) {
  const actions = objects[submit.button] && objects[submit.button][0].actions;
  if (!actions || !actions['Mouse Down']) {
    bad(`${JSON.stringify(submit.button)} has no mouse-down action`);
    return;
  }
  // Filled in first: a refusal sends the focus to the field, and the rules
  // take no other field's event until the field is left.
  for (const [typed, sends] of [['filled', true], ['', false]]) {
    viewer.table[submit.required].value = typed;
    viewer.calls.length = 0;
    fire(viewer, submit.button, actions['Mouse Down'][0]);
    const sent = viewer.calls.some(c => c[0] === 'submitForm');
    const told = viewer.calls.some(c => c[0] === 'alert');
    if (sent !== sends || told === sends)
      bad(`Submit with ${JSON.stringify(submit.required)} holding ${JSON.stringify(typed)}: ` +
          JSON.stringify(viewer.calls.map(c => c[0])));
  }
}

async function judge(job, bad) {
  const doc = await pdfjs.getDocument({ data: new Uint8Array(fs.readFileSync(job.pdf)), verbosity: 0 }).promise;
  const objects = (await doc.getFieldObjects()) || {};
  for (const [name, widgets] of Object.entries(objects))
    if (widgets.length > 1) bad(`${widgets.length} widgets named ${JSON.stringify(name)}`);
  for (const field of job.fields) {
    const found = objects[field.name];
    if (!found) {
      bad(`no field ${JSON.stringify(field.name)}`);
      continue;
    }
    if (field.kind !== 'checkbox' && found[0].value !== field.value)
      bad(`${JSON.stringify(field.name)} holds ${JSON.stringify(found[0].value)}`);
    if (field.kind === 'choice' && found[0].type !== 'combobox')
      bad(`${JSON.stringify(field.name)} is a ${found[0].type}, not a combo box`);
  }
  if (!job.scripts) return;

  const viewer = makeViewer(viewerFields(objects));
  for (const script of (await doc.getJavaScript()) || []) vm.runInContext(script, viewer.context);
  const page = await doc.getPage(1);
  for (const script of ((await page.getJSActions()) || {}).Open || []) vm.runInContext(script, viewer.context);
  if (vm.runInContext('LumbrixTCTX.Logic', viewer.context) !== true) bad('the scripts did not turn the checks on');
  for (const field of job.fields.filter(f => f.checked)) {
    const actions = objects[field.name] && objects[field.name][0].actions;
    if (!actions || !actions.Focus || !actions.Blur) {
      bad(`${JSON.stringify(field.name)} has no focus and blur actions`);
      continue;
    }
    const verdicts = [
      [job.bad, { lamps: job.lamps ? [field.name] : [], alerts: job.lamps ? 0 : 1, calls: ['setFocus ' + field.name] }],
      [field.value, { lamps: [], alerts: 0, calls: [] }],
    ];
    for (const [typed, expected] of verdicts) {
      fire(viewer, field.name, actions.Focus[0]);
      viewer.calls.length = 0;
      viewer.table[field.name].value = typed;
      fire(viewer, field.name, actions.Blur[0]);
      const got = outcome(viewer);
      if (got !== JSON.stringify(expected))
        bad(`${JSON.stringify(field.name)} left with ${typed}: ${got}, not ${JSON.stringify(expected)}`);
    }
  }
  if (job.submit) judgeSubmit(job.submit, objects, viewer, bad);
}

(async () => {
  const jobs = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
  for (const job of jobs) {
    try {
      await judge(job, what => console.log(`BAD ${path.basename(job.pdf)}: ${what}`));
    } catch (e) {
      console.log(`BAD ${path.basename(job.pdf)}: ${e}`);
    }
  }
  console.log(`judged ${jobs.length}`);
})();
