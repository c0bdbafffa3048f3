#pragma once
// Faces are read once per process: the first request for a face opens its
// file with FreeType, takes its figures and closes it again; every later
// font of the same face uses the figures kept here.

#include "face_data.h"
#include "face_match.h"
#include "fonts/font_program.h"

namespace fonts::detail {

struct KnownFace {
    FaceLocation location;
    FileKind fileKind = FileKind::Other;
    FaceData data;
};

// The face, read on first use; NULL when FreeType cannot open it or it has
// no scalable outlines. A face that failed is tried again next time. The
// pointer stays valid for the life of the process.
const KnownFace* FindFace(const FaceLocation& location);

// NTM_TYPE1 when the face cannot be a FontFile2 font program.
DWORD EmbeddingFlags(const KnownFace& face);

FontServiceCounters& Counters();

// Whether FreeType started (once per process).
bool FreeTypeAvailable();

} // namespace fonts::detail
