#!/usr/bin/env python3
"""Prints file-local names (anonymous namespace or static at file scope) that
two files of one library define: they would clash when compiled in one batch.
Usage: scripts/local-name-clashes.py FOLDER...  (a folder's engine files and its ui/ files apart)."""
import os, re, sys, collections

def strip(s):
    s = re.sub(r'//[^\n]*', '', s)
    s = re.sub(r'/\*.*?\*/', '', s, flags=re.S)
    s = re.sub(r'"(\\.|[^"\\])*"', '""', s)
    s = re.sub(r"'(\\.|[^'\\])*'", "''", s)
    return s

DEF = re.compile(r'''(?x)
  (?:^|[;{}]\s*)                                   # statement start
  (?:template\s*<[^;{]*?>\s*)?
  (?:struct|class|enum(?:\s+class)?|union)\s+(\w+)\s*[:{]   # type
 |(?:^|[;{}]\s*)using\s+(\w+)\s*=
 |(?:^|[;{}]\s*)(?:static\s+|inline\s+|constexpr\s+|const\s+|thread_local\s+)*[\w:<>,\s\*&]+?[\s\*&](\w+)\s*(?:\[[^\]]*\]\s*)*(?:=|\{|;)  # variable
 |(?:^|[;{}]\s*)(?:static\s+|inline\s+|constexpr\s+)*[\w:<>,\s\*&]+?[\s\*&](\w+)\s*\([^;{]*\)\s*(?:const\s*)?(?:noexcept\s*)?(?:->\s*[\w:<>]+\s*)?\{  # function
''', re.M)

def local_blocks(s):
    """Texts at depth 0 of anonymous namespaces, and file-scope static lines."""
    out = []
    for m in re.finditer(r'namespace\s*\{', s):
        i = m.end(); depth = 1; start = i; top = []
        seg_start = i
        while i < len(s) and depth:
            c = s[i]
            if c == '{':
                if depth == 1: top.append(s[seg_start:i+1])
                depth += 1
            elif c == '}':
                depth -= 1
                if depth == 1: seg_start = i
            i += 1
        top.append(s[seg_start:i-1])
        out.append(''.join(top))
    for m in re.finditer(r'^static\s+[^;{]*[;{=]', s, re.M):
        out.append(m.group(0))
    return out

def names(path):
    s = strip(open(path, encoding='utf-8', errors='replace').read())
    found = set()
    for blk in local_blocks(s):
        for m in DEF.finditer(blk):
            n = next(g for g in m.groups() if g)
            if n not in ('return', 'else', 'const', 'operator', 'if', 'while', 'for', 'switch'):
                found.add(n)
    return found

bad = False
for folder in sys.argv[1:]:
    for sub in ('', 'ui'):
        d = os.path.join(folder, sub)
        if not os.path.isdir(d):
            continue
        seen = collections.defaultdict(list)
        for f in sorted(os.listdir(d)):
            if f.endswith('.cpp'):
                for n in names(os.path.join(d, f)):
                    seen[n].append(f)
        for n, fs in sorted(seen.items()):
            if len(fs) > 1:
                bad = True
                print('%s: %s in %s' % (d, n, ', '.join(fs)))
sys.exit(1 if bad else 0)
