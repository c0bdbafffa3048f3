#pragma once
// The whole integer geometry in one include.

#include "grulen/geometry/line.h"
#include "grulen/geometry/linear.h"
#include "grulen/geometry/point.h"
#include "grulen/geometry/quad.h"
#include "grulen/geometry/range.h"
#include "grulen/geometry/ratio.h"
#include "grulen/geometry/records.h"
#include "grulen/geometry/rect.h"
#include "grulen/geometry/rotation.h"
#include "grulen/geometry/round_div.h"
#include "grulen/geometry/segm.h"
#include "grulen/geometry/size.h"
#include "grulen/geometry/triangle.h"
#include "grulen/geometry/wrect.h"
