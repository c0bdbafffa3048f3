/*
 * Binds an optional shared library at run time and forwards calls to it through a table of raw
 * addresses. LDMelk_Init loads the module, fills gEntries and only then calls the module's own
 * start function. The hooks look up their slot on every call, and a null slot makes them return a
 * fixed default. LDMelk_Done lets the module finish, unloads it and clears the shared globals, so
 * no later hook jumps into unmapped code. There is no lock, so loading and unloading must not
 * overlap a hook call on another thread.
 */
#include "dmelk.h"

#include <dlfcn.h>
#include <link.h>

#include <chrono>
#include <cstring>
#include <ctime>

#include <common/cp1251_literal.h>

using namespace common::literals;

namespace {

using InitFunction = int32_t (*)(uint16_t word, uint32_t value);
using DoneFunction = int32_t (*)();
using GetExportDataFunction = int32_t (*)(int32_t number, void** entry);

using NoArgumentsEntry = int32_t (*)();
using PrintEntry = int32_t (*)(const char* format, va_list args);
using CreateNodeEntry = void (*)(void** node, const char* title, int32_t flags);
using StartEntry = int32_t (*)(const char* name, int32_t flags);
using NodeHelpEntry = void (*)(void* node, const char* help, int32_t flags);
using RegisterNodeEntry = int32_t (*)(const char* name, const char* title, const char* parent);
using NodeOffEntry = int32_t (*)(const char* name);

constexpr const char* kTracerName = "DMelk.so";

void* gModule = nullptr;
DoneFunction gDone = nullptr;
// Indexed by the tracer's entry number, not by the place in the fetch order. Slot 6 is not in that
// order and stays null.
void* gEntries[kDMelkEntryCount] = {};
void* gFileNode = nullptr;

// The cast is unchecked: the caller must pair each number with the function type that belongs to
// it, or the call goes out with the wrong signature.
template <typename Entry>
Entry EntryAt(int number)
{
    return reinterpret_cast<Entry>(gEntries[number]);
}

void Forget()
{
    gModule = nullptr;
    gDone = nullptr;
    std::memset(gEntries, 0, sizeof(gEntries));
    gFileNode = nullptr;
}

// The loader searches LD_LIBRARY_PATH, the run paths and the system folders
// for a bare name. A relative or empty item of those lists would make it look
// in the current folder, where anyone may have left a file of that name: a
// tracer found that way is not taken.
void* OpenTracer()
{
    // RTLD_NOW resolves the tracer's function references here, so an unmet one fails the load and
    // not a later call.
    void* module = dlopen(kTracerName, RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return nullptr;
    link_map* map = nullptr;
    // The link map holds the path the loader settled on. "/opt/x/DMelk.so" passes, while
    // "x/DMelk.so", found through a relative search item, is closed again.
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name || map->l_name[0] != '/') {
        dlclose(module);
        return nullptr;
    }
    return module;
}

// Fetches the entries in the tracer's order; the first refusal ends the
// fetching, and the entries fetched until then stay in use.
bool FetchEntries(GetExportDataFunction getExportData)
{
    // Entry 23 comes last, so a refusal of it alone still leaves the other 72 slots filled.
    for (int number : kDMelkFetchOrder) {
        void* entry = nullptr;
        if (!getExportData(number, &entry))
            return false;
        gEntries[number] = entry;
    }
    return true;
}

// The processor clock in milliseconds, wrapping around in 32 bits; readings
// are only ever subtracted from one another.
uint32_t Milliseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

} // namespace

int32_t LDMelk_Init(uint16_t word, uint32_t value)
{
    // A repeated start ends the loaded tracer first, so its handle is not lost and no slot keeps
    // an address from it.
    if (gModule)
        LDMelk_Done();
    void* module = OpenTracer();
    if (!module)
        return 0;
    auto init = reinterpret_cast<InitFunction>(dlsym(module, "DMelk_Init"));
    auto getExportData = reinterpret_cast<GetExportDataFunction>(dlsym(module, "DMelk_GetExportData"));
    // Only these two exports are required; DMelk_Done may be absent. The globals are set after
    // this check, so a failure here leaves them empty.
    if (!init || !getExportData) {
        dlclose(module);
        return 0;
    }
    gModule = module;
    gDone = reinterpret_cast<DoneFunction>(dlsym(module, "DMelk_Done"));
    if (!FetchEntries(getExportData))
        return 0;
    const int32_t result = init(word, value);
    if (result == 0)
        return 0;

    if (auto start = EntryAt<StartEntry>(DMELK_START))
        start("Main", 0);
    // The tracer writes the node through this pointer, so the node must be created before the help
    // text is attached to it.
    if (auto createNode = EntryAt<CreateNodeEntry>(DMELK_CREATE_NODE))
        createNode(&gFileNode, "Выполнять отладочную запись в файл."_cp1251.c_str(), 0);
    if (auto nodeHelp = EntryAt<NodeHelpEntry>(DMELK_NODE_HELP))
        nodeHelp(gFileNode, "Разрешает отладочную запись функциями DMelk."_cp1251.c_str(), 0);
    return result;
}

int32_t LDMelk_Done()
{
    // The end function lives in the module and must run before dlclose.
    const int32_t result = gDone ? gDone() : 0;
    if (gModule)
        dlclose(gModule);
    Forget();
    return result;
}

int32_t LDMelk_RegisterNode(const char* name, const char* title, const char* parent)
{
    auto entry = EntryAt<RegisterNodeEntry>(DMELK_REGISTER_NODE);
    return entry ? entry(name, title, parent) : 1;
}

int32_t LDMelk_IsNodeOff(const char* name)
{
    auto entry = EntryAt<NodeOffEntry>(DMELK_NODE_OFF);
    return entry ? entry(name) : 1;
}

int32_t LDMelk_VPrint(const char* format, va_list args)
{
    auto entry = EntryAt<PrintEntry>(DMELK_PRINT);
    return entry ? entry(format, args) : 0;
}

int32_t LDMelk_Print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int32_t result = LDMelk_VPrint(format, args);
    va_end(args);
    return result;
}

int32_t LDMelk_PrintLine(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LDMelk_VPrint(format, args);
    va_end(args);
    return LDMelk_Print("\n");
}

int32_t LDMelk_TimeStamp(const char* text, int32_t start)
{
    auto enabled = EntryAt<NoArgumentsEntry>(DMELK_ENABLED);
    if (!enabled || !enabled())
        return 0;
    // Read before printing, so the time this output takes is not part of the interval it reports.
    const uint32_t now = Milliseconds();
    const char* label = text ? text : "Time stamp";
    if (start == 0) {
        const std::time_t seconds = std::time(nullptr);
        std::tm local{};
        char when[64] = "";
        if (localtime_r(&seconds, &local))
            std::strftime(when, sizeof(when), "%d.%m.%Y %H:%M:%S", &local);
        LDMelk_Print("%s : %s\n", label, when);
    } else {
        // Unsigned subtraction survives the 32-bit wrap: a start of 0xFFFFFFF0 and a reading of
        // 0x10 give 0x20, or 32 msec.
        LDMelk_Print("%s : %i msec.\n", label, static_cast<int>(now - static_cast<uint32_t>(start)));
    }
    return static_cast<int32_t>(now);
}

int32_t LDMelk_CreateSnap()
{
    auto entry = EntryAt<NoArgumentsEntry>(DMELK_CREATE_SNAP);
    return entry ? entry() : 0;
}

int32_t LDMelk_DestroySnap()
{
    auto entry = EntryAt<NoArgumentsEntry>(DMELK_DESTROY_SNAP);
    return entry ? entry() : 0;
}
