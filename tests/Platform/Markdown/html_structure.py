#!/usr/bin/env python3
"""Counts the structure of an HTML document read from standard input and prints it as JSON.

Used by the Markdown tests to compare our output with another converter's on structure only
(the two differ in whitespace, attributes and wrapper elements)."""
import json
import sys
from html.parser import HTMLParser

COUNTED = ("table", "tr", "th", "td", "ul", "ol", "li", "del", "a", "blockquote", "pre", "code",
           "em", "strong", "h1", "h2", "h3", "img")


class Counter(HTMLParser):
    def __init__(self):
        super().__init__()
        self.counts = {tag: 0 for tag in COUNTED}
        self.counts["checkbox"] = 0
        self.counts["checked"] = 0
        self.hrefs = []

    def handle_starttag(self, tag, attrs):
        self.count(tag, dict(attrs))

    def handle_startendtag(self, tag, attrs):
        self.count(tag, dict(attrs))

    def count(self, tag, attrs):
        if tag in self.counts:
            self.counts[tag] += 1
        if tag == "a":
            self.hrefs.append(attrs.get("href") or "")
        if tag == "input" and attrs.get("type") == "checkbox":
            self.counts["checkbox"] += 1
            if "checked" in attrs:
                self.counts["checked"] += 1


counter = Counter()
counter.feed(sys.stdin.read())
counter.close()
print(json.dumps({"counts": counter.counts, "hrefs": counter.hrefs}, sort_keys=True))
