#!/usr/bin/env bash
# The shell completion of cryptarithm-solve, in the shell it is written for:
#   completion_test.sh bash|zsh|fish COMPLETION-FILE PROGRAM
# bash calls the completion function as bash would, zsh runs interactively in
# tmux and is typed at, fish answers complete -C.  Each completes the options
# that the program's --help gives, the words of --format, --generate and
# --right, and file names in place of puzzles, word lists and batch files.
set -euo pipefail
shell=$1
file=$(realpath "$2")
program=$3
export LC_ALL=C.UTF-8

fail() { echo "FAIL ($shell): $*" >&2; exit 1; }

work=$(mktemp -d)
cleanup() {
    [ -n "${socket:-}" ] && tmux -S "$socket" kill-server 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/files"
touch "$work/files/puzzles.txt" "$work/files/words.txt"
cd "$work/files"

# Every option the help texts name (the generator's, where there is one), and
# every kind of --generate they show.
helps=$("$program" --help)
generate_help=$("$program" --generate --help 2>/dev/null) && helps+=$'\n'"$generate_help"
mapfile -t options < <(grep -oE '(^|[ ,\[])--?[a-zA-Z][a-z-]*' <<<"$helps" | sed 's/^[ ,[]//' | sort -u)
mapfile -t kinds < <(grep -oE -- '--generate=[a-z]+' <<<"$helps" | sed 's/.*=//' | sort -u)
[ ${#options[@]} -ge 10 ] || fail "the help names only ${#options[@]} options: ${options[*]}"
echo "the help names ${options[*]}; --generate's kinds: ${kinds[*]:-none yet}"

# The cases: what is typed after "cryptarithm-solve ", and the completions
# expected, sorted.  In bash's cases " = " stands for the word "=" that
# bash's COMP_WORDBREAKS splits "--format=j" into; the one-word form is
# completed as well.
bash_cases=(
    "--for|--format"
    "--format |json text"
    "--format = j|json"
    "--format=j|--format=json"
    "--generate =|add cross lmul mul"
    "--generate = m|mul"
    "--right |free word"
    "--jobs |"
    "pu|puzzles.txt"
    "-g --batch pu|puzzles.txt"
    "--batch = w|words.txt"
    "--batch=pu|--batch=puzzles.txt"
    "--generate=add --max 3 w|words.txt"
)
fish_cases=(
    "--for|--format"
    "--format |json text"
    "--format=j|--format=json"
    "--generate=|--generate=add --generate=cross --generate=lmul --generate=mul"
    "--generate=m|--generate=mul"
    "--right |free word"
    "--jobs |"
    "pu|puzzles.txt"
    "-g --batch pu|puzzles.txt"
    "--batch=pu|--batch=puzzles.txt"
    "--generate=add --max 3 w|words.txt"
)
# zsh's cases: what is typed before Tab, and the words the screen must then
# show (the completed line, or the listed choices).
zsh_cases=(
    "--form|cryptarithm-solve --format="
    "--format=j|cryptarithm-solve --format=json"
    "--generate=|add cross lmul mul"
    "--generate=m|cryptarithm-solve --generate=mul"
    "--right |free word"
    "pu|cryptarithm-solve puzzles.txt"
    "-g --batch w|cryptarithm-solve -g --batch words.txt"
    "--batch=pu|cryptarithm-solve --batch=puzzles.txt"
)

checked=0
check() {
    local line=$1 got=$2 want=$3
    [ "$got" = "$want" ] || fail "'cryptarithm-solve $line' completes to '$got', not '$want'"
    checked=$((checked + 1))
}
# The completions of options after "-" hold every option of the help.
check_options() {
    local got=" $1 " option
    for option in "${options[@]}"; do
        [[ $got == *" $option "* || $got == *" $option= "* ]] || fail "'-' does not complete $option: $1"
    done
    for kind in "${kinds[@]}"; do
        [[ " $2 " == *" $kind "* ]] || fail "--generate= does not complete the kind $kind"
    done
    checked=$((checked + 1))
}

case $shell in
bash)
    # shellcheck source=/dev/null
    source "$file"
    complete_words() {
        local -a words
        read -r -a words <<<"cryptarithm-solve $1"
        [[ $1 == *" " ]] && words+=("")
        COMP_WORDS=("${words[@]}")
        COMP_CWORD=$((${#words[@]} - 1))
        COMP_LINE="cryptarithm-solve $1"
        COMP_POINT=${#COMP_LINE}
        COMPREPLY=()
        _cryptarithm_solve cryptarithm-solve "${words[-1]}" "${words[-2]}" 2>/dev/null || true
        printf '%s\n' "${COMPREPLY[@]}" | sort | xargs
    }
    for entry in "${bash_cases[@]}"; do
        check "${entry%%|*}" "$(complete_words "${entry%%|*}")" "${entry#*|}"
    done
    check_options "$(complete_words "-")" "$(complete_words "--generate =")"
    ;;
fish)
    complete_words() {
        fish --no-config -c "source $(printf %q "$file"); complete -C $(printf %q "cryptarithm-solve $1")" \
            | cut -f1 | sort | xargs
    }
    for entry in "${fish_cases[@]}"; do
        check "${entry%%|*}" "$(complete_words "${entry%%|*}")" "${entry#*|}"
    done
    check_options "$(complete_words "-")" "$(complete_words "--generate=" | sed 's/--generate=//g')"
    ;;
zsh)
    mkdir "$work/fpath" "$work/home"
    cp "$file" "$work/fpath/_cryptarithm-solve"
    cat >"$work/home/.zshrc" <<EOF
fpath=($work/fpath \$fpath)
autoload -Uz compinit && compinit -u -d $work/home/.zcompdump
PROMPT='%% '
EOF
    socket=$work/tmux
    tmux -S "$socket" -f /dev/null new-session -d -x 200 -y 60 \
        "env -i HOME=$work/home ZDOTDIR=$work/home TERM=screen PATH=/usr/bin:/bin zsh -i"
    screen() { tmux -S "$socket" capture-pane -p | sed '/^$/d'; }
    # Polls up to ten seconds for the screen to hold every expected word.
    wait_for_screen() {
        local want word
        for _ in $(seq 200); do
            want=ok
            for word in "$@"; do
                grep -qF -- "$word" <<<"$(screen)" || want=
            done
            [ -n "$want" ] && return 0
            sleep 0.05
        done
        fail "after $typed and Tab the screen shows: $(screen)"
    }
    complete_typed() {
        typed=$1
        # A fresh line on a cleared screen, then the words and Tab.
        tmux -S "$socket" send-keys C-u C-l
        wait_for_screen_exactly '%'
        tmux -S "$socket" send-keys -l "cryptarithm-solve $typed"
        tmux -S "$socket" send-keys Tab
    }
    wait_for_screen_exactly() {
        for _ in $(seq 200); do
            [ "$(screen)" = "$1" ] && return 0
            sleep 0.05
        done
        fail "the shell did not show a fresh prompt: $(screen)"
    }
    for entry in "${zsh_cases[@]}"; do
        complete_typed "${entry%%|*}"
        read -r -a want <<<"${entry#*|}"
        if [[ ${entry#*|} == cryptarithm-solve* ]]; then
            # The whole completed line: wait for it, then compare exactly.
            wait_for_screen "${entry#*|}"
            check "${entry%%|*}" "$(screen | head -n1)" "% ${entry#*|}"
        else
            wait_for_screen "${want[@]}"
            checked=$((checked + 1))
        fi
    done
    complete_typed "-"
    wait_for_screen "${options[@]}"
    checked=$((checked + 1))
    complete_typed "--generate="
    wait_for_screen "${kinds[@]}"
    checked=$((checked + 1))
    ;;
*)
    echo "usage: $0 bash|zsh|fish COMPLETION-FILE PROGRAM" >&2
    exit 64
    ;;
esac
echo "$shell: $checked completions as expected"
