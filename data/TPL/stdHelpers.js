// Run time of compiled form rules, part one: the host contract, the rule
// context, rule parameters and the helpers that the standard rules share.
//
// A document that carries compiled rules loads this file, then StdChecks.js,
// then its host's context script. Everything here is ECMAScript 3 and ASCII:
// the converters copy these bytes into Windows-1251 documents, so Cyrillic
// letters are written as \u escapes.
//
// Host contract. The context script of each kind of document defines:
//   caGetValue(name)              the field's text, "" when empty; a check box
//                                 reads "" when clear, a non-empty text when set
//   caSetValue(name, text)        replaces the field's text
//   caGetItems(name)              the values of the field's word list, an Array;
//                                 empty when the field has none
//   caSetFieldError(name, text)   marks the field as wrong, with the message
//   caSetFieldWarning(name, text) marks the field as doubtful, with the message
//   caSetFieldNoErr(name)         takes the field's mark away
//   caMessage(text, type, group)  tells the user (a box when CurOutType is
//                                 OUTPUTTYPE_BOX, the field marks' own way when
//                                 it is OUTPUTTYPE_LAMP, a box there too where
//                                 no mark can show; a question, group
//                                 BUTTONGROUP_OK_CANCEL, is always asked);
//                                 returns the BUTTONTYPE_ of the answer,
//                                 BUTTONTYPE_OK when nothing was asked
//   caSetFocus(name)              moves the input focus to the field
//   caSubmitForm(url)             sends the filled form to an http address,
//                                 once the form's submit handlers have passed
//   caMailForm(url)               the same to a "mailto:" address
//   caResetForm()                 empties every field
// A field name is the field's ID, or "<page>.<ID>" ("P1.F1") in a document
// of several pages.
//
// The host calls the generated dispatchers ceOnFieldKillFocus(id),
// ceOnFieldGetFocus(id) and ceOnFieldChange(id), and the form handlers
// (ceOnFormOpen, ceOnFormClose, ceOnFormSubmit or "<page>_ceOnFormSubmit",
// ceOnFormClear). A handler whose rules pass may return nothing at all: only
// false means that a rule failed (cpHandlerPassed).

// The context the generated handlers work in.
//   Vals         the field names of the rule being run, set by each rule
//   CanSetFocus  null, or the field that a failed check sent the focus back
//                to; until it is left, only that field's handlers run
//   Logic        true once the document has opened; the host runs field
//                handlers only then
//   CurOutType   how caMessage speaks: OUTPUTTYPE_LAMP in field and form
//                events, OUTPUTTYPE_BOX while the form is submitted
//   PagesId      the page identifier of each page, by page index
var LumbrixTCTX = {
  Vals: null,
  CanSetFocus: null,
  Logic: false,
  CurOutType: 1, // OUTPUTTYPE_LAMP
  PagesId: new Array(),
  OUTPUTTYPE_LAMP: 1,
  OUTPUTTYPE_BOX: 2,
  // Message types, button groups and buttons keep the numbers of the alert
  // call of PDF document scripts, so that a host can hand them on unchanged.
  MESSAGE_TYPE_ERROR: 0,
  MESSAGE_TYPE_WARNING: 1,
  BUTTONGROUP_OK: 0,
  BUTTONGROUP_OK_CANCEL: 1,
  BUTTONTYPE_OK: 1,
  BUTTONTYPE_CANCEL: 2
};

function cpHandlerPassed(result) {
  return result !== false;
}

// Rule parameters. A rule with parameters sets them right before it calls
// its function; a rule without any sets none. Every standard rule therefore
// takes the parameters when it starts, which leaves none behind for the
// next rule to read by mistake.
var cpParameters = new Array();

function cpClearParameters() {
  cpParameters = new Array();
}

function cpSetParameter(index, text) {
  cpParameters[index] = text;
}

function cpTakeParameters() {
  var taken = cpParameters;
  cpParameters = new Array();
  return taken;
}

// Parameter i as a text, "" when the rule gave none.
function cpParameter(p, i) {
  return i < p.length && p[i] != null ? String(p[i]) : "";
}

// Field values.

function cpValue(name) {
  var text = caGetValue(name);
  return text == null ? "" : String(text);
}

// Writes only a changed text, so that a conversion run on a change event
// does not change the field again.
function cpSetValue(name, before, after) {
  if (after != before) caSetValue(name, after);
}

function cpTrim(text) {
  return String(text).replace(/^\s+|\s+$/g, "");
}

// The empty test: no text, or blanks and line breaks only.
function cpIsEmpty(text) {
  return text == null || /^\s*$/.test(String(text));
}

function cpCountFilled(names) {
  var filled = 0;
  for (var i = 0; i < names.length; i++)
    if (!cpIsEmpty(cpValue(names[i]))) filled++;
  return filled;
}

function cpHasText(list, text) {
  for (var i = 0; i < list.length; i++)
    if (String(list[i]) == text) return true;
  return false;
}

function cpLineCount(text) {
  return String(text).split(/\r\n|\r|\n/).length;
}

// The characters of a text without its line breaks.
function cpLength(text) {
  return String(text).replace(/[\r\n]/g, "").length;
}

// Each character of `from` in the text becomes the character at the same
// place in `to`.
function cpMapChars(text, from, to) {
  var out = "";
  for (var i = 0; i < text.length; i++) {
    var at = from.indexOf(text.charAt(i));
    out += at < 0 ? text.charAt(i) : to.charAt(at);
  }
  return out;
}

// A pattern made from a rule's parameter; null when it is not a regular
// expression at all, which the checks treat as no pattern.
function cpRegExp(pattern) {
  try {
    return new RegExp(pattern);
  } catch (e) {
    return null;
  }
}

// Numbers: an optional sign, digits, and a decimal part after "." or ",";
// blanks around it are allowed. Anything else is NaN.
function cpParseNumber(text) {
  var t = cpTrim(text);
  if (!/^[+-]?(\d+([.,]\d*)?|[.,]\d+)$/.test(t)) return NaN;
  return parseFloat(t.replace(",", "."));
}

function cpDecimals(text) {
  var m = /[.,](\d*)\s*$/.exec(String(text));
  return m ? m[1].length : 0;
}

// Compares two numbers, or two dates by cpCompareDates, with a comparison
// operator of the rules ("==", "!=", "<", "<=", ">", ">=").
function cpIsOperator(text) {
  return text == "==" || text == "!=" || text == "<" || text == "<=" || text == ">" || text == ">=";
}

function cpCompareOrder(order, op) {
  if (op == "==") return order == 0;
  if (op == "!=") return order != 0;
  if (op == "<") return order < 0;
  if (op == "<=") return order <= 0;
  if (op == ">") return order > 0;
  return order >= 0;
}

function cpCompareNumbers(a, b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Dates. A date is an object {day, month, year}; a format spells a date with
// DD (day), MM (month), YY and YYYY (year), in either case, and any other
// character standing for itself.

function cpToday() {
  var now = new Date();
  return { day: now.getDate(), month: now.getMonth() + 1, year: now.getFullYear() };
}

// The latest year, not after this one, whose last digits are `digits`.
function cpFullYear(digits) {
  var scale = Math.pow(10, digits.length);
  var current = cpToday().year;
  var year = current - current % scale + parseInt(digits, 10);
  return year > current ? year - scale : year;
}

// The parts of a format: {kind: "D", "M", "Y" or "" for a literal, width,
// text}.
function cpFormatParts(format) {
  var parts = new Array(), f = String(format), i = 0;
  while (i < f.length) {
    var rest = f.substring(i).toUpperCase();
    var part = { kind: "", width: 1, text: f.charAt(i) };
    if (rest.substring(0, 4) == "YYYY") part = { kind: "Y", width: 4, text: "" };
    else if (rest.substring(0, 2) == "YY") part = { kind: "Y", width: 2, text: "" };
    else if (rest.substring(0, 2) == "DD") part = { kind: "D", width: 2, text: "" };
    else if (rest.substring(0, 2) == "MM") part = { kind: "M", width: 2, text: "" };
    parts.push(part);
    i += part.width;
  }
  return parts;
}

function cpDateParts(format) {
  var all = cpFormatParts(format), dated = new Array();
  for (var i = 0; i < all.length; i++)
    if (all[i].kind != "") dated.push(all[i]);
  return dated;
}

function cpSetDatePart(date, part, digits) {
  var n = parseInt(digits, 10);
  if (part.kind == "D") date.day = n;
  else if (part.kind == "M") date.month = n;
  else date.year = digits.length == 2 ? cpFullYear(digits) : n;
}

// Reads the text exactly as the format spells it, into the parts of `date`
// that the format holds. False when the text does not follow the format.
function cpReadDateInto(text, format, date) {
  var parts = cpFormatParts(format), t = String(text), at = 0;
  for (var i = 0; i < parts.length; i++) {
    var piece = t.substring(at, at + parts[i].width);
    if (parts[i].kind == "") {
      if (piece != parts[i].text) return false;
    } else {
      if (!/^\d+$/.test(piece) || piece.length != parts[i].width) return false;
      cpSetDatePart(date, parts[i], piece);
    }
    at += parts[i].width;
  }
  return at == t.length;
}

function cpDaysInMonth(month, year) {
  if (month == 2) return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
  return month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31;
}

function cpDateValid(date) {
  return date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= cpDaysInMonth(date.month, date.year);
}

// A new date; the parts a format leaves out read as 1 January of a leap year.
function cpNewDate() {
  return { day: 1, month: 1, year: 2000 };
}

function cpReadDate(text, format) {
  var date = cpNewDate();
  return cpReadDateInto(cpTrim(text), format, date) && cpDateValid(date) ? date : null;
}

function cpCompareDates(a, b) {
  return cpCompareNumbers(a.year * 10000 + a.month * 100 + a.day, b.year * 10000 + b.month * 100 + b.day);
}

function cpPadded(n, width) {
  var text = String(n);
  while (text.length < width) text = "0" + text;
  return text.substring(text.length - width);
}

function cpWriteDate(date, format) {
  var parts = cpFormatParts(format), out = "";
  for (var i = 0; i < parts.length; i++) {
    var p = parts[i];
    out += p.kind == "" ? p.text : cpPadded(p.kind == "D" ? date.day : (p.kind == "M" ? date.month : date.year), p.width);
  }
  return out;
}

// Reads a date typed loosely: its numbers in the format's order with any
// separators between them, or all its digits in one run. A two-digit year
// where the format has four digits is completed by cpFullYear when
// `completeYear` is set, else the date is refused. Null when it is no date.
function cpReadLooseDate(text, format, completeYear) {
  var parts = cpDateParts(format), groups = String(text).match(/\d+/g);
  if (!groups || parts.length == 0) return null;
  if (groups.length == 1 && groups[0].length > parts.length) groups = cpSplitDigits(groups[0], parts);
  if (!groups || groups.length != parts.length) return null;
  var date = cpNewDate();
  for (var i = 0; i < parts.length; i++) {
    var g = groups[i], p = parts[i];
    if (p.kind != "Y" && g.length > 2) return null;
    if (p.kind == "Y" && g.length != p.width && !(g.length == 2 && completeYear)) return null;
    cpSetDatePart(date, p, g);
  }
  return cpDateValid(date) ? date : null;
}

// A run of digits cut by the widths of the format's parts; the year takes
// two or four digits, whatever is left.
function cpSplitDigits(digits, parts) {
  var fixed = 0, i;
  for (i = 0; i < parts.length; i++)
    if (parts[i].kind != "Y") fixed += parts[i].width;
  var yearWidth = digits.length - fixed;
  if (yearWidth != 2 && yearWidth != 4) return null;
  var groups = new Array(), at = 0;
  for (i = 0; i < parts.length; i++) {
    var width = parts[i].kind == "Y" ? yearWidth : parts[i].width;
    groups.push(digits.substring(at, at + width));
    at += width;
  }
  return groups;
}
