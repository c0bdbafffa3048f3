"""What the tests of cmake/ that build a small project share: running a
tool, and the options naming the tools and the scratch folder."""

import argparse
import os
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


# CMake cannot build at a path holding one of these: it refuses a custom
# command's output under a #, and its lists and generated files break at the
# others.
CMAKE_REFUSES = set('#";|\\')


def scratch_parent():
    """The temporary folder, unless CMake cannot build under it: then the
    working folder, which is the build tree when CTest runs the test."""
    temporary = tempfile.gettempdir()
    return os.getcwd() if CMAKE_REFUSES & set(temporary) else temporary


def failures_in_scratch(work, prefix, failures_of):
    """failures_of(folder) in the folder work, or without one in a folder of
    its own under scratch_parent(), removed afterwards."""
    if work:
        return failures_of(work)
    with tempfile.TemporaryDirectory(prefix=prefix, dir=scratch_parent()) as scratch:
        return failures_of(scratch)
