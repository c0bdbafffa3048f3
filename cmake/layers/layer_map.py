"""The layer map that configure writes (engine_layers.tsv, cmake/Layers.cmake):
the layers from the bottom, the folders given a layer, and every target with
its type, layer, folders and built file."""

import functools
import os
from dataclasses import dataclass


@dataclass(frozen=True)
class Target:
    name: str
    type: str
    layer: str
    folder: str  # where its CMakeLists.txt defines it, real path
    built: str  # its folder of the build tree, real path
    file: str  # the file it builds, real path; empty for an object or interface library


class LayerMap:
    def __init__(self, path):
        self.folder_layers = {}
        self.targets = {}
        with open(path, "rb") as lines:
            for line in map(os.fsdecode, lines):
                kind, *fields = line.rstrip("\n").split("\t")
                if kind == "roots":
                    self.source, self.build = (os.path.realpath(root) for root in fields)
                    self.roots = set(fields) | {self.source, self.build}
                    self.build_as_written = fields[1]
                elif kind == "layers":
                    self.layers = fields
                elif kind == "folder":
                    self.folder_layers[os.path.realpath(fields[1])] = fields[0]
                elif kind == "target":
                    name, type_, layer, folder, built, file = fields
                    real = os.path.realpath
                    file = real(file) if file else ""
                    self.targets[name] = Target(name, type_, layer, real(folder), real(built), file)
        self.by_file = {t.file: t for t in self.targets.values() if t.file}
        self.by_object_folder = {os.path.join(t.built, "CMakeFiles", t.name + ".dir"): t for t in self.targets.values()}
        self.target_folders = {t.folder for t in self.targets.values()}

    def rank(self, layer):
        return self.layers.index(layer)

    @functools.cache
    def resolve(self, name):
        """The real path of a file or folder a command or a record of the
        build names, from the build tree where it is relative. The files of
        one folder share its real path: only a file that is a link itself is
        followed on its own."""
        folder, base = os.path.split(os.path.join(self.build_as_written, name))
        path = os.path.join(self._real(folder), base)
        return self._real(path) if base in ("", ".", "..") or os.path.islink(path) else path

    @functools.cache
    def is_file(self, name):
        """Whether a name a record of the build holds is a file there."""
        return os.path.isfile(self.resolve(name))

    @functools.cache
    def _real(self, path):
        return os.path.realpath(path)

    @functools.cache
    def place(self, path):
        """Where a file or folder of either tree sits in the source tree: a
        place of the build tree is that of the source folder at the same
        place, which writes it. None for one outside both trees."""
        for root in sorted((self.build, self.source), key=len, reverse=True):
            if path == root or path.startswith(root + "/"):
                return self.source + path[len(root):]
        return None

    @functools.cache
    def layer_of(self, place):
        """The layer of the nearest folder holding the place that has one;
        empty where none has."""
        return self._nearest(place, lambda folder: self.folder_layers.get(folder, ""))

    @functools.cache
    def owner(self, place):
        """The innermost folder holding the place that defines targets."""
        return self._nearest(place, lambda folder: folder if folder in self.target_folders else "")

    def _nearest(self, place, found):
        folder = place
        while True:
            answer = found(folder)
            parent = os.path.dirname(folder)
            if answer or parent == folder:
                return answer
            folder = parent

    def target_of_file(self, path):
        """The target that builds the file, or whose object it is; None for
        any other."""
        if path in self.by_file:
            return self.by_file[path]
        marker = "/CMakeFiles/"
        at = path.find(marker)
        while at != -1:
            end = path.find("/", at + len(marker))
            if end != -1 and path[:end] in self.by_object_folder:
                return self.by_object_folder[path[:end]]
            at = path.find(marker, at + 1)
        return None

    def shown(self, path):
        """A path as the check's messages show it: from the source tree when
        it lies there."""
        if path.startswith(self.source + "/"):
            return path[len(self.source) + 1:]
        return path

    def describe(self, target):
        """'name' (folder/, layer)"""
        folder = self.shown(target.folder) if target.folder != self.source else "."
        return f"'{target.name}' ({folder}/, {target.layer})"
