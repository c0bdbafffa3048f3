"""What a Ninja build records of itself, through ninja's own tools: every
command it runs, the files the compiler read for each object (its deps log),
and the targets each target is built after."""

import json
import os
import subprocess

# CMake's Ninja generator orders each target's objects after those of the
# targets it depends on (links, and add_dependencies) through one phony
# edge a target, named so.
ORDER_PREFIX = "cmake_object_order_depends_target_"


def start(ninja, build, *arguments):
    """Starts one of ninja's tools; several load the build's records at once."""
    return subprocess.Popen([ninja, "-C", build, "-t", *arguments], stdout=subprocess.PIPE)


def output(tool):
    """What the tool printed, its paths as the file system names them,
    whatever the locale."""
    data = tool.communicate()[0]
    if tool.returncode != 0:
        raise subprocess.CalledProcessError(tool.returncode, tool.args)
    return os.fsdecode(data)


def commands(tool):
    """Every edge's output, command (response files written out), input and
    working folder, from ninja -t compdb -x."""
    return [(edge["output"], edge["command"], edge["file"], edge["directory"]) for edge in json.loads(output(tool))]


def deps_log(tool):
    """Output -> the files the compiler read making it (the source first),
    from ninja -t deps; an output made since its record (or gone) has none.
    Ninja reads the compiler's depfile into its record with a parser that
    ends a name at any of ' " & ; * ? < > | ` ^, drops the character and
    keeps each piece once: a path holding one is lost, its pieces left as
    names of files that are not there."""
    read = {}
    for record in output(tool).split("\n\n"):
        head, *files = record.strip("\n").split("\n")
        if head.endswith("(VALID)"):
            read[head.partition(": #deps ")[0]] = [file[4:] for file in files]
    return read


def order_dependencies(ninja, build, names, targets):
    """Target name -> the names of the targets it is built after, from ninja
    -t targets all (the started tool) and ninja -t query."""
    known = {line.partition(": ")[0] for line in output(targets).splitlines()}
    edges = [ORDER_PREFIX + name for name in names if ORDER_PREFIX + name in known]
    after = {}
    current = None
    for line in output(start(ninja, build, "query", *edges)).splitlines() if edges else []:
        if not line.startswith(" "):
            current = after.setdefault(line.rstrip(":")[len(ORDER_PREFIX):], [])
        elif line.startswith("    || " + ORDER_PREFIX) and current is not None:
            current.append(line[len("    || " + ORDER_PREFIX):])
        elif line == "  outputs:":
            current = None
    return after
