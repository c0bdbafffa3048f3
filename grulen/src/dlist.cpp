#include "grulen/dlist.h"

#include <new>

#include "dlist_node.h"
#include "grulen/assert_report.h"

namespace grulen::detail {

GrulenObject& scratchObject()
{
    // Never destroyed, so it cannot report a code left pending at exit.
    static GrulenObject& scratch = *new GrulenObject;
    return scratch;
}

} // namespace grulen::detail

using grulen::detail::scratchObject;

DList::DList(DeleteType t) : own(t) {}

DList::~DList()
{
    flush(DT_DEFAULT);
}

int DList::delObj(DeleteType t) const
{
    return t == DT_DELETE || (t == DT_DEFAULT && own == DT_DELETE);
}

void DList::insertBefore(Node* next, GrulenObject& o)
{
    Node* n = new (std::nothrow) Node{next, next ? next->prev : tail, &o};
    if (!n) {
        SetError(ER_NOMEMORY);
        GRULEN_REPORT("0");
        return;
    }
    (n->prev ? n->prev->next : head) = n;
    (next ? next->prev : tail) = n;
    ++count;
}

void DList::insertAfter(Node* prev, GrulenObject& o)
{
    insertBefore(prev ? prev->next : head, o);
}

void DList::addAtHead(GrulenObject& o)
{
    insertBefore(head, o);
}

void DList::addAtTail(GrulenObject& o)
{
    insertBefore(nullptr, o);
}

void DList::SortAdd(GrulenObject& o)
{
    Node* n = head;
    while (n && o.operator<(*n->obj))
        n = n->next;
    insertBefore(n, o);
}

GrulenObject* DList::findMember(const GrulenObject& o) const
{
    for (Node* n = head; n; n = n->next)
        if (n->obj->operator==(o))
            return n->obj;
    return nullptr;
}

void DList::unlink(Node* n)
{
    (n->prev ? n->prev->next : head) = n->next;
    (n->next ? n->next->prev : tail) = n->prev;
    n->next = n->prev = nullptr;
    --count;
}

void DList::remove(Node* n, DeleteType t)
{
    unlink(n);
    if (delObj(t) && n->obj)
        delete n->obj;
    n->obj = nullptr;
    delete n;
}

int DList::destroy(const GrulenObject& o, DeleteType t)
{
    for (Node* n = head; n; n = n->next) {
        if (!n->obj->operator!=(o)) {
            remove(n, t);
            return 1;
        }
    }
    return 0;
}

int DList::destroy(unsigned i, DeleteType t)
{
    if (i >= count)
        return 0;
    remove(nodeAt(i), t);
    return 1;
}

void DList::flush(DeleteType t)
{
    while (tail)
        remove(tail, t);
}

// The node at index i, or the tail for any index beyond it; NULL only for an
// empty list.
DList::Node* DList::nodeAt(unsigned i) const
{
    Node* n = head;
    for (; n && n->next && i > 0; --i)
        n = n->next;
    return n;
}

GrulenObject& DList::operator[](unsigned i) const
{
    if (i > count)
        GRULEN_REPORT("wInd <= itemsInList");
    Node* n = nodeAt(i);
    if (!n) {
        GRULEN_REPORT("itemsInList != 0");
        return scratchObject();
    }
    return *n->obj;
}

GrulenObject& DList::peekAtHead() const
{
    if (!head) {
        GRULEN_REPORT("itemsInList != 0");
        return scratchObject();
    }
    return *head->obj;
}

GrulenObject& DList::peekAtTail() const
{
    if (!tail) {
        GRULEN_REPORT("itemsInList != 0");
        return scratchObject();
    }
    return *tail->obj;
}
