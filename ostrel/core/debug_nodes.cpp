// The library's nodes in a caller's debug snapshot tree.

#include "common/cp1251_literal.h"
#include "ostrel/ostrel.h"
#include "skarbo/skarbo.h"

using namespace common::literals;

SkarboTreeNode* skarboCompSkew = nullptr;

namespace {

SkarboTreeNode* g_libraryNode = nullptr;

constexpr auto kLibraryNode = "Обработка изображения (Ostrel.dll)"_cp1251;
constexpr auto kSkewNode = "Определение угла наклона"_cp1251;

} // namespace

void DibRegSkarbo(SkarboTreeNode* parent)
{
    // The nodes are the installed handler's: the layer forgets them when that
    // handler gives way, before any later call could hand them to another.
    SkarboClearOnHandlerChange(&g_libraryNode);
    SkarboClearOnHandlerChange(&skarboCompSkew);
    g_libraryNode = SkarboAddNode(kLibraryNode.c_str(), parent);
    skarboCompSkew = SkarboAddNode(kSkewNode.c_str(), g_libraryNode);
}
