// A debug tracer that records what it is asked, for the tracer tests. It is
// opened by name as DMelk.so and hands out every entry of its table.

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

// Answers the tracer interface with preset results and logs most calls as lines of text. The
// library calls DMelk_Init and fetches function pointers by number through DMelk_GetExportData,
// while a test uses the Recorder_ functions to read the log and change the answers. Both sides
// share the globals below, which keep their values while the module stays loaded, so
// Recorder_Reset is what returns it to a known state.
#define TRACER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string gCalls;
std::string gPrinted;
std::set<std::string> gSwitchedOn;
int32_t gRefusedEntry = -1;
int32_t gInitResult = 1;
int32_t gEnabled = 1;
// Only its address matters: CreateNode hands it out and NodeHelp recognises it.
int gNodeToken = 0;

void Call(const std::string& line)
{
    gCalls += line;
    gCalls += '\n';
}

std::string Text(const char* text)
{
    // Keeps a null apart from an empty text in the log, and avoids building a std::string from
    // null.
    return text ? text : "(null)";
}

int32_t CreateSnap()
{
    Call("snap create");
    return 11;
}

int32_t DestroySnap()
{
    Call("snap destroy");
    return 12;
}

int32_t Print(const char* format, va_list args)
{
    // Text past 4095 characters is cut, though the returned length counts all of it.
    char text[4096];
    int length = std::vsnprintf(text, sizeof(text), format, args);
    gPrinted += text;
    return length;
}

int32_t Enabled()
{
    return gEnabled;
}

void CreateNode(void** node, const char* title, int32_t flags)
{
    *node = &gNodeToken;
    Call("create node " + Text(title) + "|" + std::to_string(flags));
}

int32_t Start(const char* name, int32_t flags)
{
    Call("start " + Text(name) + "|" + std::to_string(flags));
    return 1;
}

void NodeHelp(void* node, const char* help, int32_t flags)
{
    Call(std::string("node help ") + (node == &gNodeToken ? "file-node " : "other ") + Text(help) + "|"
         + std::to_string(flags));
}

int32_t RegisterNode(const char* name, const char* title, const char* parent)
{
    Call("node " + Text(name) + "|" + Text(title) + "|" + Text(parent));
    return 7;
}

int32_t NodeOff(const char* name)
{
    // Nodes count as off, giving 1, until Recorder_SwitchOn names them.
    return gSwitchedOn.count(Text(name)) ? 0 : 1;
}

// Entries the library holds but never calls.
void Unused()
{
    Call("unused entry called");
}

// Numbers without a function of their own, such as 3, get Unused, whose log line exposes a call.
void* EntryFor(int32_t number)
{
    switch (number) {
    case 0: return reinterpret_cast<void*>(&CreateSnap);
    case 1: return reinterpret_cast<void*>(&DestroySnap);
    case 2: return reinterpret_cast<void*>(&Print);
    case 4: return reinterpret_cast<void*>(&Enabled);
    case 7: return reinterpret_cast<void*>(&CreateNode);
    case 11: return reinterpret_cast<void*>(&Start);
    case 52: return reinterpret_cast<void*>(&NodeHelp);
    case 72: return reinterpret_cast<void*>(&RegisterNode);
    case 73: return reinterpret_cast<void*>(&NodeOff);
    default: return reinterpret_cast<void*>(&Unused);
    }
}

} // namespace

TRACER_EXPORT int32_t DMelk_Init(uint16_t word, uint32_t value)
{
    Call("init " + std::to_string(word) + " " + std::to_string(value));
    return gInitResult;
}

TRACER_EXPORT int32_t DMelk_Done()
{
    Call("done");
    return 5;
}

TRACER_EXPORT int32_t DMelk_GetExportData(int32_t number, void** entry)
{
    // Logged before the check, so refused requests appear too; a refusal leaves *entry untouched.
    Call("GetExportData " + std::to_string(number));
    if (number == gRefusedEntry || number == 6 || number < 0 || number > 73)
        return 0;
    *entry = EntryFor(number);
    return 1;
}

TRACER_EXPORT const char* Recorder_Calls()
{
    // The pointer holds only until the log next changes, so copy the text to keep it.
    return gCalls.c_str();
}

TRACER_EXPORT const char* Recorder_Printed()
{
    return gPrinted.c_str();
}

TRACER_EXPORT void Recorder_Clear()
{
    gCalls.clear();
    gPrinted.clear();
}

TRACER_EXPORT void Recorder_Reset()
{
    Recorder_Clear();
    gSwitchedOn.clear();
    gRefusedEntry = -1;
    gInitResult = 1;
    gEnabled = 1;
}

TRACER_EXPORT void Recorder_SwitchOn(const char* node)
{
    gSwitchedOn.insert(Text(node));
}

TRACER_EXPORT void Recorder_RefuseEntry(int32_t number)
{
    // Holds one number; a second call replaces the first.
    gRefusedEntry = number;
}

TRACER_EXPORT void Recorder_SetInitResult(int32_t result)
{
    gInitResult = result;
}

TRACER_EXPORT void Recorder_SetEnabled(int32_t enabled)
{
    gEnabled = enabled;
}
