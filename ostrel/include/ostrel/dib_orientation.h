#pragma once
// Which way the structures of a page mainly run.

enum DibOrientation : int {
    DibOrientationDown = 5,    // the column means vary more: structures run down the page
    DibOrientationAcross = 10, // the row means vary at least as much: text lines, rules
};
