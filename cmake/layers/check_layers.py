#!/usr/bin/env python3
"""The layer check, run on a Ninja build after it is built: every dependency
the build used runs downward through the layers (cmake/Layers.cmake).

    check_layers.py <build tree>/engine_layers.tsv [--ninja <ninja>]

A target may link, be built after, include a folder of, read a file of and
name a path of only its own layer and the layers below it; a file or an
include folder of the source or build tree that lies in no layer is a fault
too. A file the compiler read that is not the target's own (not in its
folder, or in the folder of another target nested in it) must lie in an
include folder its compile command names: a path that climbs there by
itself is a fault, whatever the layers. A file of the build tree that holds
the bytes of a file of the source tree is judged as that file. Each fault
names the target and what it uses, with both layers; the check fails with
every fault listed, and when the build has not made everything it would
read.
"""

import argparse
import os
import sys

import commands
import compiler_reads
import elf_dynamic
import ninja_records
from layer_map import LayerMap
from source_copies import SourceCopies


# What a compile makes in a target's folder of the build tree: objects, and
# precompiled headers (GCC's, Clang's).
COMPILED = (".o", ".gch", ".pch")


class Faults:
    """The faults found, one for each target and what it uses, the first way
    found."""

    def __init__(self, layers):
        self.layers = layers
        self.copies = SourceCopies(layers.source, layers.build)
        self.found = {}
        self.judged = {}

    def add(self, target, used, text):
        self.found.setdefault((target.name, used), f"{self.layers.describe(target)} {text}")

    def higher(self, target, layer):
        return self.layers.rank(layer) > self.layers.rank(target.layer)

    def uses_target(self, target, verb, used):
        if used is not target and self.higher(target, used.layer):
            self.add(target, used.name, f"{verb} {self.layers.describe(used)}, a higher layer")

    def uses_path(self, target, verb, path, layerless=True, shown=None):
        """Judges a path of either tree by its layer; True where it passes."""
        place = self.layers.place(path)
        if place is None:
            return True
        layer = self.layers.layer_of(place)
        shown = shown or self.layers.shown(path)
        if not layer:
            if layerless:
                self.add(target, path, f"{verb} {shown}, a folder of no layer: list it under a layer in CMakeLists.txt")
            return not layerless
        if self.higher(target, layer):
            self.add(target, path, f"{verb} {shown} ({layer}), a higher layer")
            return False
        return True

    def reads(self, target, path):
        """Judges a file the compiler read; a copy in the build tree of files
        of the source tree passes where one of them would."""
        origins = self.copies.origins(path) if path.startswith(self.layers.build + "/") else []
        if not origins:
            return self.uses_path(target, "reads", path)
        origin_layers = [self.layers.layer_of(self.layers.place(origin)) for origin in origins]
        if any(layer and not self.higher(target, layer) for layer in origin_layers):
            return True
        shown = f"{self.layers.shown(path)}, a copy of {self.layers.shown(origins[0])}"
        return self.uses_path(target, "reads", origins[0], shown=shown)

    def reached_by_itself(self, target, path):
        layer = self.layers.layer_of(self.layers.place(path))
        self.add(target, path, f"reads {self.layers.shown(path)} ({layer}), which is not its own and lies in no "
                 "include folder it names")


def check_link(layers, faults, target, command, sonames):
    """What a link or archive command hands the linker, and the libraries
    the built file needs."""
    for path in commands.link_inputs(command, layers.resolve):
        used = layers.target_of_file(path)
        if used is not None:
            faults.uses_target(target, "links", used)
        elif os.path.isfile(path):
            faults.uses_path(target, "links", path, layerless=False)
    if target.type != "STATIC_LIBRARY":
        for needed in elf_dynamic.dynamic_names(target.file)[1]:
            if needed in sonames:
                faults.uses_target(target, "links", sonames[needed])
    check_named(layers, faults, target, command)


def check_compile(layers, faults, target, command, source, read):
    """Every file the compiler read, and the include folders and other
    paths the compile command names."""
    folders = commands.include_folders(command, layers.resolve)
    source = layers.resolve(source)
    # The objects of a target read mostly the same files through the same
    # include folders: each is judged once.
    judged = faults.judged.setdefault((target.name, tuple(folders)), set())
    for path in map(layers.resolve, read):
        if path in judged:
            continue
        judged.add(path)
        if layers.place(path) is None or not faults.reads(target, path) or path == source:
            continue
        if layers.owner(layers.place(path)) != target.folder and not any(
                path.startswith(folder + "/") for folder in folders):
            faults.reached_by_itself(target, path)
    for folder in folders:
        faults.uses_path(target, "includes", folder)
    check_named(layers, faults, target, command)


def check_named(layers, faults, target, command):
    """The paths a command names other than as an include folder: a built
    file counts as its target, whatever folder holds it."""
    for path in commands.named_paths(command, layers.roots, layers.resolve):
        used = layers.target_of_file(path)
        if used is not None:
            faults.uses_target(target, "names", used)
        else:
            faults.uses_path(target, "names", path, layerless=False)


def shared_libraries(layers):
    """Soname -> the target whose shared library carries it."""
    sonames = {}
    for target in layers.targets.values():
        if target.type == "SHARED_LIBRARY" and os.path.isfile(target.file):
            soname = elf_dynamic.dynamic_names(target.file)[0]
            sonames[soname or os.path.basename(target.file)] = target
    return sonames


def check_edges(layers, faults, compdb, deps):
    """Judges every link and compile command of the build, from ninja's
    started tools compdb and deps; the outputs not built yet, whose files the
    check cannot read, and those whose files it could not list."""
    top = layers.layers[-1]
    read = ninja_records.deps_log(deps)
    sonames = shared_libraries(layers)
    unbuilt = []
    compiles = []
    for output, command, source, folder in ninja_records.commands(compdb):
        path = layers.resolve(output)
        target = layers.target_of_file(path)
        if target is None:
            continue
        # Nothing lies above a program to link; but every compile of any
        # layer reads only its own files and what its include folders hold.
        if target.file == path and target.layer != top:
            if os.path.isfile(path):
                check_link(layers, faults, target, command, sonames)
            else:
                unbuilt.append(output)
        elif target.file != path and output in read:
            compiles.append((output, target, command, source, folder, read[output]))
        elif target.file != path and output.endswith(COMPILED):
            unbuilt.append(output)
    asked = ask_lost_reads(layers, compiles)
    unread = []
    for output, target, command, source, folder, files in compiles:
        files = asked.get((command, folder), files)
        if isinstance(files, Exception):
            unread.append(f"{output}: {files}")
        else:
            check_compile(layers, faults, target, command, source, files)
    return unbuilt, unread


def ask_lost_reads(layers, compiles):
    """Asks the compiler again for what the compiles read where Ninja's
    record names a file that is not there: it lost their paths."""
    lost = {(command, folder) for _, _, command, _, folder, files in compiles
            if not all(map(layers.is_file, files))}
    return compiler_reads.ask_all(sorted(lost)) if lost else {}


def check_order(layers, faults, ninja, targets):
    """Judges the targets each target is built after."""
    lower = [name for name, target in layers.targets.items() if target.layer != layers.layers[-1]]
    for name, after in ninja_records.order_dependencies(ninja, layers.build, lower, targets).items():
        for used in after:
            if used in layers.targets:
                faults.uses_target(layers.targets[name], "depends on", layers.targets[used])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("map", help="engine_layers.tsv of the build tree")
    parser.add_argument("--ninja", default="ninja")
    arguments = parser.parse_args()
    layers = LayerMap(arguments.map)
    if not os.path.isfile(os.path.join(layers.build, "build.ninja")):
        print(f"The layer check reads what Ninja recorded of the build: configure {layers.build} with -G Ninja.")
        return 1
    faults = Faults(layers)
    tools = [ninja_records.start(arguments.ninja, layers.build, *tool)
             for tool in (["compdb", "-x"], ["deps"], ["targets", "all"])]
    # A link is named as such before the order it also makes is.
    unbuilt, unread = check_edges(layers, faults, *tools[:2])
    check_order(layers, faults, arguments.ninja, tools[2])
    if faults.found:
        order = " < ".join(layers.layers)
        print("The layer check fails:\n  " + "\n  ".join(sorted(faults.found.values())))
        print(f"A target links, includes and reads only what its own layer and the layers below it hold ({order}; "
              "cmake/Layers.cmake), and reads another folder's files only through an include folder it names.")
    if unbuilt:
        print(f"The build has not made {len(unbuilt)} of the files the check reads, such as {unbuilt[0]}: "
              f"build everything (cmake --build {layers.build}), then run the check.")
    if unread:
        print(f"The compiler could not list the files {len(unread)} compiles read, which Ninja's record has lost, "
              f"such as {unread[0]}: build everything (cmake --build {layers.build}), then run the check.")
    if faults.found or unbuilt or unread:
        return 1
    print(f"{len(layers.targets)} targets: every dependency the build used runs downward through the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
