#!/usr/bin/env python3
"""Loose matching as Python's unicodedata defines it, for the library search's folding test.

Reads one JSON array [field, query] per line from standard input and prints 1 when the query,
folded, is contained in the field, folded, else 0; and E for a query that folds to nothing (only
marks), which the search treats as empty. Folding: NFD, full case folding, then every nonspacing
mark (category Mn) dropped. The first line printed is the Unicode version.
"""
import json
import sys
import unicodedata


def fold(text):
    decomposed = unicodedata.normalize("NFD", text).casefold()
    return "".join(c for c in decomposed if unicodedata.category(c) != "Mn")


def main():
    print(unicodedata.unidata_version)
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        field, query = json.loads(line)
        folded = fold(query)
        if not folded:
            print("E")
        else:
            print(1 if folded in fold(field) else 0)


if __name__ == "__main__":
    main()
