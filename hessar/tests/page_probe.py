#!/usr/bin/env python3
"""Reads a page as a browser's tokenizer does and prints what it found, one
item a line, as JSON: start tags with their attributes, and the text inside
title, font, span, option and textarea elements. Used by the page tests."""
import json
import sys
from html.parser import HTMLParser


class Probe(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.open = []

    def handle_starttag(self, tag, attrs):
        print(json.dumps({"tag": tag, "attrs": dict(attrs)}, ensure_ascii=False))
        if tag in ("title", "font", "span", "option", "textarea", "script"):
            self.open.append(tag)

    def handle_endtag(self, tag):
        if self.open and self.open[-1] == tag:
            self.open.pop()

    def handle_data(self, data):
        if self.open and self.open[-1] != "script":
            print(json.dumps({"text": self.open[-1], "data": data}, ensure_ascii=False))


text = open(sys.argv[1], "rb").read().decode("cp1251")
Probe().feed(text)
