#!/usr/bin/env python3
"""The time limits of tests (cmake/Engine.cmake) on the small project in
limits/: configure stops at a folder that registers tests without a limit,
whatever the road; where every road takes part, CTest holds each test with
its limit, the tests found in a built GoogleTest program too.

    test_limits.py [--work <scratch folder>] [--cmake <cmake>] [--ctest <ctest>] [--ninja <ninja>]
                   [--cxx <C++ compiler>] [--gtest-dir <GoogleTest's CMake package folder>]

Without --work the project is built in a folder of its own under the
temporary folder, or the working folder where CMake cannot build under the
temporary one (a # in its path, say), removed afterwards.
"""

import json
import os
import sys

from scratch_project import arguments, failures_in_scratch, run

PROJECT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "limits")
DEFAULT = 300

# (folder, what configure says there)
STOPPED = [
    ("plain", "registers tests without a time limit (plain)"),
    ("added", "registers tests without a time limit (added.Suite."),
    ("discovered", "has CTest run scripts that may register tests"),
    ("script", "has CTest run scripts that may register tests"),
]

# Each test of limits/limited/ and its limit.
LIMITS = {
    "Suite.Passes": DEFAULT,
    "Suite.AlsoPasses": DEFAULT,
    "own.Suite.Passes": 42,
    "own.Suite.AlsoPasses": 42,
    "added.Suite.Passes": DEFAULT,
    "added.Suite.AlsoPasses": DEFAULT,
    "plain": DEFAULT,
    "deferred": DEFAULT,
}


def configure(build, tools, road):
    # CMake finds the compiler's library folders in what the compiler prints
    # of its run, temporary files named, and misses them in a temporary
    # folder whose name holds a blank: GoogleTest's package is named.
    package = [f"-DGTest_DIR={tools.gtest_dir}"] if tools.gtest_dir else []
    return run(tools.cmake, "-S", PROJECT, "-B", build, "-G", "Ninja", f"-DCMAKE_MAKE_PROGRAM={tools.ninja}",
               f"-DCMAKE_CXX_COMPILER={tools.cxx}", f"-DROAD={road}", *package)


def stopped_failures(build, tools):
    failures = []
    for road, said in STOPPED:
        code, output = configure(build, tools, road)
        # CMake folds its messages' lines.
        if code == 0 or f"{os.path.join(PROJECT, road)} {said}" not in " ".join(output.split()):
            failures.append(f"configure should stop at {road}/, saying '{said}'; it gave ({code}):\n{output}")
    return failures


def limits_held(build, tools):
    """Test name -> its TIMEOUT (None for none), as CTest holds them."""
    code, output = run(tools.ctest, "--test-dir", build, "--show-only=json-v1")
    if code != 0:
        raise SystemExit(f"ctest could not list the tests of {build}:\n{output}")
    held = {}
    for test in json.loads(output)["tests"]:
        limits = [p["value"] for p in test.get("properties", []) if p["name"] == "TIMEOUT"]
        held[test["name"]] = limits[0] if limits else None
    return held


def limited_failures(build, tools):
    code, output = configure(build, tools, "limited")
    if code != 0:
        return [f"configure should take limited/; it gave ({code}):\n{output}"]
    code, output = run(tools.cmake, "--build", build)
    if code != 0:
        raise SystemExit(f"building {build} failed:\n{output}")
    held = limits_held(build, tools)
    if held != LIMITS:
        return [f"the tests of limited/ should have the limits {LIMITS}; CTest holds {held}"]
    return []


def all_failures(work, tools):
    """One build tree for every road: the compiler is looked into once."""
    build = os.path.join(work, "limits")
    return stopped_failures(build, tools) + limited_failures(build, tools)


def main():
    tools = arguments(__doc__.splitlines()[0], cmake="cmake", ctest="ctest", ninja="ninja", cxx="c++", gtest_dir="")
    failures = failures_in_scratch(tools.work, "test_limits-", lambda work: all_failures(work, tools))
    print("\n".join(failures) or f"configure stops at {len(STOPPED)} roads without a limit; "
          f"{len(LIMITS)} tests hold theirs")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
