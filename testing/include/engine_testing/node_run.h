#pragma once
// node as an oracle for generated JavaScript:
//
//     const engine_testing::ToolRun run = engine_testing::runNodeText("console.log(1+1)");
//     EXPECT_EQ(run.out, "2\n");
//
//     const engine_testing::AcornParse parse = engine_testing::parseWithAcorn(script, 3, "windows-1251");
//     EXPECT_TRUE(parse.ok) << parse.error;
//
// node and Debian's acorn (node-acorn, in /usr/share/nodejs) must be
// installed; a missing one makes the run fail with a message in `err`, so a
// check never passes for want of its oracle.

#include "engine_testing/scratch_dir.h"
#include "engine_testing/tool_run.h"

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace engine_testing {

inline std::optional<std::string> findNode()
{
    if (auto node = findTool("node"))
        return node;
    return findTool("nodejs");
}

// Runs a script file with node and the arguments after it.
inline ToolRun runNodeScript(const std::string& scriptPath, const std::vector<std::string>& args = {})
{
    const std::optional<std::string> node = findNode();
    if (!node) {
        ToolRun missing;
        missing.err = "node is not installed";
        return missing;
    }
    std::vector<std::string> argv{*node, scriptPath};
    argv.insert(argv.end(), args.begin(), args.end());
    return runTool(argv);
}

// Runs a script given as text (written to a file of its own, so that its
// size and bytes are not limited as an argument's would be).
inline ToolRun runNodeText(const std::string& source, const std::vector<std::string>& args = {})
{
    ScratchDir folder;
    const std::string path = folder.file("script.js");
    std::ofstream(path, std::ios::binary) << source;
    return runNodeScript(path, args);
}

struct AcornParse {
    bool ok = false;
    std::string error; // acorn's message with its position, or why node failed
};

// Parses `text` as a script with acorn at `ecmaVersion` (3, 5, 2015, ...),
// after decoding its bytes with the WHATWG decoder named by `encoding`.
inline AcornParse parseWithAcorn(const std::string& text, int ecmaVersion, const std::string& encoding = "utf-8")
{
    static const char* const kParser = R"js(
const fs = require('fs');
let acorn;
try { acorn = require('acorn'); } catch (e) { acorn = require('/usr/share/nodejs/acorn'); }
const [file, version, encoding] = process.argv.slice(2);
const text = new TextDecoder(encoding, { fatal: true }).decode(fs.readFileSync(file));
try {
  acorn.parse(text, { ecmaVersion: Number(version), sourceType: 'script' });
  console.log('parsed');
} catch (e) {
  console.log(e.message);
}
)js";
    ScratchDir folder;
    const std::string textPath = folder.file("text.js");
    std::ofstream(textPath, std::ios::binary) << text;
    const ToolRun run = runNodeText(kParser, {textPath, std::to_string(ecmaVersion), encoding});
    AcornParse parse;
    if (run.status != 0) {
        parse.error = "node failed: " + run.err;
        return parse;
    }
    parse.ok = run.out == "parsed\n";
    if (!parse.ok)
        parse.error = run.out;
    return parse;
}

} // namespace engine_testing
