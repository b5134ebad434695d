#!/usr/bin/python3
"""Reads the three reports of a grading back with Python's own readers (csv, html.parser,
xml.etree) and prints what they hold, one fact a line, for the grade test to compare:

    csv CELL|CELL|...                          (every row, the header first)
    matrix CELL|CELL|...                       (the class matrix; a cell with a title as TEXT{TITLE})
    notgraded NAME|REASON
    section NAME|SCORE PARAGRAPH
    case NAME|CASE|REASON                      (a failing case of the section)
    diff NAME|CASE|KIND|N|EXPECTED|N|GOT       (a row of its aligned diff)
    junit NAME tests=N failures=N errors=N
    jcase NAME|CASE|passed, or failure/error TYPE|MESSAGE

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
        self.facts = []
        self.external = []
        self.table = None
        self.row = None
        self.cell = None
        self.text = None
        self.section = None
        self.case = None
        self.stack_row = []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        for key in ("src", "href"):
            if key in attrs and not attrs[key].startswith("#"):
                self.external.append(attrs[key])
        if tag in ("link", "script", "img", "iframe"):
            self.external.append(tag)
        if tag == "table":
            self.table = attrs.get("class")
        elif tag == "tr":
            self.row = ([], attrs.get("class"))
            self.stack_row = []
        elif tag in ("td", "th"):
            self.cell = ["", attrs.get("title")]
            self.stack_row.append(tag)
        elif tag in ("h2", "h3", "p"):
            self.text = ""
        self.stack.append(tag)

    def handle_endtag(self, tag):
        while self.stack and self.stack.pop() != tag:
            pass
        if tag in ("td", "th") and self.cell is not None:
            text, title = self.cell
            self.row[0].append(text + ("{%s}" % title if title and self.table == "matrix" else ""))
            self.cell = None
        elif tag == "tr" and self.row is not None:
            cells, kind = self.row
            if self.table == "matrix" and "th" not in self.stack_row:
                self.facts.append("matrix " + "|".join(cells))
            elif self.table == "notgraded" and "th" not in self.stack_row:
                self.facts.append("notgraded " + "|".join(cells))
            elif self.table == "diff" and kind:
                self.facts.append("diff %s|%s|%s|%s" % (self.section, self.case, kind, "|".join(cells)))
            self.row = None
        elif tag == "h2" and self.text is not None:
            self.section = self.text
            self.case = None
            self.text = None
        elif tag == "h3" and self.text is not None:
            self.case = self.text
            self.text = None
        elif tag == "p" and self.text is not None and self.section:
            self.facts.append("p %s|%s|%s" % (self.section, self.case or "", self.text))
            self.text = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell[0] += data
        elif self.text is not None:
            self.text += data


def main(csv_file, html_file, xml_file):
    with open(csv_file, newline="", encoding="utf-8-sig") as f:
        sample = f.read()
    dialect = ";" if sample.splitlines()[0].count(";") > sample.splitlines()[0].count(",") else ","
    for row in csv.reader(sample.splitlines(), delimiter=dialect):
        print("csv " + "|".join(row))

    page = Page()
    with open(html_file, encoding="utf-8") as f:
        page.feed(f.read())
    page.close()
    for external in page.external:
        print("external " + external)
    for fact in page.facts:
        print(fact)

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
            print("jcase %s|%s|%s" % (case.get("classname"), case.get("name"), outcome))


if __name__ == "__main__":
    main(*sys.argv[1:4])
