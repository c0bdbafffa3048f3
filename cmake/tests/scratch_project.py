"""What the tests of cmake/ that build a small project share: running a
tool, and the options naming the tools and the scratch folder."""

import argparse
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


def failures_in_scratch(work, prefix, failures_of):
    """failures_of(folder) in the folder work, or without one in a folder of
    its own under the temporary folder, removed afterwards."""
    if work:
        return failures_of(work)
    with tempfile.TemporaryDirectory(prefix=prefix) as scratch:
        return failures_of(scratch)
