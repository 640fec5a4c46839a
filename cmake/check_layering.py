#!/usr/bin/env python3
"""Fails the build when a library's file includes a header of a folder that
the library does not link: with every header reachable by its path from
src/, the include path alone no longer keeps a lower library from reaching
a higher one.

usage: check_layering.py SRC_ROOT LIBRARY ALLOWED_DIR... -- OWN_DIR...
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def main(argv):
    src_root, library = argv[1], argv[2]
    split = argv.index('--')
    allowed = [os.path.realpath(d) for d in argv[3:split]]
    own = argv[split + 1:]
    faults = []
    for folder in own:
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            if not name.endswith(('.h', '.cpp', '.c', '.inc')):
                continue
            if name.startswith('main_'):
                continue  # a program's entry, which links more than the library
            path = os.path.join(folder, name)
            with open(path, encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = os.path.join(src_root, m.group(1))
                    if not os.path.exists(target):
                        continue  # beside the includer, or not ours
                    where = os.path.dirname(os.path.realpath(target))
                    if where not in allowed:
                        faults.append(f'{path}:{number}: {library} includes '
                                      f'"{m.group(1)}" from a library it '
                                      f'does not link')
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
