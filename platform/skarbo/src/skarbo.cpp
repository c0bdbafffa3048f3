#include "skarbo/skarbo.h"

#include <common/keep_mapped.h>

#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <string>
#include <vector>

namespace {

SkarboHandler* g_handler = nullptr;

// The libraries' pointers to nodes of the installed handler.
std::vector<SkarboTreeNode**>& NodeSlots()
{
    static std::vector<SkarboTreeNode**> slots;
    return slots;
}

} // namespace

SkarboHandler* SkarboSetHandler(SkarboHandler* handler)
{
    SkarboHandler* previous = g_handler;
    if (handler != previous)
        for (SkarboTreeNode** slot : NodeSlots())
            *slot = nullptr;
    g_handler = handler;
    return previous;
}

void SkarboClearOnHandlerChange(SkarboTreeNode** slot)
{
    std::vector<SkarboTreeNode**>& slots = NodeSlots();
    if (!slot || std::find(slots.begin(), slots.end(), slot) != slots.end())
        return;
    // The layer writes through the slot for as long as the process runs:
    // the library that holds it stays mapped though its loader unload it.
    common::keepModuleMapped(slot);
    slots.push_back(slot);
}

SkarboTreeNode* SkarboAddNode(const char* name, SkarboTreeNode* parent)
{
    return g_handler && name ? g_handler->AddNode(name, parent) : nullptr;
}

int SkarboLog(const char* format, ...)
{
    if (!g_handler || !format)
        return 0;
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return 0;
    }
    std::string line(static_cast<size_t>(length), '\0');
    std::vsnprintf(line.data(), line.size() + 1, format, again);
    va_end(again);
    g_handler->Log(line.c_str());
    return length;
}

bool SkarboSkip(SkarboTreeNode* node)
{
    return !g_handler || !node || g_handler->Skip(node);
}

void SkarboDrawLine(POINT from, POINT to, int width, COLORREF colour, int style, SkarboTreeNode* node,
                    const char* text, const LOGFONTA* font, int options)
{
    if (g_handler && node)
        g_handler->DrawLine(from, to, width, colour, style, node, text, font, options);
}

void SkarboGetUserPoint(POINT* point)
{
    if (point)
        *point = g_handler ? g_handler->GetUserPoint() : POINT{-1, -1};
}

int SkarboWaitUserInput(SkarboTreeNode* node)
{
    return g_handler && node ? g_handler->WaitUserInput(node) : 0;
}
