#!/usr/bin/env python3
"""The layer check (cmake/layers/check_layers.py) on the small project in
layers/: built with what the layers allow only, it passes (and fails before
the build, which it has not seen); built with every case of layers/cases/
and layers/late/, it fails with exactly the faults listed here. Both are
built from a copy of cmake/ at a path holding an apostrophe, blanks,
Cyrillic letters, a $ and an &, into a folder of such a name, where Ninja's
record of what the compiler read loses every path, with every command's
words in a response file; the cases are built from the project where it
lies too. Configure stops at a target of no layer, even one defined after
the check is called.

    test_layers.py [--work <scratch folder>] [--cmake <cmake>] [--ninja <ninja>] [--cc <C compiler>]

Without --work the project is built in a folder of its own under the
temporary folder, or the working folder where CMake cannot build under the
temporary one (a # in its path, say), removed afterwards.
"""

import os
import re
import shutil
import sys

from scratch_project import arguments, failures_in_scratch, run

HERE = os.path.dirname(os.path.abspath(__file__))
MODULES = os.path.dirname(HERE)
PROJECT = os.path.join(HERE, "layers")
# CMake itself miswrites a " in a source folder's precompiled header, and
# -Wl,-rpath,<folder> cuts at a comma: no name holds those.
ODD_SOURCE = "it's ёж $HOME & co"
ODD_BUILD = "it's ёж $HOME & co build"

# The one line of a check that passes.
PASSED = re.compile(r"\d+ targets: every dependency the build used runs downward through the layers\n")
LOW = "(cases/, lower_engine)"
HIGH = "'high' (high/, upper_engine), a higher layer"
HIGH_INCLUDE = "high/include (upper_engine), a higher layer"
HIGH_HEADER = "reads high/include/high.h (upper_engine), a higher layer"
NO_LAYER = "a folder of no layer: list it under a layer in CMakeLists.txt"
NOT_OWN = "which is not its own and lies in no include folder it names"
HIGH_COPIED = "high/include/high.h (upper_engine), a higher layer"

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
    ("read_copied", LOW, f"reads {{build}}/cases/copied/high.h, a copy of {HIGH_COPIED}"),
    ("read_copied_at_build", LOW, f"reads {{build}}/cases/copied_at_build/high.h, a copy of {HIGH_COPIED}"),
    ("read_hard_linked", LOW, f"reads {{build}}/cases/hard_linked/high.h, a copy of {HIGH_COPIED}"),
    ("compile_copy", LOW, "reads {build}/cases/part_copy.c, a copy of high/part.c (upper_engine), a higher layer"),
    ("defined_late", "(late/, lower_engine)", f"links {HIGH}"),
]


def configure(source, build, tools, *options):
    return run(tools.cmake, "-S", source, "-B", build, "-G", "Ninja", f"-DCMAKE_MAKE_PROGRAM={tools.ninja}",
               f"-DCMAKE_C_COMPILER={tools.cc}", *options)


def configured(source, build, tools, *options):
    code, output = configure(source, build, tools, *options)
    if code != 0:
        raise SystemExit(f"configuring {build} failed:\n{output}")


def build_all(build, tools):
    # The upper library first: a link by its file or by -l alone makes the
    # linker wait for nothing.
    for target in ("high", "all"):
        code, output = run(tools.cmake, "--build", build, "--target", target, "--parallel", "2")
        if code != 0:
            raise SystemExit(f"building {build} failed:\n{output}")


def check(source, build, tools):
    """The check that lies beside the project, on its build tree."""
    script = os.path.join(source, "..", "..", "layers", "check_layers.py")
    return run(sys.executable, "-B", script, os.path.join(build, "engine_layers.tsv"), "--ninja", tools.ninja)


def faults_said(output):
    return {line[2:] for line in output.splitlines() if line.startswith("  '")}


def odd_copy(work):
    """A copy of cmake/, the project and the modules and check it uses, under
    a folder of an odd name; the project's folder in it."""
    modules = os.path.join(work, ODD_SOURCE, "cmake")
    shutil.copytree(MODULES, modules, ignore=shutil.ignore_patterns("__pycache__"))
    return os.path.join(modules, "tests", "layers")


def allowed_failures(source, build, tools, *options):
    configured(source, build, tools, "-DALLOWED_ONLY=ON", *options)
    failures = []
    code, output = check(source, build, tools)
    if code == 0 or "The build has not made" not in output:
        failures.append(f"before the build, the check should fail, saying so; it gave ({code}):\n{output}")
    build_all(build, tools)
    code, output = check(source, build, tools)
    if code != 0 or not PASSED.fullmatch(output):
        failures.append(f"what the layers allow should pass, saying so; it gave ({code}):\n{output}")
    return [f"{build}: {failure}" for failure in failures]


def case_failures(source, build, tools, *options):
    configured(source, build, tools, "-DALLOWED_ONLY=OFF", *options)
    build_all(build, tools)
    code, output = check(source, build, tools)
    said = faults_said(output)
    wanted = {f"'{name}' {place} {text.format(build=os.path.realpath(build))}" for name, place, text in CASES}
    failures = [f"not said: {fault}" for fault in sorted(wanted - said)]
    failures += [f"said beyond the cases: {fault}" for fault in sorted(said - wanted)]
    if code == 0:
        failures.append("the check passed")
    if failures:
        failures.append(f"the check gave ({code}):\n{output}")
    return [f"{build}: {failure}" for failure in failures]


def layerless_failures(build, tools):
    """A target of no layer, defined after the check is called."""
    code, output = configure(PROJECT, build, tools, "-DALLOWED_ONLY=ON", "-DLAYERLESS_LATE=ON")
    if code != 0 and "'layerless_late' (loose/, no layer)" in output:
        return []
    return [f"configure should stop at 'layerless_late' (loose/, no layer); it gave ({code}):\n{output}"]


def all_failures(work, tools):
    """The odd copy's tree first with what the layers allow, then with the
    cases, every command's words in a response file; the cases built from
    the project itself; the stop at a target of no layer."""
    odd = odd_copy(work)
    odd_build = os.path.join(work, ODD_BUILD)
    options = ["-DCMAKE_NINJA_FORCE_RESPONSE_FILE=ON"]
    return (allowed_failures(odd, odd_build, tools, *options) + case_failures(odd, odd_build, tools, *options)
            + case_failures(PROJECT, os.path.join(work, "layers"), tools)
            + layerless_failures(os.path.join(work, "layerless"), tools))


def main():
    tools = arguments(__doc__.splitlines()[0], cmake="cmake", ninja="ninja", cc="cc")
    failures = failures_in_scratch(tools.work, "layer_check-", lambda work: all_failures(work, tools))
    print("\n".join(failures) or f"what the layers allow passes; {len(CASES)} cases fail as they should")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
