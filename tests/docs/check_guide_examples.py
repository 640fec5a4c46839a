#!/usr/bin/env python3
"""Runs every example of a Markdown guide and compares what it prints.

An example is a ```console block: lines beginning with "$ " are commands
(run by bash, with the built programs first on PATH), the lines after a
command up to the next one are what it prints. A command that ends in a
here-document (<<EOF or <<'EOF') takes the lines up to its terminator as
its own. Output that is JSON is compared as JSON: key order and layout are
free, an object shown matches one that holds at least its keys (so a guide
may leave out what varies, such as SERVICE_TIME, or what is long), and
numbers match within a millionth; anything else is compared line by line.

The blocks between <!-- recipe --> and <!-- end of recipe --> are a recipe:
their commands run one after another in one shell, from an empty directory,
in private IPC and network namespaces (so its fixed ports and the
dictionary segments' fixed keys meet nobody else's), with SRC naming the
source tree. Every other example runs in a shell of its own with $PORT
naming a running dtarvinod.

Exits 1 after listing every example that differs, so a guide that went stale
fails the build.

usage: check_guide_examples.py examples GUIDE BIN_DIR PORT
       check_guide_examples.py recipe GUIDE BIN_DIR SRC
"""
import json
import os
import re
import signal
import subprocess
import sys
import tempfile

HEREDOC = re.compile(r"<<-?\s*'?(\w+)'?\s*$")
MARK = '@@@ guide step done'


def examples(lines):
    """(line number, command, expected lines) of the console blocks."""
    block = None
    heredoc = None
    for number, line in lines:
        if heredoc is not None:
            block[-1][1] += '\n' + line
            if line == heredoc:
                heredoc = None
            continue
        if block is None:
            if line.strip() == '```console':
                block = []
            continue
        if line.strip() == '```':
            yield from block
            block = None
        elif line.startswith('$ '):
            block.append([number, line[2:], []])
            m = HEREDOC.search(line)
            heredoc = m.group(1) if m else None
        elif block:
            block[-1][2].append(line)


def split_guide(text):
    """The numbered lines outside the recipe, and those inside it."""
    outside, recipe = [], []
    into = outside
    for number, line in enumerate(text.splitlines(), 1):
        if line.strip() == '<!-- recipe -->':
            into = recipe
        elif line.strip() == '<!-- end of recipe -->':
            into = outside
        else:
            into.append((number, line))
    return outside, recipe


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


def report(guide, number, command, expected, printed, status=''):
    print(f'{guide}:{number}: $ {command}\n'
          f'--- the guide shows\n{expected}\n'
          f'--- it printed{status}\n{printed}', file=sys.stderr)


def run_examples(guide, steps, env):
    failures = 0
    for number, command, lines in steps:
        expected = '\n'.join(lines)
        run = subprocess.run(['bash', '-c', command], env=env,
                             capture_output=True, text=True, timeout=300)
        if not same(expected, run.stdout):
            failures += 1
            report(guide, number, command, expected, run.stdout + run.stderr,
                   f' (status {run.returncode})')
    return failures


def run_recipe(guide, steps, env):
    """One shell for every step; what each printed is cut out by a mark."""
    script = ['ip link set lo up']
    for index, (_, command, _) in enumerate(steps):
        script += [command, f"printf '\\n{MARK} %d\\n' {index}"]
    with tempfile.TemporaryDirectory() as scratch:
        work = os.path.join(scratch, 'empty')
        os.mkdir(work)
        out_path = os.path.join(scratch, 'out')
        err_path = os.path.join(scratch, 'err')
        with open(out_path, 'w') as out, open(err_path, 'w') as err:
            shell = subprocess.Popen(
                ['unshare', '--ipc', '--net', 'bash', '-c', '\n'.join(script)],
                cwd=work, env=env, stdout=out, stderr=err,
                start_new_session=True)
            try:
                shell.wait(timeout=240)
            except subprocess.TimeoutExpired:
                pass
            finally:
                # Whatever a step left running (its process group is ours).
                try:
                    os.killpg(shell.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                shell.wait()
        with open(out_path, encoding='utf-8', errors='replace') as f:
            printed = f.read()
        with open(err_path, encoding='utf-8', errors='replace') as f:
            errors = f.read()
        # What the recipe's servers said, for a recipe that went wrong.
        for name in sorted(os.listdir(work)):
            if name.endswith('.out'):
                with open(os.path.join(work, name), encoding='utf-8',
                          errors='replace') as f:
                    tail = f.read().splitlines()[-15:]
                errors += f'--- the end of {name}\n' + '\n'.join(tail) + '\n'
    chunks = re.split(rf'\n{MARK} \d+\n', printed)
    failures = 0
    for index, (number, command, lines) in enumerate(steps):
        expected = '\n'.join(lines)
        if index >= len(chunks) - 1:
            failures += 1
            report(guide, number, command, expected, chunks[-1] + errors,
                   ' (and the recipe stopped here)')
            break
        if not same(expected, chunks[index]):
            failures += 1
            report(guide, number, command, expected, chunks[index])
    if failures:
        print('--- the recipe\'s standard error\n' + errors, file=sys.stderr)
    return failures


def main(mode, guide, bin_dir, value):
    env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ['PATH'])
    with open(guide, encoding='utf-8') as f:
        outside, recipe = split_guide(f.read())
    if mode == 'recipe':
        steps = list(examples(recipe))
        failures = run_recipe(guide, steps, dict(env, SRC=value))
    else:
        steps = list(examples(outside))
        failures = run_examples(guide, steps, dict(env, PORT=value))
    print(f'{len(steps)} {mode} steps, {failures} differ')
    return 1 if failures or not steps else 0


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:5]))
