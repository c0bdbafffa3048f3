"""What a compile or link command hands the compiler or the linker: the files
it links, the include folders it names, and any other path of the source or
build tree in it (a definition's value, an option's argument)."""

import functools
import os
import re

INCLUDE_OPTIONS = ("-I", "-isystem", "-iquote", "-idirafter", "--include-directory=", "--include-directory")


# A word of a command as the shell splits it (Ninja runs each through
# /bin/sh), and the pieces it is made of: an escaped character, a quoted
# string, or plain characters; a word with no quote or backslash is as
# written. Quicker than shlex for commands of thousands of words; none of
# the build's commands expands anything.
WORD = re.compile(r"""(?:[^\s\\'"]|\\.|'[^']*'|"(?:[^"\\]|\\.)*")+""", re.S)
PIECE = re.compile(r"""\\(.)|'([^']*)'|"((?:[^"\\]|\\.)*)"|([^\\'"]+)""", re.S)
QUOTING = re.compile(r"""['"\\]""")


def unquoted(piece):
    escaped, single, double, plain = piece.groups()
    if double is not None:
        return re.sub(r"\\([$`\"\\])", r"\1", double)
    return next(text for text in (escaped, single, plain) if text is not None)


@functools.cache
def shell_words(command):
    """The command's words as the shell hands them to the program."""
    return tuple(
        "".join(unquoted(piece) for piece in PIECE.finditer(word)) if QUOTING.search(word) else word
        for word in WORD.findall(command))


@functools.cache
def words(command):
    """The command's words; those the compiler driver passes on to the
    linker (-Wl,a,b) one by one."""
    result = []
    for word in shell_words(command):
        result.extend(word[4:].split(",") if word.startswith("-Wl,") else [word])
    return result


def option_values(words, options):
    """(option, value, word index) for each word that is one of the options
    with its value joined or in the next word."""
    found = []
    at = 0
    while at < len(words):
        word = words[at]
        if word.startswith(options):
            option = next(o for o in options if word.startswith(o))
            value = word[len(option):]
            if not value and at + 1 < len(words):
                at += 1
                value = words[at]
            found.append((option, value, at))
        at += 1
    return found


def link_inputs(command, resolve):
    """The real paths of the files a link or archive command names, and of
    the libraries its -l<name> and -l:<file> take from its -L folders;
    resolve() gives the real path of a name the command holds."""
    said = words(command)
    folders = [value for _, value, _ in option_values(said, ("-L", "--library-path="))]
    found = [resolve(word) for word in said if not word.startswith("-")]
    for option, name, _ in option_values(said, ("-l", "--library=")):
        candidates = [name[1:]] if name.startswith(":") else [f"lib{name}.so", f"lib{name}.a"]
        hits = [resolve(os.path.join(f, c)) for f in folders for c in candidates]
        found.extend([hit for hit in hits if os.path.isfile(hit)][:1])
    return found


def include_folders(command, resolve):
    """The real paths of the include folders a compile command names."""
    return [resolve(value) for _, value, _ in option_values(words(command), INCLUDE_OPTIONS)]


def named_paths(command, roots, resolve):
    """The real paths of the source or build tree that a command names
    other than as an include folder: in a definition, an option's argument,
    any other word (the files it compiles or links too)."""
    said = words(command)
    skipped = {at for _, _, at in option_values(said, INCLUDE_OPTIONS)}
    pattern = re.compile("(?:" + "|".join(re.escape(root) for root in sorted(roots)) + r")(?:/[^\s\"'=,;:]*)?")
    return [resolve(path) for at, word in enumerate(said) if at not in skipped for path in pattern.findall(word)]
