#!/usr/bin/env python3
"""Checks that every #include "..." in the tree looks only down the layers.

usage: check_layers.py [--root DIR] [--order FILE]

The order file (docs/layers.txt) lists the layers lowest first, one a line;
folders on one line are siblings that may not include each other, unless joined
with '+'. A file may include its own folder and the folders of lower layers.
Prints each include that breaks the order and exits 1 when there is any.
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc', '.c')


def read_order(path):
    """Maps each folder to (rank, sibling group)."""
    folders = {}
    rank = 0
    for line in open(path, encoding='utf-8'):
        line = line.split('#', 1)[0].strip()
        if not line:
            continue
        for group in line.split():
            for folder in group.split('+'):
                folders[folder.strip('/')] = (rank, group)
        rank += 1
    return folders


def folder_of(path, folders):
    """The longest listed folder that holds path, or None."""
    best = None
    for folder in folders:
        if (path == folder or path.startswith(folder + '/')) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def violations(root, folders):
    tops = sorted({f.split('/')[0] for f in folders})
    for top in tops:
        for dirpath, dirnames, files in os.walk(os.path.join(root, top)):
            dirnames.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, '/')
                src = folder_of(path, folders)
                if src is None:
                    continue
                with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        dst = folder_of(m.group(1), folders)
                        if dst is None or dst == src:
                            continue
                        (src_rank, src_group), (dst_rank, dst_group) = folders[src], folders[dst]
                        if src_group == dst_group or dst_rank < src_rank:
                            continue
                        way = 'up' if dst_rank > src_rank else 'sideways'
                        yield f'{path}:{number}: includes {m.group(1)} ({dst}) {way} from {src}'


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--root', default=os.path.normpath(os.path.join(here, '..', '..')))
    parser.add_argument('--order')
    args = parser.parse_args()
    order = args.order or os.path.join(args.root, 'docs', 'layers.txt')
    bad = list(violations(args.root, read_order(order)))
    for line in bad:
        print(line)
    print(f'{len(bad)} include(s) against the layer order' if bad else 'layers hold', file=sys.stderr)
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
