# fish completion for cryptarithm-solve: its options, the words of --format,
# --generate and --right, and file names for everything else.
complete -c cryptarithm-solve -s d -l down -d 'Search downwards, from the largest candidate'
complete -c cryptarithm-solve -l batch -d 'Read puzzles from FILE, or from standard input'
complete -c cryptarithm-solve -s g -l general -d 'Read --batch lines as general puzzles'
complete -c cryptarithm-solve -l base -x -d 'The base of the numbers, 2 to 36'
complete -c cryptarithm-solve -l leading-zeros -d 'Let a word begin with 0'
complete -c cryptarithm-solve -l max -x -d 'Stop after N solutions, or at most N left words'
complete -c cryptarithm-solve -l count -d 'Print only the verdict or the number found'
complete -c cryptarithm-solve -l format -x -a 'text json' -d 'The output format'
complete -c cryptarithm-solve -l jobs -x -d 'Work on N threads'
# The kind is optional, so it goes in the same word: --generate=mul.
complete -c cryptarithm-solve -l generate -d 'Write the puzzles that word lists make'
complete -c cryptarithm-solve -n 'string match -q -- "--generate=*" (commandline -ct)' -f \
    -a '--generate=add --generate=mul --generate=lmul --generate=cross'
complete -c cryptarithm-solve -l right -x -a 'word free' -d 'The right side of generated sums'
complete -c cryptarithm-solve -l min -x -d 'The fewest left words of generated puzzles'
complete -c cryptarithm-solve -l solutions -x -d 'Keep generated puzzles with exactly K solutions'
complete -c cryptarithm-solve -l every-digit -d 'Keep only generated puzzles that use every digit'
complete -c cryptarithm-solve -l limit -x -d 'Stop after N generated puzzles'
complete -c cryptarithm-solve -l difficulty -x -d 'Keep only generated puzzles of these levels, LO-HI'
complete -c cryptarithm-solve -s h -l help -d 'Print the help and exit'
complete -c cryptarithm-solve -s V -l version -d 'Print the name and version and exit'
