#pragma once
// What a fake outside recognizer was asked to do (fake_quillan.cpp); tests
// reach it through the entry FakeQuillanStateOf of the loaded module.

#include <trelbis/recog.h>

struct FakeQuillanState {
    int inits;
    int dones;
    int opens;
    int closes;
    int reads;
    int32_t openFlags;
    bool openImage;
    bool readWhileOpen;
    char path[256];
    tagQuillanReadParm parm;
    SkarboTreeNode* treeParent;
    SkarboServices* treeServices;
};

using FakeQuillanStateOfFn = FakeQuillanState* (*)();
