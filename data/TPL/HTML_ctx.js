// Browser side of the host contract for pages written by the HTML export.
// The fields live in the form named Query; each field has two hidden
// pictures beside it, err_<ID> and wrn_<ID>, shown while a rule finds the
// field wrong or doubtful. ECMAScript 3 and ASCII, like the run time before it;
// only the form interface's own members are read through the property
// descriptors every browser has.

// A form's own members are read from the form interface: on the form
// element itself, a field named "elements", "action" or "submit" stands in
// the member's place.
function caFormMember(name) {
  return Object.getOwnPropertyDescriptor(HTMLFormElement.prototype, name);
}

function caControls(form) {
  return caFormMember("elements").get.call(form);
}

function caSend(form, url) {
  if (url) caFormMember("action").set.call(form, url);
  HTMLFormElement.prototype.submit.call(form);
}

// The field of Query named `name`, or null. Looked for by its name alone:
// the collection's own lookup takes an all-digit name for a position ("9"
// is the tenth control) and "length" or "item" for its own members.
function caField(name) {
  var query = document.forms["Query"];
  var wanted = String(name);
  var controls, i;
  if (!query) return null;
  controls = caControls(query);
  for (i = 0; i < controls.length; i++)
    if (controls[i].name === wanted) return controls[i];
  return null;
}

function caIsSelect(field) {
  return field.type == "select-one" || field.type == "select-multiple";
}

// The empty first option of a select list shows a no-break space.
function caOptionText(option) {
  var text = option.text;
  return text == "\u00a0" ? "" : text;
}

function caGetValue(name) {
  var field = caField(name);
  if (!field) return "";
  if (field.type == "checkbox") return field.checked ? "X" : "";
  if (caIsSelect(field)) {
    if (field.selectedIndex < 0) return "";
    return caOptionText(field.options[field.selectedIndex]);
  }
  return field.value;
}

// Selects the option showing `text`, adding one when the list has none.
function caSelectText(field, text) {
  var i;
  for (i = 0; i < field.options.length; i++) {
    if (caOptionText(field.options[i]) == text) {
      field.selectedIndex = i;
      return;
    }
  }
  field.options[field.options.length] = new Option(text);
  field.selectedIndex = field.options.length - 1;
}

function caSetValue(name, text) {
  var field = caField(name);
  if (!field) return;
  text = text == null ? "" : String(text);
  if (field.type == "checkbox") field.checked = text != "";
  else if (caIsSelect(field)) caSelectText(field, text);
  else field.value = text;
}

function caGetItems(name) {
  var items = new Array();
  var field = caField(name);
  var i;
  if (!field || !caIsSelect(field)) return items;
  for (i = 1; i < field.options.length; i++) items[items.length] = caOptionText(field.options[i]);
  return items;
}

function caShowMark(name, prefix, shown) {
  var picture = document.images[prefix + name];
  if (picture) picture.style.visibility = shown ? "visible" : "hidden";
  return picture;
}

function caSetFieldError(name, text) {
  caShowMark(name, "wrn_", false);
  var picture = caShowMark(name, "err_", true);
  if (picture) picture.title = text;
}

function caSetFieldWarning(name, text) {
  caShowMark(name, "err_", false);
  var picture = caShowMark(name, "wrn_", true);
  if (picture) picture.title = text;
}

function caSetFieldNoErr(name) {
  caShowMark(name, "err_", false);
  caShowMark(name, "wrn_", false);
}

// A question is asked with confirm; while the form is submitted a message is
// an alert; in field events the marks beside the fields speak instead.
function caMessage(text, type, group) {
  if (group == LumbrixTCTX.BUTTONGROUP_OK_CANCEL)
    return confirm(text) ? LumbrixTCTX.BUTTONTYPE_OK : LumbrixTCTX.BUTTONTYPE_CANCEL;
  if (LumbrixTCTX.CurOutType == LumbrixTCTX.OUTPUTTYPE_BOX) alert(text);
  return LumbrixTCTX.BUTTONTYPE_OK;
}

function caSetFocus(name) {
  var field = caField(name);
  if (field && field.focus) field.focus();
}

// QueryHttp holds a hidden field of each name in Query; the values are
// copied over right before it is sent.
function caCopyQuery() {
  var target = document.forms["QueryHttp"];
  var copies = caControls(target);
  var i, field;
  for (i = 0; i < copies.length; i++) {
    field = copies[i];
    if (field.name != "__LogPage_SubPage") field.value = caGetValue(field.name);
  }
  return target;
}

function caSubmitPassed() {
  var passed;
  LumbrixTCTX.CurOutType = LumbrixTCTX.OUTPUTTYPE_BOX;
  passed = cpHandlerPassed(ceOnFormSubmit());
  LumbrixTCTX.CurOutType = LumbrixTCTX.OUTPUTTYPE_LAMP;
  return passed;
}

function caSubmitForm(url) {
  if (!caSubmitPassed()) return;
  caSend(caCopyQuery(), url);
}

function caMailForm(url) {
  if (!caSubmitPassed()) return;
  caSend(document.forms["Query"], url);
}

function caResetForm() {
  var fields = caControls(document.forms["Query"]);
  var i, field;
  for (i = 0; i < fields.length; i++) {
    field = fields[i];
    if (field.type == "hidden" || field.type == "button") continue;
    caSetValue(field.name, "");
    caSetFieldNoErr(field.name);
  }
}

// Typing into a select list collects the letters; Enter adds them to the
// list as a new choice.
function INNER_addvalue(field) {
  var e = window.event;
  var code = e ? (e.keyCode || e.which) : 0;
  if (!field || !code) return;
  if (code == 13) {
    if (field.INNER_typed) caSelectText(field, field.INNER_typed);
    field.INNER_typed = "";
  } else {
    field.INNER_typed = (field.INNER_typed || "") + String.fromCharCode(code);
  }
}

// Handlers a form's rules may leave out; the compiled rules come after this
// file in the same script, so their declarations already stand here.
if (typeof ceOnFormOpen != "function") ceOnFormOpen = function () { LumbrixTCTX.Logic = true; return true; };
if (typeof ceOnFormClose != "function") ceOnFormClose = function () { return true; };
if (typeof ceOnFormSubmit != "function") ceOnFormSubmit = function () { return true; };
if (typeof ceOnFormClear != "function") ceOnFormClear = function () { return true; };
if (typeof ceOnFieldChange != "function") ceOnFieldChange = function (id) { return true; };
if (typeof ceOnFieldGetFocus != "function") ceOnFieldGetFocus = function (id) { return true; };
if (typeof ceOnFieldKillFocus != "function") ceOnFieldKillFocus = function (id) { return true; };
