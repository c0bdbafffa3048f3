// Judges converted documents as MuPDF reads them (run by "mutool run", in
// its own ECMAScript 5 engine): every widget's full name from the /T of it
// and its parents, decoded as MuPDF decodes text strings; no name twice,
// each field found once, a text or choice field holding its own value.
// Argument: the JSON file of jobs that pdfjs_fields.js reads. Prints a line
// "BAD <pdf>: <what>" for every expectation that fails, then "judged <count
// of jobs>".
var jobs = JSON.parse(read(scriptArgs[0]));

function baseName(path) {
  return path.substring(path.lastIndexOf('/') + 1);
}

function judge(job) {
  var doc = new PDFDocument(job.pdf), names = {}, values = {};
  for (var p = 0; p < doc.countPages(); p++) {
    var annots = doc.findPage(p).Annots;
    for (var i = 0; annots && i < annots.length; i++) {
      var parts = [];
      for (var node = annots[i]; node && !node.isNull(); node = node.Parent)
        if (node.T && !node.T.isNull()) parts.unshift(node.T.asString());
      var name = parts.join('.');
      names[name] = (names[name] || 0) + 1;
      var value = annots[i].V;
      values[name] = value && value.isString() ? value.asString() : null;
    }
  }
  for (var name in names)
    if (names[name] > 1) print('BAD ' + baseName(job.pdf) + ': ' + names[name] + ' widgets named ' + JSON.stringify(name));
  for (var k = 0; k < job.fields.length; k++) {
    var field = job.fields[k];
    if (!names[field.name])
      print('BAD ' + baseName(job.pdf) + ': no field ' + JSON.stringify(field.name));
    else if (field.kind != 'checkbox' && values[field.name] !== field.value)
      print('BAD ' + baseName(job.pdf) + ': ' + JSON.stringify(field.name) + ' holds ' + JSON.stringify(values[field.name]));
  }
}

for (var j = 0; j < jobs.length; j++) {
  try {
    judge(jobs[j]);
  } catch (e) {
    print('BAD ' + baseName(jobs[j].pdf) + ': ' + e);
  }
}
print('judged ' + jobs.length);
