# bash completion for cryptarithm-solve: its options, the words of --format,
# --generate and --right, and file names for everything else.
_cryptarithm_solve() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    # With '=' among COMP_WORDBREAKS (bash's default) "--format=j" arrives as
    # three words, "--format" "=" "j"; without it, as one.
    local option= value=$cur
    if [[ $cur == = ]]; then
        option=$prev value=
    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
        option=${COMP_WORDS[COMP_CWORD - 2]}
    elif [[ $cur == --*=* ]]; then
        option=${cur%%=*} value=${cur#*=}
    else
        # An option whose value may follow as the next word.
        case $prev in
        --format | --right | --base | --max | --min | --jobs | --solutions | --limit | --difficulty | \
            --doubly-true | --range | --grid) option=$prev ;;
        esac
    fi
    # Values typed after "--option=" in one word are completed with that prefix.
    local prefix=
    [[ $cur == --*=* ]] && prefix=$option=

    local words=
    case $option in
    --format) words="text json" ;;
    --generate) words="add mul lmul cross" ;;
    --right) words="word free" ;;
    --base | --max | --min | --jobs | --solutions | --limit | --difficulty | --range | --grid) COMPREPLY=(); return ;;
    --doubly-true) words=$(cryptarithm-solve --list-languages 2>/dev/null) ;;
    --batch) ;;
    *) option= ;;
    esac
    if [[ -n $words ]]; then
        local word
        COMPREPLY=()
        for word in $words; do
            [[ $word == "$value"* ]] && COMPREPLY+=("$prefix$word")
        done
        return
    fi

    if [[ -z $option && $cur == -* ]]; then
        local options="-d --down --batch -g --general --base --leading-zeros --digits-as-letters --max --count
            --format --jobs --generate --generate= --right --min --solutions --every-digit --limit
            --difficulty --doubly-true --range --fold-accents --list-languages --grid -h --help -V --version --"
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        # "--generate=" takes its kind in the same word.
        [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
        return
    fi

    # Puzzle files, word lists and anything else: file names.
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$value")
    [[ -n $prefix ]] && COMPREPLY=("${COMPREPLY[@]/#/$prefix}")
    return 0
}
complete -F _cryptarithm_solve cryptarithm-solve
