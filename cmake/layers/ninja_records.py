"""What a Ninja build records of itself, through ninja's own tools: every
command it runs, the files the compiler read for each object (its deps log),
and the targets each target is built after."""

import json
import subprocess

# CMake's Ninja generator orders each target's objects after those of the
# targets it depends on (links, and add_dependencies) through one phony
# edge a target, named so.
ORDER_PREFIX = "cmake_object_order_depends_target_"


def ninja_tool(ninja, build, *arguments):
    return subprocess.run([ninja, "-C", build, "-t", *arguments], check=True, capture_output=True, text=True).stdout


def commands(ninja, build):
    """Every edge's output and command, response files written out."""
    return [(edge["output"], edge["command"], edge["file"]) for edge in json.loads(ninja_tool(ninja, build, "compdb", "-x"))]


def deps_log(ninja, build):
    """Output -> the files the compiler read making it (the source first),
    as the deps log holds them; an output made since (or gone) has none."""
    read = {}
    files = None
    for line in ninja_tool(ninja, build, "deps").splitlines():
        if line.startswith("    "):
            files.append(line[4:])
        elif line:
            output, _, state = line.partition(": #deps ")
            files = []
            if state.endswith("(VALID)"):
                read[output] = files
    return read


def order_dependencies(ninja, build, names):
    """Target name -> the names of the targets it is built after."""
    edges = [ORDER_PREFIX + name for name in names]
    known = {line.partition(": ")[0] for line in ninja_tool(ninja, build, "targets", "all").splitlines()}
    edges = [edge for edge in edges if edge in known]
    after = {}
    current = None
    for line in ninja_tool(ninja, build, "query", *edges).splitlines() if edges else []:
        if not line.startswith(" "):
            current = after.setdefault(line.rstrip(":")[len(ORDER_PREFIX):], [])
        elif line.startswith("    || " + ORDER_PREFIX) and current is not None:
            current.append(line[len("    || " + ORDER_PREFIX):])
        elif line == "  outputs:":
            current = None
    return after
