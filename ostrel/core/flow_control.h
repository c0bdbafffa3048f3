#pragma once
// CDibFlowControl: the frame of one extended call (the exports ending in
// Ex). It registers the call's sources, targets and temporaries, makes the
// views on them, holds the named parameters, and keeps one result code that
// sticks at its first negative value, so a call chains its steps and tests
// the code once. Its destruction releases what it owns:
//   1. sources it converted to the view's depth;
//   2. on a negative code, targets it created, the caller's pointer nulled;
//   3. every temporary;
//   4. views, the common zone and the parameters.
// Targets the caller passed in are never freed.
//
// Codes: >= 0 success; -1 bad argument (null, refused or empty input, a
// depth that cannot be converted, zones of sources that differ in size, a
// view pointer that is not null, a parameter missing); -2 no memory, a
// failed conversion or a worker's failure; -4 an even window size (for the
// calls that check it); -5 a target or temporary to be created before any
// source.

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <hh/geometry16.h>

#include "core/bmp.h"

class CDibFlowControl {
public:
    CDibFlowControl() = default;
    virtual ~CDibFlowControl();
    CDibFlowControl(const CDibFlowControl&) = delete;
    CDibFlowControl& operator=(const CDibFlowControl&) = delete;

    // A source of depth kViewBits<T>, converted when it has another depth
    // (24 to 8 or 1, 8 to 1), and its view on the zone cut to it. The first
    // source's cut zone becomes the common zone; later ones must match its
    // size. `view` must be null; the frame owns the view it gets.
    template <typename T>
    void AddSource(Bmp<T>*& view, const DibInfo* source, const tagRect32* zone)
    {
        tagRect32 cut;
        DibInfo* used = RegisterSource(source, zone, kViewBits<T>, cut);
        MakeView(view, used, cut);
    }

    // The caller's output, created with the common zone's size and the first
    // source's resolution when null, and its view on the zone cut to it
    // (null zone: all of it). An existing output must have depth
    // kViewBits<T>.
    template <typename T>
    void AddTarget(Bmp<T>*& view, DibInfo*& target, const tagRect32* zone)
    {
        tagRect32 cut;
        DibInfo* used = RegisterOutput(target, zone, kViewBits<T>, false, cut);
        MakeView(view, used, cut);
    }

    // As AddTarget, for a scratch bitmap the frame always frees.
    template <typename T>
    void AddTemp(Bmp<T>*& view, DibInfo*& temp, const tagRect32* zone)
    {
        tagRect32 cut;
        DibInfo* used = RegisterOutput(temp, zone, kViewBits<T>, true, cut);
        MakeView(view, used, cut);
    }

    // Keeps `count` names, upper-cased in ASCII, and their value texts.
    void SetParameters(int count, const char* const* names, const char* const* values);

    // The value of the parameter named `name` in any case, read as atoi
    // reads it but held within the int range. Missing: the code becomes -1
    // and -1 is returned; with a negative code, the code.
    int GetParameter(const char* name);

    // A false `ok` turns a non-negative code into -2. The code.
    int Check(bool ok);
    // Stores `value` unless the code is negative. The code.
    int SetResult(int value);
    int GetResult() const { return code_; }

private:
    struct Source {
        DibInfo* dib;
        bool converted;
    };
    struct Target {
        DibInfo* dib;
        DibInfo** caller; // nulled when a created target is dropped
        bool created;
    };
    struct AnyView {
        virtual ~AnyView() = default;
    };
    template <typename T>
    struct HeldView : AnyView {
        Bmp<T> view;
    };

    // The code becomes `code` unless it is negative already.
    void Fail(int code);

    // The bitmap a view of `bits` bits reads for `source`, and the zone cut
    // to it; null once the code is negative.
    DibInfo* RegisterSource(const DibInfo* source, const tagRect32* zone, int bits, tagRect32& cut);
    DibInfo* RegisterOutput(DibInfo*& dib, const tagRect32* zone, int bits, bool temporary, tagRect32& cut);
    DibInfo* Convert(const DibInfo& source, int bits);

    template <typename T>
    void MakeView(Bmp<T>*& view, DibInfo* dib, const tagRect32& zone)
    {
        if (code_ < 0)
            return;
        if (view) {
            Fail(-1);
            return;
        }
        auto held = std::unique_ptr<HeldView<T>>(new (std::nothrow) HeldView<T>);
        if (!held || !Keep(views_, std::unique_ptr<AnyView>())) {
            Fail(-2);
            return;
        }
        held->view.Attach(dib);
        held->view.SetZone(&zone);
        view = &held->view;
        views_.back() = std::move(held);
    }

    // Appends `item`; false, the code -2, when memory runs out.
    template <typename List, typename Item>
    bool Keep(List& list, Item&& item)
    {
        try {
            list.push_back(std::forward<Item>(item));
            return true;
        } catch (...) {
            Fail(-2);
            return false;
        }
    }

    int code_ = 0;
    std::vector<Source> sources_;
    std::vector<Target> targets_;
    std::vector<DibInfo*> temps_;
    std::vector<std::unique_ptr<AnyView>> views_;
    std::optional<tagRect32> commonZone_;
    std::vector<std::string> names_;
    std::vector<std::string> values_;
};
