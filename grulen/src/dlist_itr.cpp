#include <new>

#include "dlist_node.h"
#include "grulen/assert_report.h"

using grulen::detail::scratchObject;

DListItr::DListItr(const DList& l, unsigned char fromHead) : cur(fromHead == 1 ? l.head : l.tail), start(cur)
{
    afterEnd = beforeHead = cur == nullptr;
}

DListItr::~DListItr() = default;

DListItr::operator int() const
{
    return !afterEnd && !beforeHead;
}

GrulenObject& DListItr::current() const
{
    if (!cur) {
        GRULEN_REPORT("currentElement != NULL");
        return scratchObject();
    }
    return *cur->obj;
}

void DListItr::restart()
{
    cur = start;
    afterEnd = beforeHead = cur == nullptr;
}

GrulenObject* DListItr::Next() const
{
    if (!cur) {
        GRULEN_REPORT("currentElement != NULL");
        return nullptr;
    }
    return cur->next ? cur->next->obj : nullptr;
}

GrulenObject* DListItr::Prev() const
{
    if (!cur) {
        GRULEN_REPORT("currentElement != NULL");
        return nullptr;
    }
    return cur->prev ? cur->prev->obj : nullptr;
}

// A step first takes back an earlier step past the opposite end; otherwise
// it moves, or marks that it ran past its own end.
DList::Node* DListItr::step(Step s)
{
    const bool forward = s == Step::Forward;
    int32_t& pastBehind = forward ? beforeHead : afterEnd;
    int32_t& pastAhead = forward ? afterEnd : beforeHead;
    if (pastBehind || !cur) {
        pastBehind = 0;
        return cur;
    }
    DList::Node* next = forward ? cur->next : cur->prev;
    if (!next) {
        pastAhead = 1;
        return cur;
    }
    pastAhead = 0;
    DList::Node* left = cur;
    cur = next;
    return left;
}

GrulenObject& DListItr::objectOf(DList::Node* n)
{
    if (!n) {
        GRULEN_REPORT("currentElement != NULL");
        return scratchObject();
    }
    return *n->obj;
}

GrulenObject& DListItr::operator++()
{
    step(Step::Forward);
    return objectOf(cur);
}

GrulenObject& DListItr::operator++(int)
{
    return objectOf(step(Step::Forward));
}

GrulenObject& DListItr::operator--()
{
    step(Step::Back);
    return objectOf(cur);
}

GrulenObject& DListItr::operator--(int)
{
    return objectOf(step(Step::Back));
}

bool DListItr::insertWithoutCurrent(GrulenObject& o, DList& l)
{
    if (cur)
        return false;
    l.addAtHead(o);
    cur = start = l.head;
    return true;
}

void DListItr::InsAfterCur(GrulenObject& o, DList& l)
{
    if (insertWithoutCurrent(o, l))
        return;
    l.insertAfter(cur, o);
    afterEnd = beforeHead = 0;
}

void DListItr::InsBeforeCur(GrulenObject& o, DList& l)
{
    if (insertWithoutCurrent(o, l))
        return;
    const bool startWasHead = start == l.head && cur == l.head;
    l.insertBefore(cur, o);
    if (startWasHead)
        start = l.head;
    afterEnd = beforeHead = 0;
}

void DListItr::DelCurrent(DList& l, DeleteType t)
{
    if (!cur) {
        GRULEN_REPORT("currentElement != NULL");
        return;
    }
    DList::Node* gone = cur;
    cur = gone->next ? gone->next : gone->prev;
    if (!cur)
        afterEnd = beforeHead = 1;
    // A start left on a freed node would be read by the next restart.
    if (start == gone)
        start = cur;
    l.remove(gone, t);
}

void DListItr::CurToHead(DList& l)
{
    if (!cur) {
        GRULEN_REPORT("currentElement != NULL");
        return;
    }
    if (cur == l.head)
        return;
    const bool startOnHead = start == l.head, startOnTail = start == l.tail;
    DList::Node* moved = cur;
    l.unlink(moved);
    moved->next = l.head;
    l.head->prev = moved;
    l.head = moved;
    ++l.count;
    if (startOnHead)
        start = moved;
    else if (startOnTail)
        start = l.tail;
}

void DListItr::CurToTail(DList& l)
{
    if (!cur) {
        GRULEN_REPORT("currentElement != NULL");
        return;
    }
    if (cur == l.tail)
        return;
    const bool startOnHead = start == l.head, startOnTail = start == l.tail;
    DList::Node* moved = cur;
    l.unlink(moved);
    moved->prev = l.tail;
    l.tail->next = moved;
    l.tail = moved;
    ++l.count;
    if (startOnTail)
        start = moved;
    else if (startOnHead)
        start = l.head;
}
