#!/usr/bin/env python3
"""Runs every example of a Markdown guide and compares what it prints.

An example is a ```console block: lines beginning with "$ " are commands
(run by bash, with the built programs first on PATH and $PORT naming the
demo's dtarvinod), the lines after a command up to the next one are what it
prints. Output that is JSON is compared as JSON: key order and layout are
free, an object shown matches one that holds at least its keys (so a guide
may leave out what varies, such as SERVICE_TIME, or what is long), and
numbers match within a millionth; anything else is compared line by line.
Exits 1 after listing every example that differs, so a guide that went stale
fails the build.

usage: check_guide_examples.py GUIDE BIN_DIR PORT
"""
import json
import os
import subprocess
import sys


def examples(text):
    block = None
    for number, line in enumerate(text.splitlines(), 1):
        if block is None:
            if line.strip() == '```console':
                block = []
            continue
        if line.strip() == '```':
            yield from block
            block = None
        elif line.startswith('$ '):
            block.append([number, line[2:], []])
        elif block:
            block[-1][2].append(line)


def shown_in(expected, actual):
    if isinstance(expected, dict):
        return isinstance(actual, dict) and all(
            key in actual and shown_in(value, actual[key])
            for key, value in expected.items())
    if isinstance(expected, list):
        return (isinstance(actual, list) and len(expected) == len(actual) and
                all(shown_in(e, a) for e, a in zip(expected, actual)))
    if isinstance(expected, float) or isinstance(actual, float):
        return (not isinstance(actual, (bool, str)) and
                abs(expected - actual) <= 1e-6 * max(1.0, abs(expected)))
    return expected == actual


def same(expected, actual):
    try:
        return shown_in(json.loads(expected), json.loads(actual))
    except ValueError:
        return expected.strip().splitlines() == actual.strip().splitlines()


def main(guide, bin_dir, port):
    env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ['PATH'],
               PORT=port)
    failures = 0
    count = 0
    with open(guide, encoding='utf-8') as f:
        text = f.read()
    for number, command, lines in examples(text):
        count += 1
        expected = '\n'.join(lines)
        run = subprocess.run(['bash', '-c', command], env=env,
                             capture_output=True, text=True, timeout=300)
        if not same(expected, run.stdout):
            failures += 1
            print(f'{guide}:{number}: $ {command}\n'
                  f'--- the guide shows\n{expected}\n'
                  f'--- it printed (status {run.returncode})\n{run.stdout}'
                  f'{run.stderr}', file=sys.stderr)
    print(f'{count} examples, {failures} differ')
    return 1 if failures or count == 0 else 0


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:4]))
