// Run time of compiled form rules, part three: the PDF viewer's side of the
// host contract stated at the head of stdHelpers.js.
//
// The converter copies this file into the document's standard script after
// stdHelpers.js and StdChecks.js and drops every line that begins with '/',
// so a comment here starts a line with "//" and no line of code starts with
// '/'. ECMAScript 3 and ASCII only, as in the other templates.
//
// Field names. A document field is named "P<i>.<page>.<ID>": a root field
// per page index i, the page's identifier, then the field's ID. The rules
// call a field "<page>.<ID>"; the open script fills LumbrixTCTX.PagesId with
// the identifier of each page index, which leads back to the document name.
// The error lamp of a field is the hidden push button named after the field
// with "__l_"; a document converted without lamps has none, and a rule's
// mark on such a field is simply not shown.

// The document, as document-level scripts see it when they are loaded.
var pdfDocument = this;

// "P<i>.<page>.<ID>" to "<page>.<ID>".
function pdfCompiledName(documentName) {
  var name = String(documentName);
  var dot = name.indexOf(".");
  return dot < 0 ? name : name.substring(dot + 1);
}

// "<page>.<ID>" to "P<i>.<page>.<ID>"; an ID without a page stands on the
// first page. A page the document does not hold leaves the name as it is.
function pdfDocumentName(name) {
  var text = String(name);
  var dot = text.indexOf(".");
  var pages = LumbrixTCTX.PagesId;
  if (dot < 0) return pages.length > 0 ? "P0." + pages[0] + "." + text : text;
  var page = text.substring(0, dot);
  for (var i = 0; i < pages.length; i++)
    if (pages[i] == page) return "P" + i + "." + text;
  return text;
}

// The field of a rule's name, or null.
function pdfField(name) {
  return pdfDocument.getField(pdfDocumentName(name));
}

function pdfShowLamp(name, shown) {
  var lamp = pdfDocument.getField(pdfDocumentName(name) + "__l_");
  if (lamp != null) lamp.display = shown ? display.visible : display.hidden;
}

// Field events. The field actions call these; they run the rules only once
// the document has opened.

function pdfEventField() {
  return pdfCompiledName(event.target.name);
}

function pdfGetFocus() {
  if (LumbrixTCTX.Logic) ceOnFieldGetFocus(pdfEventField());
}

function pdfKillFocus() {
  if (LumbrixTCTX.Logic) ceOnFieldKillFocus(pdfEventField());
}

// A keystroke action fires on every key typed into a word-list field; the
// rules see the field's text only when the entry is committed.
function pdfFieldChange() {
  if (!LumbrixTCTX.Logic) return;
  if (event.name == "Keystroke" && !event.willCommit) return;
  ceOnFieldChange(pdfEventField());
}

// The host contract.

function caGetValue(name) {
  var field = pdfField(name);
  if (field == null || field.value == null) return "";
  if (field.type == "checkbox" && field.value == "Off") return "";
  return String(field.value);
}

function caSetValue(name, text) {
  var field = pdfField(name);
  if (field != null) field.value = text;
}

function caGetItems(name) {
  var items = new Array();
  var field = pdfField(name);
  if (field == null || typeof field.numItems != "number") return items;
  for (var i = 0; i < field.numItems; i++)
    items.push(field.getItemAt(i, false));
  return items;
}

function caSetFieldError(name, text) {
  pdfShowLamp(name, true);
}

function caSetFieldWarning(name, text) {
  pdfShowLamp(name, true);
}

function caSetFieldNoErr(name) {
  pdfShowLamp(name, false);
}

// The message types and button groups keep the numbers of app.alert's icon
// and button kinds; of its answers, only Cancel (2) is not an OK.
function caMessage(text, type, group) {
  var answer = app.alert({ cMsg: String(text), nIcon: type, nType: group });
  return answer == 2 ? LumbrixTCTX.BUTTONTYPE_CANCEL : LumbrixTCTX.BUTTONTYPE_OK;
}

function caSetFocus(name) {
  var field = pdfField(name);
  if (field != null) field.setFocus();
}

function caSubmitForm(url) {
  pdfDocument.submitForm({ cURL: String(url) });
}

function caMailForm(url) {
  pdfDocument.mailForm(false, String(url).replace(/^mailto:/i, ""));
}

function caResetForm() {
  pdfDocument.resetForm();
}

// A document whose rules compiled to no handlers still has field actions
// that call the dispatchers. Those come from the "!Handlers" script, which
// the viewer runs before this one: a handler is defined here only where that
// script left it out.
if (typeof ceOnFieldGetFocus == "undefined") ceOnFieldGetFocus = function (id) { return true; };
if (typeof ceOnFieldKillFocus == "undefined") ceOnFieldKillFocus = function (id) { return true; };
if (typeof ceOnFieldChange == "undefined") ceOnFieldChange = function (id) { return true; };
if (typeof ceOnFormOpen == "undefined") ceOnFormOpen = function () { return true; };
if (typeof ceOnFormClose == "undefined") ceOnFormClose = function () { return true; };
if (typeof ceOnFormSubmit == "undefined") ceOnFormSubmit = function () { return true; };
if (typeof ceOnFormClear == "undefined") ceOnFormClear = function () { return true; };
