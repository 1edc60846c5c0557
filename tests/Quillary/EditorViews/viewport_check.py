#!/usr/bin/env python3
"""Reads two files, an HTML content and the page the HTML preview made of it, and prints as JSON
how many head elements the page has, how many viewport meta elements sit right at the start of a
head, and whether the page's other parser events are those of the content."""
import json
import sys
from html.parser import HTMLParser


class Events(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=False)
        self.events = []

    def handle_starttag(self, tag, attrs):
        self.events.append(("start", tag, tuple(attrs)))

    def handle_startendtag(self, tag, attrs):
        self.events.append(("startend", tag, tuple(attrs)))

    def handle_endtag(self, tag):
        self.events.append(("end", tag))

    def handle_data(self, data):
        self.events.append(("data", data))

    def handle_comment(self, data):
        self.events.append(("comment", data))

    def handle_decl(self, decl):
        self.events.append(("decl", decl))


def events(text):
    parser = Events()
    parser.feed(text)
    parser.close()
    return parser.events


def is_viewport(event):
    return event[0] == "start" and event[1] == "meta" and ("name", "viewport") in event[2]


content = open(sys.argv[1], encoding="utf-8").read()
page = events(open(sys.argv[2], encoding="utf-8").read())
heads = sum(1 for e in page if e[0] == "start" and e[1] == "head")
metas = sum(1 for i, e in enumerate(page)
            if is_viewport(e) and i > 0 and page[i - 1][:2] == ("start", "head"))
rest = [e for e in page if not is_viewport(e)]
if "<head>" not in content:
    # The preview put a whole head of its own in front.
    rest = rest[2:] if rest[:2] == [("start", "head", ()), ("end", "head")] else rest
print(json.dumps({"heads": heads, "viewportMetas": metas, "restUnchanged": rest == events(content)}))
