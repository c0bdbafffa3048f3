"""The files of the source tree by their bytes: a file the compiler read
from the build tree that holds the same bytes as files of the source tree
may have been made from any of them (configure_file or file(COPY) at
configure, a command that copies at build, a hard link)."""

import collections
import os


class SourceCopies:
    def __init__(self, source, build):
        self.source = source
        self.build = build
        self.by_size = None
        self.contents = {}
        self.found = {}

    def origins(self, path):
        """The files of the source tree with the same bytes as the file at
        path, sorted; none for an empty file, which carries nothing."""
        if path not in self.found:
            size = os.path.getsize(path)
            candidates = self._sizes().get(size, []) if size else []
            self.found[path] = sorted(c for c in candidates if c != path and self._bytes(c) == self._bytes(path))
        return self.found[path]

    def _bytes(self, path):
        if path not in self.contents:
            with open(path, "rb") as file:
                self.contents[path] = file.read()
        return self.contents[path]

    def _sizes(self):
        """Size -> the files of the source tree, outside Git's folder and
        every build tree in it, walked once when first asked."""
        if self.by_size is None:
            self.by_size = collections.defaultdict(list)
            for folder, subfolders, files in os.walk(self.source):
                subfolders[:] = [name for name in subfolders if not self._skipped(os.path.join(folder, name))]
                for name in files:
                    path = os.path.join(folder, name)
                    if os.path.isfile(path):
                        self.by_size[os.path.getsize(path)].append(path)
        return self.by_size

    def _skipped(self, folder):
        return (folder == self.build or os.path.basename(folder) == ".git"
                or os.path.isfile(os.path.join(folder, "CMakeCache.txt")))
