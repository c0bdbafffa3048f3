// A stand-in PDF viewer for the node harnesses of the converted documents:
// the document object (getField, numPages, submitForm, mailForm, resetForm),
// app.alert, the display constants and the event object, in a realm cut down
// to ECMAScript 3. Every call the scripts make on the viewer is recorded.
'use strict';
const path = require('path');
const vm = require('vm');
const host = require(path.join(__dirname, '..', '..', '..', 'mirsol', 'tests', 'script_host.js'));

const kDisplay = { visible: 0, hidden: 1, noPrint: 2, noView: 3 };

// One field of the mock document: `spec` gives its value, type ("text",
// "checkbox", "combobox", "button"), display, tool tip (userName) and
// word-list items. A root field "P<i>" answers getArray() with its widgets'
// fields.
function makeField(name, spec, calls) {
  const field = {
    name,
    type: spec.type || 'text',
    userName: spec.userName === undefined ? '' : spec.userName,
    value: spec.value === undefined ? '' : spec.value,
    display: spec.display === undefined ? kDisplay.visible : spec.display,
    items: spec.items ? spec.items.slice() : [],
    setFocus() { calls.push(['setFocus', name]); },
    setItems(items) { field.items = items.slice(); },
    getItemAt(i, exported) { return field.items[i]; },
  };
  Object.defineProperty(field, 'numItems', { get: () => field.items.length });
  return field;
}

// `fields` maps document field names to their specs; `answers` are what the
// alert boxes answer, in turn (OK, 1, once they run out).
function makeViewer(fields, answers = []) {
  const calls = [];
  const table = {};
  for (const [name, spec] of Object.entries(fields)) table[name] = makeField(name, spec, calls);
  const pages = Object.keys(table).filter(n => /^P\d+$/.test(n));
  for (const page of pages)
    table[page].getArray = () => Object.keys(table).filter(n => n.startsWith(page + '.')).map(n => table[n]);
  const context = {
    numPages: pages.length,
    getField: name => (Object.prototype.hasOwnProperty.call(table, name) ? table[name] : null),
    submitForm() { calls.push(['submitForm', ...arguments]); },
    mailForm() { calls.push(['mailForm', ...arguments]); },
    resetForm() { calls.push(['resetForm', ...arguments]); },
    app: { alert() { calls.push(['alert', ...arguments]); return answers.length ? answers.shift() : 1; } },
    display: kDisplay,
    event: null,
  };
  host.es3Context(context);
  return { context, table, calls };
}

// Fires a field event at the named document field, as the viewer runs the
// field's action text.
function fire(viewer, fieldName, action, eventSpec = {}) {
  viewer.context.event = Object.assign({ target: viewer.table[fieldName], name: 'Blur', willCommit: true }, eventSpec);
  return vm.runInContext(action, viewer.context);
}

module.exports = { host, kDisplay, makeViewer, fire };
