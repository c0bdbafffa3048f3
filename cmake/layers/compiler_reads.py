"""The files a compile read, asked of the compiler itself: its compile
command run again to list them (-M) in place of making the object, with no
shell between. The check asks where Ninja's record of a compile has lost
paths (ninja_records.deps_log), as it does for every compile of a tree
whose folder's path holds an apostrophe."""

import concurrent.futures
import os
import re
import subprocess

import commands

# What the compile makes, and the options naming those files: the listing
# goes to standard output instead.
DROPPED = {"-c", "-MD", "-MMD", "-MP"}
DROPPED_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ"}
# The name the listing's rule is made for; it names no file.
RULE = "listed"


def listing_command(command):
    """The words of a compile command that lists, on standard output, the
    files the compile reads."""
    said = commands.shell_words(command)
    kept = []
    at = 0
    while at < len(said):
        if said[at] in DROPPED_WITH_VALUE:
            at += 2
            continue
        if said[at] not in DROPPED:
            kept.append(said[at])
        at += 1
    return kept + ["-M", "-MT", RULE]


# A piece of the make rule the compiler writes: a run of backslashes before
# a blank, an escaped # or $, a continued line, blanks, or plain text.
RULE_PIECE = re.compile(r"(\\+)([ \t])|(\\#)|(\$\$)|(\\\n)|(\s+)|([^\s\\$]+|.)", re.S)


def rule_names(text):
    """The names of the make rule the compiler writes, unescaped as GCC and
    Clang escape them: a blank after an odd run of backslashes is part of the
    name (the run halved before it), \\# is #, $$ is $, and a backslash
    before the line's end continues the line. The rule ends with its line;
    what follows is not read (Clang, asked to make a precompiled header,
    writes it there too)."""
    names, name = [], []
    for piece in RULE_PIECE.finditer(text):
        run, blank, hash_sign, dollar, continued, gap, plain = piece.groups()
        if run and len(run) % 2:
            name.append("\\" * (len(run) // 2) + blank)
        elif run or continued or gap:
            name.append("\\" * (len(run or "") // 2))
            names.append("".join(name))
            name = []
            if gap and "\n" in gap:
                break
        else:
            name.append("#" if hash_sign else "$" if dollar else plain)
    names.append("".join(name))
    return [name for name in names if name]


def files_read(command, folder):
    """The files the compile reads, the source first; raises RuntimeError
    with what the compiler said where it cannot list them."""
    done = subprocess.run(listing_command(command), cwd=folder, capture_output=True)
    text = os.fsdecode(done.stdout)
    if done.returncode != 0 or not text.startswith(RULE + ":"):
        said = os.fsdecode(done.stderr).strip().splitlines() or [f"exit status {done.returncode}"]
        raise RuntimeError(said[0])
    return rule_names(text[len(RULE) + 1:])


def ask_all(compiles):
    """(command, folder) -> files_read(command, folder), or the error it
    raised (the compiler not found too), for each; several compilers run
    at once."""
    workers = min(len(os.sched_getaffinity(0)), len(compiles)) or 1
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        futures = {compile: pool.submit(files_read, *compile) for compile in compiles}
    return {compile: future.exception() or future.result() for compile, future in futures.items()}
