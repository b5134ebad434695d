#!/usr/bin/python3
"""Reads the three reports of a grading back with Python's own readers (csv, html.parser,
xml.etree) and prints what they hold, one fact a line, for the grade test to compare:

    csv NAME|PASSED|FAILED|FIRST FAILING|CHECK ERROR
    summary NAME|PASSED|FAILED|FIRST FAILING|CHECK ERROR     (the HTML page's table)
    section NAME|FIRST FAILING HEADING|INPUT|EXPECTED|ACTUAL  (the side-by-side columns, lines joined by /)
    paragraph NAME|TEXT                                       (the passed cases, the reason, ...)
    junit NAME tests=N failures=N errors=N
    case NAME|CASE|passed, or failure/error TYPE|MESSAGE

A page that is not well-formed enough to parse, or links to anything outside itself, fails.
"""
import csv
import sys
import xml.etree.ElementTree as ET
from html.parser import HTMLParser


class Page(HTMLParser):
    def __init__(self):
        super().__init__()
        self.stack = []
        self.rows = []  # (table class, [cells])
        self.table = None
        self.cell = None
        self.sections = []
        self.external = []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        for key in ("src", "href"):
            if key in attrs and not attrs[key].startswith("#"):
                self.external.append(attrs[key])
        if tag == "link" or tag == "script":
            self.external.append(tag)
        if tag == "table":
            self.table = attrs.get("class")
        elif tag == "tr":
            self.rows.append((self.table, []))
        elif tag in ("td", "th"):
            self.cell = ""
        elif tag == "section":
            self.sections.append({"h2": "", "h3": "", "p": [], "cells": []})
        if tag == "p" and self.sections:
            self.sections[-1]["p"].append("")
        self.stack.append(tag)

    def handle_endtag(self, tag):
        while self.stack:
            top = self.stack.pop()
            if top == tag:
                break
        if tag in ("td", "th") and self.cell is not None:
            self.rows[-1][1].append(self.cell)
            if self.table == "case" and tag == "td" and self.sections:
                self.sections[-1]["cells"].append(self.cell)
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data
        elif self.sections and self.stack and self.stack[-1] in ("h2", "h3"):
            self.sections[-1][self.stack[-1]] += data
        elif self.sections and self.stack and self.stack[-1] == "p":
            self.sections[-1]["p"][-1] += data


def lines(text):
    return "/".join(text.rstrip("\n").split("\n"))


def main(csv_file, html_file, xml_file):
    with open(csv_file, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    print("csv-header " + "|".join(rows[0]))
    for row in rows[1:]:
        print("csv " + "|".join(row[:5]))

    page = Page()
    with open(html_file, encoding="utf-8") as f:
        page.feed(f.read())
    page.close()
    for external in page.external:
        print("external " + external)
    for table, cells in page.rows:
        if table == "summary" and cells and not cells[0] == "Submission":
            print("summary " + "|".join(cells))
    for s in page.sections:
        print("section " + "|".join([s["h2"], s["h3"]] + [lines(c) for c in s["cells"]]))
        for paragraph in s["p"]:
            print("paragraph %s|%s" % (s["h2"], paragraph))

    root = ET.parse(xml_file).getroot()
    print("junit-root %s tests=%s failures=%s errors=%s" % (root.tag, root.get("tests"), root.get("failures"),
                                                            root.get("errors")))
    for suite in root.findall("testsuite"):
        print("junit %s tests=%s failures=%s errors=%s" % (suite.get("name"), suite.get("tests"),
                                                           suite.get("failures"), suite.get("errors")))
        for case in suite.findall("testcase"):
            outcome = "passed"
            for kind in ("failure", "error"):
                node = case.find(kind)
                if node is not None:
                    outcome = "%s %s|%s" % (kind, node.get("type"), node.get("message"))
            print("case %s|%s|%s" % (case.get("classname"), case.get("name"), outcome))


if __name__ == "__main__":
    main(*sys.argv[1:4])
