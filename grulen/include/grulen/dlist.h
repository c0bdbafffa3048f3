#pragma once
// DList: a doubly-linked list of references to GrulenObjects, ordered and
// searched through the objects' virtual comparisons. Every removal says
// whether the object goes with its node (DeleteType); a list built with
// DT_DELETE owns its objects and deletes what is left in it when it dies.
//
// A list cannot be copied: a copy would share the nodes (and, for an owning
// list, delete every object twice).
//
// DListItr walks a list either way and edits it around its current node.
// It holds no reference to its list: the editing members take the list,
// which must be the one the iterator walks.

#include <cstdint>

#include "grulen/grulen_object.h"
#include "grulen_export.h"

enum DeleteType : int {
    DT_KEEP = 0,    // never delete the object
    DT_DEFAULT = 1, // delete it when the list owns its objects
    DT_DELETE = 2,  // always delete it
};

class GRULEN_EXPORT DList : public virtual GrulenObject {
public:
    explicit DList(DeleteType t = DT_DELETE);
    // flush(DT_DEFAULT): an owning list deletes its objects.
    ~DList() override;
    DList(const DList&) = delete;
    DList& operator=(const DList&) = delete;

    // 1 when a removal with t deletes the object.
    int delObj(DeleteType t) const;

    void addAtHead(GrulenObject& o);
    void addAtTail(GrulenObject& o);
    // Before the first listed object x for which o < x is false; at the tail
    // when there is none. So an order by "<" is kept from the largest down,
    // an equal object going in front.
    void SortAdd(GrulenObject& o);

    // The first listed object x with x == o; NULL when none.
    GrulenObject* findMember(const GrulenObject& o) const;
    // Removes the first object x with !(x != o), or the one at index i
    // (0 = head); 1, or 0 when there is none.
    int destroy(const GrulenObject& o, DeleteType t);
    int destroy(unsigned i, DeleteType t);
    // Removes every node, from the tail to the head.
    void flush(DeleteType t);

    // The object at index i; an index beyond the count is reported and
    // answered with the tail's (the count itself gives the tail's without a
    // report). An empty list is reported and answered with a scratch object
    // that belongs to no list.
    GrulenObject& operator[](unsigned i) const;
    GrulenObject& peekAtHead() const;
    GrulenObject& peekAtTail() const;

    int isEmpty() const { return count == 0; }
    unsigned NumOfElem() const { return count; }
    int IsOwnerData() const { return own == DT_DELETE; }

private:
    friend class DListItr;
    struct Node;

    Node* head = nullptr;
    Node* tail = nullptr;
    unsigned count = 0;
    DeleteType own;

    Node* nodeAt(unsigned i) const;
    void insertBefore(Node* next, GrulenObject& o);
    void insertAfter(Node* prev, GrulenObject& o);
    void unlink(Node* n);
    // Unlinks n and frees it, and its object when t says so.
    void remove(Node* n, DeleteType t);
};

class GRULEN_EXPORT DListItr : public virtual GrulenObject {
public:
    // On the head (fromHead 1) or the tail; an iterator of an empty list has
    // no current node and is invalid.
    DListItr(const DList& l, unsigned char fromHead = 1);
    DListItr(const DListItr&) = default;
    DListItr& operator=(const DListItr&) = default;
    ~DListItr() override;

    // 1 while the iterator has not been stepped past either end.
    operator int() const;
    // The current node's object; without one, reported and answered with a
    // scratch object.
    GrulenObject& current() const;
    // Back to the start node.
    void restart();
    int isEmpty() const { return cur == nullptr; }

    // The neighbours' objects without moving; NULL at an end.
    GrulenObject* Next() const;
    GrulenObject* Prev() const;

    // A step beyond an end stays on the end node and makes the iterator
    // invalid; the next step back only makes it valid again. The prefix
    // forms answer the object now current, the postfix forms, after a real
    // move, the object left.
    GrulenObject& operator++();
    GrulenObject& operator++(int);
    GrulenObject& operator--();
    GrulenObject& operator--(int);

    // Insert next to the current node, which stays current, and make the
    // iterator valid. Without a current node o goes to the head and becomes
    // current and the start, the validity left as it was.
    void InsAfterCur(GrulenObject& o, DList& l);
    void InsBeforeCur(GrulenObject& o, DList& l);
    // Removes the current node; the next node becomes current, else the
    // previous one. A start node that goes moves to the new current.
    void DelCurrent(DList& l, DeleteType t);
    // Moves the current node to the head / tail of the list; a start on the
    // list's head / tail follows the end it was on.
    void CurToHead(DList& l);
    void CurToTail(DList& l);

private:
    DList::Node* cur = nullptr;
    DList::Node* start = nullptr;
    int32_t afterEnd = 0;
    int32_t beforeHead = 0;

    enum class Step { Forward, Back };
    // Moves one step; returns the node left when it really moved, else the
    // node it stays on.
    DList::Node* step(Step s);
    static GrulenObject& objectOf(DList::Node* n);
    bool insertWithoutCurrent(GrulenObject& o, DList& l);
};
