#!/usr/bin/env python3
# Counts the sources under a folder (default src/) that reach the JSON library's full header,
# directly or through the quoted includes they pull in, and the files that include it directly.
# Quoted includes resolve from the folder's root (the include roots' layout) or beside the file.
#   scripts/json-reach.py [FOLDER] [-v]    -v lists the files
import os
import re
import sys

LIB = "nlohmann/json.hpp"
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)

args = [a for a in sys.argv[1:] if a != "-v"]
root = args[0] if args else "src"
verbose = "-v" in sys.argv[1:]
cache = {}


def includes(path):
    if path not in cache:
        with open(path, encoding="utf-8", errors="replace") as f:
            cache[path] = INCLUDE.findall(f.read())
    return cache[path]


def resolve(name, here):
    for base in (root, os.path.dirname(here)):
        p = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(p):
            return p
    return None


def reaches(path, seen):
    if path in seen:
        return False
    seen.add(path)
    for kind, name in includes(path):
        if name == LIB:
            return True
        if kind == '"':
            p = resolve(name, path)
            if p and reaches(p, seen):
                return True
    return False


files = sorted(os.path.join(d, f) for d, _, fs in os.walk(root) for f in fs
               if f.endswith((".cpp", ".h")))
sources = [f for f in files if f.endswith(".cpp")]
reach = [s for s in sources if reaches(s, set())]
direct = [f for f in files if any(n == LIB for _, n in includes(f))]
print(f"{len(reach)} of {len(sources)} sources reach {LIB}; {len(direct)} files include it directly")
if verbose:
    for s in reach:
        print("  reaches", s)
    for f in direct:
        print("  includes", f)
