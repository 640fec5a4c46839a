#!/usr/bin/env python3
"""Makes the indexer's built-in Hanja tables (and, on request, sample table
files in the formats the indexer loads at start-up).

Writes, next to this script:
  HjHgMap_readings.inc  one Hangul reading for every code point of
                        U+3400..U+4DB5, U+4E00..U+9FA5 and U+F900..U+FA2D
and in ../MorpAnal/dict/src:
  HanjaTbl_codes.inc    the EUC-KR code of the reading of each of the
                        4,888 KS X 1001 Hanja, in code order
With --fixtures DIR it also writes DIR/HANJA2HANGUL.TBL (every reading of
every mapped code point) and DIR/hv_table (variant lists).

Where the data comes from (all Debian packages; nothing else is read):
  * glibc iconv (package libc-bin): EUC-KR -> Unicode for the KS X 1001
    Hanja rows 0xCA..0xFD.
  * unicode-data: Unihan_Readings.txt (kHangul readings and their source
    tags), Unihan_OtherMappings.txt (kKSC0, used only as a cross-check of
    iconv), Unihan_Variants.txt (variant lists of hv_table) and
    UnicodeData.txt (canonical decompositions of compatibility ideographs).
  * libhangul-data: /usr/share/libhangul/hanja/hanja.txt, the single
    Hanja entries (BSD-3 licence, Copyright (c) 2005,2006 Choe Hwanjin;
    redistributed facts only, see the licence text in that package's
    copyright file).

Rules:
  * A KS X 1001 Hanja reads as the reading under which KS X 1001 files it.
    KS X 1001 orders its Hanja by reading, so the reading of each position
    is the one candidate (a kHangul reading tagged as KS X 1001's) that
    keeps the sequence in Hangul order; the script checks that the choice
    is unique for every position.
  * Any other code point takes its first listed reading (kHangul first,
    then libhangul), preferring the plain form where the word-initial form
    of the same reading is listed too (the pairs of DuemConv.cpp).
  * A compatibility ideograph without a reading takes the reading of its
    canonical decomposition.
The script fails rather than guess when any code point is left without a
reading.
"""
import argparse
import bz2
import collections
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# The KS X 1001 reading table belongs to the dictionary layer, below the
# indexer, which converts Hanja words for the dictionaries.
DICT_SRC = os.path.join(HERE, '..', 'MorpAnal', 'dict', 'src')
UNICODE = '/usr/share/unicode'
LIBHANGUL = '/usr/share/libhangul/hanja/hanja.txt'

RANGES = [(0x3400, 0x4DB5), (0x4E00, 0x9FA5), (0xF900, 0xFA2D)]
KS_LEADS = range(0xCA, 0xFE)
KS_TRAILS = range(0xA1, 0xFF)
HV_MAX_LINES = 11877
HV_MAX_LIST = 9
READINGS_MAX_BYTES = 49


def in_map(cp):
    return any(lo <= cp <= hi for lo, hi in RANGES)


def read_unihan(name):
    fields = collections.defaultdict(dict)
    with bz2.open(os.path.join(UNICODE, name), 'rt', encoding='utf-8') as f:
        for line in f:
            if line.startswith('#') or not line.strip():
                continue
            cp, key, value = line.rstrip('\n').split('\t')
            fields[int(cp[2:], 16)][key] = value
    return fields


def read_decompositions():
    decomp = {}
    with open(os.path.join(UNICODE, 'UnicodeData.txt'), encoding='utf-8') as f:
        for line in f:
            p = line.split(';')
            if p[5] and not p[5].startswith('<'):
                parts = p[5].split()
                if len(parts) == 1:
                    decomp[int(p[0], 16)] = int(parts[0], 16)
    return decomp


def read_libhangul():
    readings = collections.defaultdict(list)
    with open(LIBHANGUL, encoding='utf-8') as f:
        for line in f:
            if line.startswith('#'):
                continue
            p = line.rstrip('\n').split(':')
            if len(p) >= 2 and len(p[0]) == 1 and len(p[1]) == 1:
                cp = ord(p[1])
                if p[0] not in readings[cp]:
                    readings[cp].append(p[0])
    return readings


def read_duem_pairs():
    text = open(os.path.join(HERE, 'DuemConv.cpp'), encoding='utf-8').read()

    def joined(name):
        m = re.search(name + r'\[\] =\s*((?:"[^"]*"\s*)+);', text)
        return ''.join(re.findall(r'"([^"]*)"', m.group(1)))

    def pairs(s):
        return dict(re.findall(r'(\d\d)(\D)', s))

    org, cnvt = pairs(joined('duem_org_sound')), pairs(joined('duem_cnvt_sound'))
    assert len(org) == 55 and org.keys() == cnvt.keys()
    return {org[n]: cnvt[n] for n in org}


def ksx1001_hanja():
    """Code point of every KS X 1001 Hanja position, through glibc iconv."""
    data = b''.join(bytes([l, t]) + b'\n' for l in KS_LEADS for t in KS_TRAILS)
    out = subprocess.run(['iconv', '-f', 'EUC-KR', '-t', 'UTF-8'], input=data,
                         capture_output=True, check=True).stdout
    cps = [ord(c) for c in out.decode('utf-8').split('\n')[:-1]]
    assert len(cps) == 4888 and len(set(cps)) == 4888
    return cps


def hangul_to_euckr(syllables):
    """EUC-KR code of each Hangul syllable, through glibc iconv."""
    out = subprocess.run(['iconv', '-f', 'UTF-8', '-t', 'EUC-KR'],
                         input='\n'.join(syllables).encode('utf-8') + b'\n',
                         capture_output=True, check=True).stdout
    pairs = out.split(b'\n')[:-1]
    assert len(pairs) == len(syllables) and all(len(p) == 2 for p in pairs)
    return {s: p[0] << 8 | p[1] for s, p in zip(syllables, pairs)}


def khangul(fields, cp, ksx_only):
    out = []
    for entry in fields.get(cp, {}).get('kHangul', '').split():
        reading, sources = entry.split(':')
        if not ksx_only or '0' in sources:
            out.append(reading)
    return out


def filing_readings(cps, readings, libhangul):
    cands = []
    for cp in cps:
        c = (khangul(readings, cp, True) or khangul(readings, cp, False)
             or libhangul.get(cp, []))
        if not c:
            sys.exit('no reading for KS X 1001 Hanja U+%04X' % cp)
        cands.append(c)
    # Lowest and highest choice that keeps the sequence ordered; where the
    # two agree at every position the filing reading is certain.
    low, prev = [], ''
    for c in cands:
        ok = [r for r in c if r >= prev]
        if not ok:
            sys.exit('KS X 1001 readings are not in order')
        prev = min(ok)
        low.append(prev)
    high, nxt = [None] * len(cands), '\uffff'
    for i in range(len(cands) - 1, -1, -1):
        nxt = max(r for r in cands[i] if r <= nxt)
        high[i] = nxt
    unsure = [i for i in range(len(cands)) if low[i] != high[i]]
    if unsure:
        sys.exit('ambiguous KS X 1001 readings at %s' % unsure[:10])
    return low


def listed_readings(cp, readings, libhangul, duem):
    out = []
    for r in khangul(readings, cp, False) + libhangul.get(cp, []):
        if r not in out:
            out.append(r)
    return out


def first_plain(listed, duem):
    initial_forms = {duem[r] for r in listed if r in duem}
    plain = [r for r in listed if r not in initial_forms]
    return (plain or listed)[0]


def build(args):
    readings = read_unihan('Unihan_Readings.txt.bz2')
    others = read_unihan('Unihan_OtherMappings.txt.bz2')
    variants = read_unihan('Unihan_Variants.txt.bz2')
    decomp = read_decompositions()
    libhangul = read_libhangul()
    duem = read_duem_pairs()

    ks_cps = ksx1001_hanja()
    for i, cp in enumerate(ks_cps):
        ksc0 = others.get(cp, {}).get('kKSC0')
        row, cell = 42 + i // 94, 1 + i % 94   # rows 42..93 of the code
        if ksc0 is not None and ksc0 != '%02d%02d' % (row, cell):
            sys.exit('iconv and kKSC0 disagree on U+%04X' % cp)
    filed = filing_readings(ks_cps, readings, libhangul)

    reading_of = dict(zip(ks_cps, filed))
    pending = []
    for lo, hi in RANGES:
        for cp in range(lo, hi + 1):
            if cp in reading_of:
                continue
            listed = listed_readings(cp, readings, libhangul, duem)
            if listed:
                reading_of[cp] = first_plain(listed, duem)
            else:
                pending.append(cp)
    for cp in pending:
        target = decomp.get(cp)
        if target is None or target not in reading_of:
            sys.exit('no reading for U+%04X' % cp)
        reading_of[cp] = reading_of[target]

    samples = {0x4E00: '일', 0x5B78: '학', 0x674E: '리', 0x6A02: '악',
               0xF900: '개', 0x3400: '구', 0x5B57: '자', 0x6821: '교',
               0x6F22: '한'}
    for cp, r in samples.items():
        if reading_of[cp] != r:
            sys.exit('U+%04X reads %s, expected %s' % (cp, reading_of[cp], r))

    write_map(reading_of)
    write_ks_table(filed)
    if args.fixtures:
        write_reading_file(args.fixtures, reading_of, readings, libhangul, duem)
        write_variant_file(args.fixtures, variants)


HEADER = ('// Generated by make_hanja_tables.py from Debian\'s unicode-data,\n'
          '// libhangul-data (BSD-3, (c) 2005,2006 Choe Hwanjin) and glibc\n'
          '// iconv. Do not edit; run the script again.\n')


def write_map(reading_of):
    with open(os.path.join(HERE, 'HjHgMap_readings.inc'), 'w',
              encoding='utf-8') as f:
        f.write(HEADER)
        for lo, hi in RANGES:
            f.write('\n// U+%04X..U+%04X\nconstexpr char16_t kHjHgReadings%04X[] =\n'
                    % (lo, hi, lo))
            text = ''.join(reading_of[cp] for cp in range(lo, hi + 1))
            for at in range(0, len(text), 32):
                end = ';' if at + 32 >= len(text) else ''
                f.write('    u"%s"%s  // U+%04X\n' % (text[at:at + 32], end, lo + at))


def write_ks_table(filed):
    codes = hangul_to_euckr(sorted(set(filed)))
    with open(os.path.join(DICT_SRC, 'HanjaTbl_codes.inc'), 'w',
              encoding='utf-8') as f:
        f.write(HEADER)
        for row, lead in enumerate(KS_LEADS):
            part = filed[row * 94:(row + 1) * 94]
            f.write('// 0x%02X: %s .. %s\n' % (lead, part[0], part[-1]))
            for at in range(0, 94, 10):
                f.write('    ' + ' '.join('0x%04X,' % codes[r]
                                          for r in part[at:at + 10]) + '\n')


def write_reading_file(folder, reading_of, readings, libhangul, duem):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'HANJA2HANGUL.TBL'), 'wb') as f:
        first = True
        for cp in sorted(reading_of):
            listed = [reading_of[cp]]
            for r in listed_readings(cp, readings, libhangul, duem):
                if r not in listed:
                    listed.append(r)
            text = ''
            for r in listed:
                more = (text + ' ' + r) if text else r
                if len(more.encode('utf-8')) > READINGS_MAX_BYTES:
                    break
                text = more
            line = 'U+%04X\t%s$ \r\n' % (cp, text)
            f.write((b'\xef\xbb\xbf' if first else b'') + line.encode('utf-8'))
            first = False


def variant_list(fields, *keys):
    out = []
    for key in keys:
        for token in fields.get(key, '').split():
            cp = int(token.split('<')[0][2:], 16)
            if cp <= 0xFFFF and cp not in out:
                out.append(cp)
    return out[:HV_MAX_LIST]


def write_variant_file(folder, variants):
    rows = []
    for cp in sorted(variants):
        if not in_map(cp):
            continue
        f = variants[cp]
        lists = [('$T', variant_list(f, 'kTraditionalVariant')),
                 ('$V', variant_list(f, 'kZVariant', 'kSemanticVariant',
                                     'kSpecializedSemanticVariant')),
                 ('$S', variant_list(f, 'kSimplifiedVariant'))]
        lists = [(tag, [c for c in l if c != cp]) for tag, l in lists]
        if not any(l for _, l in lists):
            continue
        # Every line names all three tags, so no list carries over.
        tokens = ['U+%04X' % cp]
        for tag, l in lists:
            tokens.append(tag)
            tokens.extend('U+%04X' % c for c in l)
        rows.append(' '.join(tokens))
    assert len(rows) <= HV_MAX_LINES
    with open(os.path.join(folder, 'hv_table'), 'w', encoding='ascii') as f:
        f.write('\n'.join(rows) + '\n')


if __name__ == '__main__':
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--fixtures', help='also write the two table files here')
    build(parser.parse_args())
