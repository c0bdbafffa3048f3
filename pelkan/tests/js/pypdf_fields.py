# Judges converted documents as pypdf reads them: every widget's full name
# from the /T of it and its parents; no name twice, each field found once, a
# text or choice field holding its own value. Argument: the JSON file of jobs
# that pdfjs_fields.js reads. Prints a line "BAD <pdf>: <what>" for every
# expectation that fails, then "judged <count of jobs>".
import json
import os
import sys

from pypdf import PdfReader

jobs = json.load(open(sys.argv[1], encoding='utf-8'))
for job in jobs:
    file = os.path.basename(job['pdf'])
    try:
        reader, names, values = PdfReader(job['pdf'], strict=True), [], {}
        for page in reader.pages:
            annots = page.get('/Annots')
            for ref in [] if annots is None else annots.get_object():
                widget = node = ref.get_object()
                parts = []
                while node is not None:
                    if '/T' in node:
                        title = node['/T']
                        parts.insert(0, title if isinstance(title, str) else repr(bytes(title)))
                    node = node.get('/Parent')
                    node = None if node is None else node.get_object()
                name = '.'.join(parts)
                names.append(name)
                values[name] = widget.get('/V')
        for name in sorted({n for n in names if names.count(n) > 1}):
            print('BAD %s: %d widgets named %s' % (file, names.count(name), json.dumps(name)))
        for field in job['fields']:
            if field['name'] not in names:
                print('BAD %s: no field %s' % (file, json.dumps(field['name'])))
            elif field['kind'] != 'checkbox' and str(values[field['name']]) != field['value']:
                print('BAD %s: %s holds %s' % (file, json.dumps(field['name']), json.dumps(str(values[field['name']]))))
    except Exception as e:
        print('BAD %s: %r' % (file, e))
print('judged %d' % len(jobs))
