// Run time of compiled form rules, part two: the standard rule functions.
//
// Each is called as f(LumbrixTCTX.Vals), Vals holding the names of the
// rule's fields, and takes the rule's parameters p0, p1, ... in the order
// its maker wrote them. Checks return true or false; conversions write back
// with caSetValue and return false only when they could not read the value
// (which they then leave as it was); fills return true. A value made only of
// blanks counts as empty, and an empty value passes every check except
// notEmpty, the Filled, Empty and Chkbox checks and Sync_Filling; a
// comparison with an empty field passes too. A field's value is only ever
// data: the patterns come from the rules' parameters alone.
//
// function                   parameters           passes when / does
// stdChk_notEmpty            -                    the field is not empty
// stdChk_MinNumOfLines       n                    it has at least n lines
// stdChk_MaxNumOfLines       n                    it has at most n lines
// stdChk_MinFieldLength      n                    it has at least n characters (line breaks not counted)
// stdChk_MaxFieldLength      n                    it has at most n characters (line breaks not counted)
// stdChk_Data_Len            min, max             min <= characters, and <= max when max is given
// stdChk_Alpha               alphabet             every character (line breaks aside) is in the alphabet
// stdChk_Format              pattern              the whole value matches the pattern
// stdChk_Date                format               the value is a date in the format (default DD.MM.YYYY)
// stdChk_Year                format               the value is a year in the format (default YYYY)
// stdChk_Range_Date          format, low, high    a date in the format, not before low, not after high
// stdChk_Range_Number        low, high            a number, not below low, not above high
// stdChk_Hour                -                    a whole number 0 to 23
// stdChk_Minute              -                    a whole number 0 to 59
// stdChk_Enum                n, value 1..n        the value is one of the n values
// stdChk_Voc                 list names           the value is an item of the field's word list, if it has one
// stdChk_IsEMail             -                    the value is an e-mail address
// stdChk_Cmp_Numbers         op, other            field 1 op the other field (named, else field 2), as numbers
// stdChk_Cmp_Dates           format, op, other    the same for dates; with no other field, against today
// stdChk_Cmp_ComplexDates    format, op, other    the same, a date of three fields counting as one date
// stdChk_Complex_Date_Format part 1, 2, 3         fields 1 to 3 are parts 1 to 3 of a valid date
// stdChk_Range_ComplexDate   format, low, high    the date of fields 1 to 3 (the format's parts) is in range
// stdChk_Sum                 -                    field 1 holds the sum of the other fields
// stdChk_Sync_Filling        -                    the fields are all filled or all empty
// stdChk_Filled_Exist        -                    at least one field is filled
// stdChk_Empty_Exist         -                    at least one field is empty
// stdChk_Chkbox_Exclusive    -                    exactly one check box is set
// stdChk_Chkbox_Lesstwo      -                    at most one check box is set
// stdChk_Chkbox_Filled_Exist -                    at least one check box is set
// stdChk_Chkbox_Filled_All   -                    every check box is set
// stdChk_Chkbox_Empty_Exist  -                    at least one check box is clear
// stdChk_Chkbox_Empty_All    -                    every check box is clear
// stdCnv_Sum                 -                    writes the sum of the other fields into field 1
// stdCnv_To_Upper            -                    upper case
// stdCnv_To_Lower            -                    lower case
// stdCnv_To_Title            -                    a capital at the start of each word, small letters elsewhere
// stdCnv_RomanDigits         -                    the part before "-" in Latin roman digits, the rest in capitals
// stdCnv_Phone               -                    5 to 7 digits grouped from the right: 1-23-45, 12-34-56, 123-45-67
// stdCnv_To_Date             format               a date typed loosely, written in the format (default DD.MM.YYYY)
// stdCnv_To_Date_2000        format               the same, completing a two-digit year
// stdCnv_To_Year_Last_Pos    -                    a year typed as its last 1 to 3 digits, written in full
//                                                 (the latest such year not after this one)
// stdCnv_Ambig_To_Eng        -                    Cyrillic letters that look Latin become Latin
// stdCnv_Ambig_To_Rus        -                    Latin letters that look Cyrillic become Cyrillic
// stdCnv_Del_Symbols         characters           deletes every one of the characters
// stdFil_SubmitForm          address              caSubmitForm(address)
// stdFil_MailForm            address              caMailForm(address)
// stdFil_ResetForm           -                    caResetForm()
// A parameter that cannot be read (a bound that is no number or date, a
// pattern that is no regular expression) counts as not given.

// Checks of one field.

function stdChk_notEmpty(vals) {
  cpTakeParameters();
  return !cpIsEmpty(cpValue(vals[0]));
}

// Runs test(value, parameters) on the first field's value; an empty value
// passes.
function cpCheckFilled(vals, test) {
  var p = cpTakeParameters(), value = cpValue(vals[0]);
  return cpIsEmpty(value) || test(value, p);
}

function stdChk_MinNumOfLines(vals) {
  return cpCheckFilled(vals, function (v, p) { return cpInRange(cpLineCount(v), cpParameter(p, 0), ""); });
}

function stdChk_MaxNumOfLines(vals) {
  return cpCheckFilled(vals, function (v, p) { return cpInRange(cpLineCount(v), "", cpParameter(p, 0)); });
}

function stdChk_MinFieldLength(vals) {
  return cpCheckFilled(vals, function (v, p) { return cpInRange(cpLength(v), cpParameter(p, 0), ""); });
}

function stdChk_MaxFieldLength(vals) {
  return cpCheckFilled(vals, function (v, p) { return cpInRange(cpLength(v), "", cpParameter(p, 0)); });
}

function stdChk_Data_Len(vals) {
  return cpCheckFilled(vals, function (v, p) {
    return cpInRange(cpLength(v), cpParameter(p, 0), cpParameter(p, 1));
  });
}

// low <= n <= high, each bound only when it is a number.
function cpInRange(n, low, high) {
  var lo = cpParseNumber(low), hi = cpParseNumber(high);
  return !(n < lo) && !(n > hi);
}

function stdChk_Alpha(vals) {
  return cpCheckFilled(vals, function (v, p) {
    var alphabet = cpParameter(p, 0);
    // Alphabets come in code order; a "^" at their head would negate the
    // class and let exactly the forbidden characters through.
    if (alphabet.charAt(0) == "^") alphabet = "\\" + alphabet;
    var pattern = cpRegExp("^[" + alphabet + "]*$");
    return !pattern || pattern.test(v.replace(/[\r\n]/g, ""));
  });
}

function stdChk_Format(vals) {
  return cpCheckFilled(vals, function (v, p) {
    var pattern = cpRegExp("^(?:" + cpParameter(p, 0) + ")$");
    return !pattern || pattern.test(v);
  });
}

function cpFormat(p, i, byDefault) {
  var format = cpParameter(p, i);
  return format == "" ? byDefault : format;
}

function stdChk_Date(vals) {
  return cpCheckFilled(vals, function (v, p) { return cpReadDate(v, cpFormat(p, 0, "DD.MM.YYYY")) != null; });
}

function stdChk_Year(vals) {
  return cpCheckFilled(vals, function (v, p) { return cpReadDate(v, cpFormat(p, 0, "YYYY")) != null; });
}

// The date lies between the bounds written in the format, each bound only
// when it reads as a date.
function cpDateInRange(date, format, low, high) {
  var lo = cpReadDate(low, format), hi = cpReadDate(high, format);
  return date != null && !(lo && cpCompareDates(date, lo) < 0) && !(hi && cpCompareDates(date, hi) > 0);
}

function stdChk_Range_Date(vals) {
  return cpCheckFilled(vals, function (v, p) {
    var format = cpFormat(p, 0, "DD.MM.YYYY");
    return cpDateInRange(cpReadDate(v, format), format, cpParameter(p, 1), cpParameter(p, 2));
  });
}

function stdChk_Range_Number(vals) {
  return cpCheckFilled(vals, function (v, p) {
    var n = cpParseNumber(v);
    return !isNaN(n) && cpInRange(n, cpParameter(p, 0), cpParameter(p, 1));
  });
}

function cpWholeNumberUpTo(text, last) {
  var t = cpTrim(text);
  return /^\d{1,2}$/.test(t) && parseInt(t, 10) <= last;
}

function stdChk_Hour(vals) {
  return cpCheckFilled(vals, function (v) { return cpWholeNumberUpTo(v, 23); });
}

function stdChk_Minute(vals) {
  return cpCheckFilled(vals, function (v) { return cpWholeNumberUpTo(v, 59); });
}

function stdChk_Enum(vals) {
  return cpCheckFilled(vals, function (v, p) {
    var count = cpParseNumber(cpParameter(p, 0)), values = new Array();
    for (var i = 1; i < p.length && !(i > count); i++) values.push(cpParameter(p, i));
    return cpHasText(values, cpTrim(v));
  });
}

// The document carries no word lists but the fields' own, so the value is
// checked against the list of its field; the rule's list names are not read.
function stdChk_Voc(vals) {
  return cpCheckFilled(vals, function (v) {
    var items = caGetItems(vals[0]);
    return !items || items.length == 0 || cpHasText(items, v);
  });
}

function stdChk_IsEMail(vals) {
  return cpCheckFilled(vals, function (v) {
    return /^[^\s@]+@[^\s@.]+(\.[^\s@.]+)+$/.test(cpTrim(v));
  });
}

// Comparisons. The parameters are an optional operator (equality when it is
// missing) and then, optionally, the name of the field to compare with.

function cpComparison(p, from) {
  var op = cpParameter(p, from), hasOp = cpIsOperator(op);
  return { op: hasOp ? op : "==", other: cpParameter(p, hasOp ? from + 1 : from) };
}

function stdChk_Cmp_Numbers(vals) {
  var c = cpComparison(cpTakeParameters(), 0);
  var other = c.other != "" ? c.other : vals[1];
  if (other == null) return true;
  var a = cpValue(vals[0]), b = cpValue(other);
  if (cpIsEmpty(a) || cpIsEmpty(b)) return true;
  var x = cpParseNumber(a), y = cpParseNumber(b);
  return !isNaN(x) && !isNaN(y) && cpCompareOrder(cpCompareNumbers(x, y), c.op);
}

// The date of three fields, each holding one part of the format in the
// format's order; null when a part is empty, "bad" when it is no date.
function cpComplexDate(names, format) {
  var parts = cpDateParts(format), date = cpNewDate();
  if (parts.length != 3) return "bad";
  for (var i = 0; i < 3; i++) {
    var v = cpTrim(cpValue(names[i]));
    if (v == "") return null;
    if (!cpReadDateInto(v, cpFormatPart(parts[i]), date)) return "bad";
  }
  return cpDateValid(date) ? date : "bad";
}

function cpFormatPart(part) {
  var letter = part.kind == "D" ? "D" : (part.kind == "M" ? "M" : "Y");
  var text = "";
  while (text.length < part.width) text += letter;
  return text;
}

// A whole date read from a field: null when empty, "bad" when no date.
function cpFieldDate(name, format) {
  var v = cpValue(name);
  if (cpIsEmpty(v)) return null;
  var date = cpReadDate(v, format);
  return date ? date : "bad";
}

// Compares date operands as the date checks do: empty passes, a bad date
// fails.
function cpCompareDateOperands(a, b, op) {
  if (a == null || b == null) return true;
  if (a == "bad" || b == "bad") return false;
  return cpCompareOrder(cpCompareDates(a, b), op);
}

// The first field's date against the named field's, else the second
// field's, else today.
function cpCompareWholeDates(vals, format, c) {
  var other = c.other != "" ? c.other : vals[1];
  var b = other != null ? cpFieldDate(other, format) : cpToday();
  return cpCompareDateOperands(cpFieldDate(vals[0], format), b, c.op);
}

function stdChk_Cmp_Dates(vals) {
  var p = cpTakeParameters();
  return cpCompareWholeDates(vals, cpFormat(p, 0, "DD.MM.YYYY"), cpComparison(p, 1));
}

// With fewer than three fields the dates are whole, as in stdChk_Cmp_Dates;
// with three or more the first three make one date, compared with the named
// field, else with the date of fields 4 to 6, else with today.
function stdChk_Cmp_ComplexDates(vals) {
  var p = cpTakeParameters(), format = cpFormat(p, 0, "DD.MM.YYYY"), c = cpComparison(p, 1);
  if (vals.length < 3) return cpCompareWholeDates(vals, format, c);
  var b = cpToday();
  if (c.other != "") b = cpFieldDate(c.other, format);
  else if (vals.length >= 6) b = cpComplexDate(vals.slice(3, 6), format);
  return cpCompareDateOperands(cpComplexDate(vals, format), b, c.op);
}

function stdChk_Complex_Date_Format(vals) {
  var p = cpTakeParameters(), date = cpNewDate();
  for (var i = 0; i < 3; i++) {
    var v = cpTrim(cpValue(vals[i]));
    if (v == "") return true;
    if (!cpReadDateInto(v, cpParameter(p, i), date)) return false;
  }
  return cpDateValid(date);
}

function stdChk_Range_ComplexDate(vals) {
  var p = cpTakeParameters(), format = cpFormat(p, 0, "DD.MM.YYYY");
  var date = cpComplexDate(vals, format);
  if (date == null) return true;
  return date != "bad" && cpDateInRange(date, format, cpParameter(p, 1), cpParameter(p, 2));
}

// Sums. Field 1 is the total of the others; empty addends count as 0.
// Null when an addend is no number.
function cpSumOfRest(vals) {
  var sum = { value: 0, decimals: 0, comma: false };
  for (var i = 1; i < vals.length; i++) {
    var v = cpValue(vals[i]);
    if (cpIsEmpty(v)) continue;
    var n = cpParseNumber(v);
    if (isNaN(n)) return null;
    sum.value += n;
    sum.decimals = Math.max(sum.decimals, cpDecimals(v));
    if (v.indexOf(",") >= 0) sum.comma = true;
  }
  return sum;
}

function stdChk_Sum(vals) {
  cpTakeParameters();
  var total = cpValue(vals[0]);
  if (cpIsEmpty(total)) return true;
  var sum = cpSumOfRest(vals), t = cpParseNumber(total);
  if (!sum || isNaN(t)) return false;
  var decimals = Math.max(sum.decimals, cpDecimals(total));
  return sum.value.toFixed(decimals) == t.toFixed(decimals);
}

function stdCnv_Sum(vals) {
  cpTakeParameters();
  var sum = cpSumOfRest(vals);
  if (!sum) return false;
  var text = sum.value.toFixed(sum.decimals);
  cpSetValue(vals[0], cpValue(vals[0]), sum.comma ? text.replace(".", ",") : text);
  return true;
}

// How many fields are filled.

function cpFilledCount(vals) {
  cpTakeParameters();
  return cpCountFilled(vals);
}

function stdChk_Sync_Filling(vals) {
  var filled = cpFilledCount(vals);
  return filled == 0 || filled == vals.length;
}

function stdChk_Filled_Exist(vals) {
  return cpFilledCount(vals) > 0;
}

function stdChk_Empty_Exist(vals) {
  return cpFilledCount(vals) < vals.length;
}

function stdChk_Chkbox_Exclusive(vals) {
  return cpFilledCount(vals) == 1;
}

function stdChk_Chkbox_Lesstwo(vals) {
  return cpFilledCount(vals) < 2;
}

function stdChk_Chkbox_Filled_Exist(vals) {
  return cpFilledCount(vals) > 0;
}

function stdChk_Chkbox_Filled_All(vals) {
  return cpFilledCount(vals) == vals.length;
}

function stdChk_Chkbox_Empty_Exist(vals) {
  return cpFilledCount(vals) < vals.length;
}

function stdChk_Chkbox_Empty_All(vals) {
  return cpFilledCount(vals) == 0;
}

// Conversions of one field: convert(value, parameters) gives the new text,
// or null when the value cannot be converted. An empty field stays.

function cpConvert(vals, convert) {
  var p = cpTakeParameters(), value = cpValue(vals[0]);
  if (cpIsEmpty(value)) return true;
  var text = convert(value, p);
  if (text == null) return false;
  cpSetValue(vals[0], value, text);
  return true;
}

function stdCnv_To_Upper(vals) {
  return cpConvert(vals, function (v) { return v.toUpperCase(); });
}

function stdCnv_To_Lower(vals) {
  return cpConvert(vals, function (v) { return v.toLowerCase(); });
}

function stdCnv_To_Title(vals) {
  return cpConvert(vals, function (v) {
    var out = "";
    for (var i = 0; i < v.length; i++) {
      var wordStart = i == 0 || " -,(\r\n".indexOf(v.charAt(i - 1)) >= 0;
      out += wordStart ? v.charAt(i).toUpperCase() : v.charAt(i).toLowerCase();
    }
    return out;
  });
}

// Roman digits typed with Cyrillic look-alikes (Kha, U, Es, Em, Sha, Pe)
// or in small letters.
var cpRomanFrom = "\u0425\u0423\u0421\u041C\u0428\u041F";
var cpRomanTo = new Array("X", "V", "C", "M", "III", "II");

function stdCnv_RomanDigits(vals) {
  return cpConvert(vals, function (v) {
    var dash = v.indexOf("-"), head = dash < 0 ? v : v.substring(0, dash), out = "";
    for (var i = 0; i < head.length; i++) {
      var ch = head.charAt(i).toUpperCase(), at = cpRomanFrom.indexOf(ch);
      out += at < 0 ? ch : cpRomanTo[at];
    }
    return dash < 0 ? out : out + v.substring(dash).toUpperCase();
  });
}

function stdCnv_Phone(vals) {
  return cpConvert(vals, function (v) {
    var digits = v.replace(/[-\s]/g, "");
    if (!/^\d{5,7}$/.test(digits)) return v;
    var n = digits.length;
    return digits.substring(0, n - 4) + "-" + digits.substring(n - 4, n - 2) + "-" + digits.substring(n - 2);
  });
}

function cpConvertDate(vals, completeYear) {
  return cpConvert(vals, function (v, p) {
    var format = cpFormat(p, 0, "DD.MM.YYYY"), date = cpReadLooseDate(v, format, completeYear);
    return date ? cpWriteDate(date, format) : null;
  });
}

function stdCnv_To_Date(vals) {
  return cpConvertDate(vals, false);
}

function stdCnv_To_Date_2000(vals) {
  return cpConvertDate(vals, true);
}

function stdCnv_To_Year_Last_Pos(vals) {
  return cpConvert(vals, function (v) {
    var t = cpTrim(v);
    if (/^\d{4}$/.test(t)) return v;
    return /^\d{1,3}$/.test(t) ? String(cpFullYear(t)) : null;
  });
}

// Letters of the two alphabets that look alike, in pairs at equal places.
var cpAmbigRus = "\u0410\u0412\u0415\u041A\u041C\u041D\u041E\u0420\u0421\u0422\u0425\u0423" +
                 "\u0430\u0435\u043E\u0440\u0441\u0443\u0445";
var cpAmbigEng = "ABEKMHOPCTXYaeopcyx";

function stdCnv_Ambig_To_Eng(vals) {
  return cpConvert(vals, function (v) { return cpMapChars(v, cpAmbigRus, cpAmbigEng); });
}

function stdCnv_Ambig_To_Rus(vals) {
  return cpConvert(vals, function (v) { return cpMapChars(v, cpAmbigEng, cpAmbigRus); });
}

function stdCnv_Del_Symbols(vals) {
  return cpConvert(vals, function (v, p) {
    var doomed = cpParameter(p, 0), out = "";
    for (var i = 0; i < v.length; i++)
      if (doomed.indexOf(v.charAt(i)) < 0) out += v.charAt(i);
    return out;
  });
}

// Buttons.

function stdFil_SubmitForm(vals) {
  caSubmitForm(cpParameter(cpTakeParameters(), 0));
  return true;
}

function stdFil_MailForm(vals) {
  caMailForm(cpParameter(cpTakeParameters(), 0));
  return true;
}

function stdFil_ResetForm(vals) {
  cpTakeParameters();
  caResetForm();
  return true;
}
