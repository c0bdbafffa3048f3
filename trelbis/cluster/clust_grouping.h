#pragma once
// The state of one clust_as run, shared by its grid, its link tests and
// its statistics mode. Internal to the grouping engine.

#include "cluster/clust_engine.h"

#include <vector>

class ClustGrouping {
public:
    struct Inputs {
        ClustItem** items;
        int32_t last;
        bool statistics;
        void** links;
        int32_t threshold;
        int32_t widthBase, heightBase;
        const int32_t* bounds;
        int32_t largest;
        ClustNode** freeList;
        ClustNode** heads;
        ClustLinkFn callback;
        int kind;
        ClustGrid* grid;
    };

    explicit ClustGrouping(const Inputs& in) : in_(in) {}
    ~ClustGrouping();
    ClustGrouping(const ClustGrouping&) = delete;
    ClustGrouping& operator=(const ClustGrouping&) = delete;

    // The whole run; the heads and the last cluster number on success.
    int Run(int32_t* lastCluster);

private:
    // Grid.
    int PlaceAll();
    bool SizeGrid();
    int PlaceBoxes();
    int PlaceLineEnds();
    int Push(ClustNode* node, int32_t x, int32_t y, int outside);
    bool Crowded() const;
    void ReturnAll();
    ClustNode*& Cell(int32_t column, int32_t row);

    // Grouping.
    int GroupCell(int32_t column, int32_t row);
    int Linked(ClustNode* h, const std::vector<ClustNode*>& near, std::vector<ClustNode*>& linked);
    bool Links(const ClustNode* n, const ClustNode* h) const;
    int Join(ClustNode* h, std::vector<ClustNode*>& linked);
    int Open(ClustNode* h);
    int Merge(int32_t from, int32_t into);
    void Finish(int32_t* lastCluster);

    // Statistics mode (clust_bands.cpp).
    int JoinByBands(ClustNode* h, const std::vector<ClustNode*>& linked);
    void ReestimateThreshold(const std::vector<ClustNode*>& near);
    int16_t* Band(int32_t cluster);
    int MergeAll(const std::vector<int32_t>& clusters, int32_t into);

    Inputs in_;
    std::vector<ClustNode*> ownCells_;
    ClustNode** cells_ = nullptr;
    int32_t columns_ = 0, rows_ = 0, w_ = 0, h_ = 0, x0_ = 0, y0_ = 0;
    ClustNode** free_ = nullptr;
    std::vector<std::vector<ClustNode*>> members_;
    int32_t threshold_ = 0;
};
