#pragma once
// The debug snapshot tree: named nodes that a debugging front end can switch
// on to collect log lines and drawings and to ask the user for a point.
//
// Nothing is wired up by default: every call then skips (no node is made,
// nothing is logged, every node is off, the user point is (-1, -1)). A front
// end, or a test, installs a handler and sees every call from then on.

#include <cstddef>
#include <cstdint>

#include "skarbo_export.h"
#include "win/types.h"

// A node of the tree. The engine's libraries keep nodes of their own in
// static storage and link them into a front end's tree themselves, so every
// library and every front end shares this one layout; on a 32-bit build it
// is the stored record byte for byte, its reserved bytes included. Titles
// are Windows-1251.
struct SkarboTreeNode {
    int32_t state = 0; // output is possible only while one of SKARBO_OUTPUT_BITS is set
    char title[64] = {}; // at most 63 characters and a terminating zero
    uint8_t reserved68[8] = {};
    SkarboTreeNode* parent = nullptr;
    SkarboTreeNode* next = nullptr; // next sibling
    SkarboTreeNode* previous = nullptr; // previous sibling
    SkarboTreeNode* firstChild = nullptr;
    uint8_t reserved92[4] = {};
    uint32_t count = 0; // how often the node was reached
    uint32_t off = 0; // non-zero: switched off
    uint32_t threshold = 0; // while non-zero and count is below it, the node is quiet
};

inline constexpr int32_t SKARBO_OUTPUT_BITS = 0x10003;

static_assert(offsetof(SkarboTreeNode, title) == 4 && offsetof(SkarboTreeNode, reserved68) == 68);
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(SkarboTreeNode) == 108);
static_assert(offsetof(SkarboTreeNode, parent) == 76 && offsetof(SkarboTreeNode, next) == 80);
static_assert(offsetof(SkarboTreeNode, previous) == 84 && offsetof(SkarboTreeNode, firstChild) == 88);
static_assert(offsetof(SkarboTreeNode, count) == 96 && offsetof(SkarboTreeNode, off) == 100);
static_assert(offsetof(SkarboTreeNode, threshold) == 104);
#elif UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
static_assert(sizeof(SkarboTreeNode) == 128);
static_assert(offsetof(SkarboTreeNode, parent) == 80 && offsetof(SkarboTreeNode, next) == 88);
static_assert(offsetof(SkarboTreeNode, previous) == 96 && offsetof(SkarboTreeNode, firstChild) == 104);
static_assert(offsetof(SkarboTreeNode, reserved92) == 112 && offsetof(SkarboTreeNode, count) == 116);
static_assert(offsetof(SkarboTreeNode, off) == 120 && offsetof(SkarboTreeNode, threshold) == 124);
#endif

// What a debugging front end does with the calls. The layer has already
// formatted log lines and answered for null nodes.
class SkarboHandler {
public:
    virtual ~SkarboHandler() = default;
    virtual SkarboTreeNode* AddNode(const char* name, SkarboTreeNode* parent) = 0;
    virtual void Log(const char* line) = 0;
    virtual bool Skip(SkarboTreeNode* node) = 0;
    virtual void DrawLine(POINT from, POINT to, int width, COLORREF colour, int style, SkarboTreeNode* node,
                          const char* text, const LOGFONTA* font, int options) = 0;
    virtual POINT GetUserPoint() = 0;
    virtual int WaitUserInput(SkarboTreeNode* node) = 0;
};

// Installs a handler (null: back to skipping everything) and returns the
// one it replaces. The handler stays the caller's. Every slot given to
// SkarboClearOnHandlerChange is set to null when the handler changes.
SKARBO_EXPORT SkarboHandler* SkarboSetHandler(SkarboHandler* handler);

// For a library that keeps nodes the handler made: the layer sets *slot to
// null whenever another handler is installed (or none), since the handler
// that owned the node may be gone by then. A slot given twice is kept once.
// The slot must live as long as the process, as a library's static does:
// the library that holds it is kept mapped from then on, even when the one
// that loaded it unloads it.
SKARBO_EXPORT void SkarboClearOnHandlerChange(SkarboTreeNode** slot);

// A new node named `name` (Windows-1251) under `parent` (null: a root), or
// null when nothing is installed or the handler declines.
SKARBO_EXPORT SkarboTreeNode* SkarboAddNode(const char* name, SkarboTreeNode* parent);

// Writes one debug line; the number of characters formatted, 0 when nothing
// is installed.
SKARBO_EXPORT int SkarboLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True when the node's output is switched off; always for a null node and
// when nothing is installed.
SKARBO_EXPORT bool SkarboSkip(SkarboTreeNode* node);

// Draws a line into the node's picture. The bitmap library passes width 0,
// style -10 and options 0, without text or font.
SKARBO_EXPORT void SkarboDrawLine(POINT from, POINT to, int width, COLORREF colour, int style, SkarboTreeNode* node,
                                  const char* text, const LOGFONTA* font, int options);

// The point the user marked; x = -1 when there is none.
SKARBO_EXPORT void SkarboGetUserPoint(POINT* point);

// Waits until the user goes on; 0 when nothing is installed.
SKARBO_EXPORT int SkarboWaitUserInput(SkarboTreeNode* node);
