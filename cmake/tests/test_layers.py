#!/usr/bin/env python3
"""The layer check (cmake/layers/check_layers.py) on the small project in
layers/: built with what the layers allow only, it passes (and fails before
the build, which it has not seen); built with every case of layers/cases/,
it fails with exactly the faults listed here.

    test_layers.py [--work <scratch folder>] [--cmake <cmake>] [--ninja <ninja>] [--cc <C compiler>]

Without --work the project is built in a folder of its own under the
temporary folder, removed afterwards.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PROJECT = os.path.join(HERE, "layers")
CHECK = os.path.join(HERE, "..", "layers", "check_layers.py")

LOW = "(cases/, lower_engine)"
HIGH = "'high' (high/, upper_engine), a higher layer"
HIGH_INCLUDE = "high/include (upper_engine), a higher layer"
HIGH_HEADER = "reads high/include/high.h (upper_engine), a higher layer"
NO_LAYER = "a folder of no layer: list it under a layer in CMakeLists.txt"
NOT_OWN = "which is not its own and lies in no include folder it names"

# (target, its folder and layer, what the check says of it); {build} is the
# project's build tree.
CASES = [
    ("upward_link", LOW, f"links {HIGH}"),
    ("link_not_release", LOW, f"links {HIGH}"),
    ("link_if", LOW, f"links {HIGH}"),
    ("link_and", LOW, f"links {HIGH}"),
    ("named_link", LOW, f"links {HIGH}"),
    ("link_full_path", LOW, f"links {HIGH}"),
    ("link_option", LOW, f"links {HIGH}"),
    ("link_imported", LOW, f"links {HIGH}"),
    ("link_interface", LOW, f"links {HIGH}"),
    ("link_objects", LOW, "links 'high_objects' (high/, upper_engine), a higher layer"),
    ("link_response_file", LOW, f"links {HIGH}"),
    ("static_link", LOW, f"depends on {HIGH}"),
    ("object_link", LOW, f"depends on {HIGH}"),
    ("built_after", LOW, f"depends on {HIGH}"),
    ("upward_private", LOW, f"includes {HIGH_INCLUDE}"),
    ("upward_interface_user", LOW, f"includes {HIGH_INCLUDE}"),
    ("upward_conditional", LOW, f"includes {HIGH_INCLUDE}"),
    ("upward_generated", LOW, "includes {build}/high/include (upper_engine), a higher layer"),
    ("upward_relative", LOW, f"includes {HIGH_INCLUDE}"),
    ("named_include", LOW, f"includes {HIGH_INCLUDE}"),
    ("option_include", LOW, f"includes {HIGH_INCLUDE}"),
    ("option_isystem", LOW, f"includes {HIGH_INCLUDE}"),
    ("shared_folder", LOW, "includes high/shared (upper_engine), a higher layer"),
    ("no_layer", LOW, f"includes loose, {NO_LAYER}"),
    ("named_file", LOW, f"names {HIGH}"),
    ("named_definition", LOW, "names {build}/high (upper_engine), a higher layer"),
    ("named_link_option", LOW, "names {build}/high (upper_engine), a higher layer"),
    ("include_leaves_folder", LOW, HIGH_HEADER),
    ("include_by_macro", LOW, HIGH_HEADER),
    ("read_inl", LOW, HIGH_HEADER),
    ("read_hxx", LOW, HIGH_HEADER),
    ("read_generated", LOW, HIGH_HEADER),
    ("read_symlink", LOW, HIGH_HEADER),
    ("through_back", "(cases/through/, lower_engine)", HIGH_HEADER),
    ("through_angle", "(cases/through/, lower_engine)", HIGH_HEADER),
    ("through_quoted", "(cases/through/, lower_engine)", HIGH_HEADER),
    ("nest_reader", LOW, "reads nest/top.h (upper_engine), a higher layer"),
    ("source_elsewhere", LOW, "reads high/part.c (upper_engine), a higher layer"),
    ("read_precompiled", LOW, HIGH_HEADER),
    ("read_no_layer", LOW, f"reads loose/loose.h, {NO_LAYER}"),
    ("include_leaves_level", LOW, f"reads low/src/private.h (lower_engine), {NOT_OWN}"),
    ("outer", "(cases/outer/, lower_engine)", f"reads cases/outer/inner/inner.h (lower_engine), {NOT_OWN}"),
    ("outer_down", "(cases/outer/, lower_engine)", f"reads cases/outer/inner/inner.h (lower_engine), {NOT_OWN}"),
]


def run(*command):
    done = subprocess.run(command, capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def configure(build, tools, *options):
    code, output = run(tools.cmake, "-S", PROJECT, "-B", build, "-G", "Ninja", f"-DCMAKE_MAKE_PROGRAM={tools.ninja}",
                       f"-DCMAKE_C_COMPILER={tools.cc}", *options)
    if code != 0:
        raise SystemExit(f"configuring {build} failed:\n{output}")


def build_all(build, tools):
    # The upper library first: a link by its file or by -l alone makes the
    # linker wait for nothing.
    for target in ("high", "all"):
        code, output = run(tools.cmake, "--build", build, "--target", target, "--parallel", "2")
        if code != 0:
            raise SystemExit(f"building {build} failed:\n{output}")


def check(build, tools):
    return run(sys.executable, "-B", CHECK, os.path.join(build, "engine_layers.tsv"), "--ninja", tools.ninja)


def faults_said(output):
    return {line[2:] for line in output.splitlines() if line.startswith("  '")}


def allowed_failures(build, tools):
    shutil.rmtree(build, ignore_errors=True)
    configure(build, tools, "-DALLOWED_ONLY=ON")
    failures = []
    code, output = check(build, tools)
    if code == 0 or "The build has not made" not in output:
        failures.append(f"before the build, the check should fail, saying so; it gave ({code}):\n{output}")
    build_all(build, tools)
    code, output = check(build, tools)
    if code != 0 or output:
        failures.append(f"what the layers allow should pass; it gave ({code}):\n{output}")
    return failures


def case_failures(build, tools):
    configure(build, tools, "-DALLOWED_ONLY=OFF")
    build_all(build, tools)
    code, output = check(build, tools)
    said = faults_said(output)
    wanted = {f"'{name}' {place} {text.format(build=os.path.realpath(build))}" for name, place, text in CASES}
    failures = [f"not said: {fault}" for fault in sorted(wanted - said)]
    failures += [f"said beyond the cases: {fault}" for fault in sorted(said - wanted)]
    if code == 0:
        failures.append("the check passed")
    if failures:
        failures.append(f"the check gave ({code}):\n{output}")
    return failures


def all_failures(build, tools):
    """One build tree, first with what the layers allow, then with the cases."""
    return allowed_failures(build, tools) + case_failures(build, tools)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--work", help="a scratch folder to build in, kept afterwards")
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--ninja", default="ninja")
    parser.add_argument("--cc", default="cc")
    tools = parser.parse_args()
    if tools.work:
        failures = all_failures(os.path.join(tools.work, "layers"), tools)
    else:
        with tempfile.TemporaryDirectory(prefix="layer_check-") as work:
            failures = all_failures(os.path.join(work, "layers"), tools)
    print("\n".join(failures) or f"what the layers allow passes; {len(CASES)} cases fail as they should")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
