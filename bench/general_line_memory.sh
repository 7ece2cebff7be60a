#!/usr/bin/env bash
# Peak memory and time of one general puzzle line just under 1 MiB, for each
# shape a huge line can take, as whole processes, with the bytes of memory
# per byte of line; then thirty copies of two of them on 15 threads.
#   bench/general_line_memory.sh [SOLVER]
set -euo pipefail
solver=$(realpath "${1:-build/app/cryptarithm-solve}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

python3 - <<'EOF'
import random
random.seed(7)
most = 1048576 - 2
letters = 'ABCDEFGHIJ'
def word(n):
    return ''.join(random.choice(letters) for _ in range(n))
def system(name, make):
    equations, size = [], 0
    while True:
        equation = make(len(equations))
        size += len(equation) + (4 if equations else 0)
        if size > most:
            break
        equations.append(equation)
    open(name, 'w').write(' && '.join(equations) + '\n')
# Every one of a system true under one assignment, so that the search goes deep.
digits = list(range(10))
random.shuffle(digits)
spell = {d: c for c, d in zip(letters, digits)}
def spelled(n):
    return ''.join(spell[int(c)] for c in str(n))
def true_sum(_):
    a, b = random.randint(100, 499), random.randint(100, 499)
    return f'{spelled(a)} + {spelled(b)} = {spelled(a + b)}'
system('copies.txt', lambda _: 'AB + CD = EF')
system('short.txt', lambda _: 'A=B')
system('sums.txt', true_sum)
system('products.txt', lambda _: f'{word(2)} * {word(2)} = {word(3)}')
system('long-sums.txt', lambda r: ' + '.join(letters[(3 * i + r) % 10] for i in range(20000)) + ' = ABCDEF')
system('long-products.txt', lambda r: '*'.join('AB'[(i + r) % 2] for i in range(20000)) + ' = C')
open('long-word.txt', 'w').write('A' * 1040000 + ' + B = CD\n')
for shape in ('copies', 'products'):
    line = open(shape + '.txt').read()
    open('thirty-' + shape + '.txt', 'w').write(line * 30)
EOF

measure() {
    local file=$1
    shift
    /usr/bin/time -q -f '%e %M' -o "$work/figures" "$solver" -g --count "$@" --batch "$file" >"$work/out" 2>&1 || true
    read -r seconds peak <"$work/figures"
    printf '%-24s %8s B %7s s %9s KiB %6s B a byte  %s\n' "$file" "$(wc -c <"$file")" "$seconds" "$peak" \
        "$((peak * 1024 / $(wc -c <"$file")))" "$(grep -v '^$' "$work/out" | tail -1)"
}

for shape in copies short sums products long-sums long-products long-word; do measure "$shape.txt"; done
for shape in copies products; do measure "thirty-$shape.txt" --jobs 15; done
