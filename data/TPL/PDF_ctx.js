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
// call a field "<page name>.<ID>", where the page name is the page's
// identifier; a page whose identifier an earlier page has too (the front
// and the reverse of one application share theirs) is named by the
// identifier, "#" and its index, so that each page's rules find that page's
// fields. The open script fills LumbrixTCTX.PagesId with the identifier of
// each page index, which leads back to the document name.
// The error lamp of a field is the hidden push button named after the field
// with "__l_"; a document converted without lamps has none.

// The document, as document-level scripts see it when they are loaded.
var pdfDocument = this;

// The name by which the rules call the fields of page i.
function pdfPageName(i) {
  var pages = LumbrixTCTX.PagesId;
  for (var j = 0; j < i; j++)
    if (pages[j] == pages[i]) return pages[i] + "#" + i;
  return String(pages[i]);
}

// "P<i>.<page>.<ID>" to "<page name>.<ID>".
function pdfCompiledName(documentName) {
  var name = String(documentName);
  var parts = /^P(\d+)\.[^.]*\.([\s\S]*)$/.exec(name);
  if (parts && Number(parts[1]) < LumbrixTCTX.PagesId.length)
    return pdfPageName(Number(parts[1])) + "." + parts[2];
  var dot = name.indexOf(".");
  return dot < 0 ? name : name.substring(dot + 1);
}

// "<page name>.<ID>" to "P<i>.<page>.<ID>"; an ID without a page stands on
// the first page. A page the document does not hold leaves the name as it is.
function pdfDocumentName(name) {
  var text = String(name);
  var dot = text.indexOf(".");
  var pages = LumbrixTCTX.PagesId;
  if (dot < 0) return pages.length > 0 ? "P0." + pages[0] + "." + text : text;
  var page = text.substring(0, dot);
  for (var i = 0; i < pages.length; i++)
    if (pdfPageName(i) == page) return "P" + i + "." + pages[i] + text.substring(dot);
  return text;
}

// The field of a rule's name, or null.
function pdfField(name) {
  return pdfDocument.getField(pdfDocumentName(name));
}

// Shows or hides the field's lamp, which tells the message when it is
// pointed at; false when the field has no lamp.
function pdfShowLamp(name, shown, text) {
  var lamp = pdfDocument.getField(pdfDocumentName(name) + "__l_");
  if (lamp == null) return false;
  lamp.display = shown ? display.visible : display.hidden;
  if (shown) lamp.userName = String(text);
  return true;
}

// The fields a rule has marked since the last message, {name, lit}: the
// message that follows the marks is about them.
var pdfMarked = new Array();

function pdfMark(name, text) {
  pdfMarked.push({ name: name, lit: pdfShowLamp(name, true, text) });
}

function pdfAnyLit(marked) {
  for (var i = 0; i < marked.length; i++)
    if (marked[i].lit) return true;
  return false;
}

// A field as a message names it: its tool tip, else its ID.
function pdfFieldLabel(name) {
  var field = pdfField(name);
  if (field != null && field.userName) return String(field.userName);
  var text = String(name);
  return text.substring(text.indexOf(".") + 1);
}

function pdfMessageText(text, marked) {
  var names = "";
  for (var i = 0; i < marked.length; i++)
    names += (i > 0 ? ", " : "") + pdfFieldLabel(marked[i].name);
  if (names == "") return String(text);
  return text == "" ? names : String(text) + "\n" + names;
}

// Field events. The field actions call these; they run the rules only once
// the document has opened.

function pdfEventField() {
  return pdfCompiledName(event.target.name);
}

function pdfGetFocus() {
  if (!LumbrixTCTX.Logic) return;
  pdfMarked = new Array();
  ceOnFieldGetFocus(pdfEventField());
}

function pdfKillFocus() {
  if (!LumbrixTCTX.Logic) return;
  pdfMarked = new Array();
  ceOnFieldKillFocus(pdfEventField());
}

// A keystroke action fires on every key typed into a word-list field; the
// rules see the field's text only when the entry is committed.
function pdfFieldChange() {
  if (!LumbrixTCTX.Logic) return;
  if (event.name == "Keystroke" && !event.willCommit) return;
  pdfMarked = new Array();
  ceOnFieldChange(pdfEventField());
}

// Submit functions are named by their page: "<page>_ceOnFormSubmit", the
// page name spelled as the rules compiler spells it in a function name:
// letters, digits and "_" stay; any other character, and a digit that
// begins the name, becomes "$" and the hex of its Windows-1251 byte.
// pdfHighBytes holds the characters of the bytes 0x80 to 0xBF.
var pdfHighBytes =
  "\u0402\u0403\u201A\u0453\u201E\u2026\u2020\u2021\u20AC\u2030\u0409\u2039\u040A\u040C\u040B\u040F" +
  "\u0452\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u0098\u2122\u0459\u203A\u045A\u045C\u045B\u045F" +
  "\u00A0\u040E\u045E\u0408\u00A4\u0490\u00A6\u00A7\u0401\u00A9\u0404\u00AB\u00AC\u00AD\u00AE\u0407" +
  "\u00B0\u00B1\u0406\u0456\u0491\u00B5\u00B6\u00B7\u0451\u2116\u0454\u00BB\u0458\u0405\u0455\u0457";

function pdfHexEscape(ch) {
  var digits = "0123456789ABCDEF";
  var code = ch.charCodeAt(0);
  if (code >= 0x80) {
    var at = pdfHighBytes.indexOf(ch);
    code = at < 0 ? 0x3F : 0x80 + at;
  }
  return "$" + digits.charAt(code >> 4) + digits.charAt(code & 15);
}

function pdfIdentifierPart(text) {
  var out = "";
  for (var i = 0; i < text.length; i++) {
    var ch = text.charAt(i), code = text.charCodeAt(i);
    var letter = /[A-Za-z_]/.test(ch) || (code >= 0x410 && code <= 0x44F) || code == 0x401 || code == 0x451;
    out += letter || (/[0-9]/.test(ch) && i > 0) ? ch : pdfHexEscape(ch);
  }
  return out;
}

// The submit function of page i, or null. Its name is made of identifier
// characters only, so evaluating it finds the function the way the calls
// of this script find the dispatchers, wherever the viewer keeps the
// document's functions.
function pdfSubmitFunction(i) {
  var name = pdfIdentifierPart(pdfPageName(i)) + "_ceOnFormSubmit";
  return eval("typeof " + name) == "function" ? eval(name) : null;
}

// The form is sent only once the submit function of every page that has
// one has passed; their messages speak in boxes meanwhile.
function pdfSubmitPassed() {
  var passed = true;
  pdfMarked = new Array();
  LumbrixTCTX.CurOutType = LumbrixTCTX.OUTPUTTYPE_BOX;
  try {
    for (var i = 0; passed && i < LumbrixTCTX.PagesId.length; i++) {
      var handler = pdfSubmitFunction(i);
      if (handler != null) passed = cpHandlerPassed(handler());
    }
  } finally {
    LumbrixTCTX.CurOutType = LumbrixTCTX.OUTPUTTYPE_LAMP;
  }
  return passed;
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
  pdfMark(name, text);
}

function caSetFieldWarning(name, text) {
  pdfMark(name, text);
}

function caSetFieldNoErr(name) {
  pdfShowLamp(name, false);
}

// In field events the lamps of the fields a rule marked speak for it. A
// box is shown while the form is sent, for a question, and when none of
// the marked fields has a lamp to light (a document converted without
// lamps), which would leave the message unsaid; it names the fields. The
// message types and button groups keep the numbers of app.alert's icon and
// button kinds; of its answers, only Cancel (2) is not an OK.
function caMessage(text, type, group) {
  var marked = pdfMarked;
  pdfMarked = new Array();
  if (LumbrixTCTX.CurOutType != LumbrixTCTX.OUTPUTTYPE_BOX && group != LumbrixTCTX.BUTTONGROUP_OK_CANCEL &&
      pdfAnyLit(marked))
    return LumbrixTCTX.BUTTONTYPE_OK;
  var answer = app.alert({ cMsg: pdfMessageText(text, marked), nIcon: type, nType: group });
  return answer == 2 ? LumbrixTCTX.BUTTONTYPE_CANCEL : LumbrixTCTX.BUTTONTYPE_OK;
}

function caSetFocus(name) {
  var field = pdfField(name);
  if (field != null) field.setFocus();
}

function caSubmitForm(url) {
  if (pdfSubmitPassed()) pdfDocument.submitForm({ cURL: String(url) });
}

function caMailForm(url) {
  if (pdfSubmitPassed()) pdfDocument.mailForm(false, String(url).replace(/^mailto:/i, ""));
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
