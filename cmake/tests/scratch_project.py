"""What the tests of cmake/ that build a small project share: running a
tool, and the options naming the tools and the scratch folder."""

import argparse
import os
import re
import subprocess
import tempfile


def run(*command):
    """(exit status, what it printed) of a command, run without a shell."""
    done = subprocess.run(command, capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def arguments(description, **tools):
    """--work, a scratch folder kept afterwards, and --<tool> for each tool
    named, with its default."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--work", help="an empty scratch folder to build in, kept afterwards")
    for tool, default in tools.items():
        parser.add_argument(f"--{tool.replace('_', '-')}", default=default)
    return parser.parse_args()


# What CMake 3.25 cannot build under: it refuses a custom command's output
# under a #, its lists and generated files break at ", ; | and \, and it
# takes $(...) and ${...} in a path for references of its own.
CMAKE_REFUSES = re.compile(r'[#";|\\]|\$\w*[({]')


def scratch_parent():
    """The temporary folder, unless CMake cannot build under it: then the
    working folder, which is the build tree when CTest runs the test."""
    temporary = tempfile.gettempdir()
    return os.getcwd() if CMAKE_REFUSES.search(temporary) else temporary


def failures_in_scratch(work, prefix, failures_of):
    """failures_of(folder) in the folder work, or without one in a folder of
    its own under scratch_parent(), removed afterwards."""
    if work:
        return failures_of(work)
    with tempfile.TemporaryDirectory(prefix=prefix, dir=scratch_parent()) as scratch:
        return failures_of(scratch)
