#pragma once
// The rotation of a grey or colour zone: whole quarter turns exactly, the
// rest of the angle by three shears.
//
// D receives S turned by `angle` radians about S's centre (Ws / 2, Hs / 2),
// which lands on D's centre (Wd / 2, Hd / 2): D's pixel p shows S at
// c_S + M (p - c_D), M = [cos, sin; -sin, cos] (rows counted downwards), and
// the fill where that lies outside S. An angle within an eighth of a turn
// of 0 is shorn as given. Any other is brought into (-pi, pi] and split into
// whole quarter turns, made by reading S's rows or columns in the turned
// order, and a rest within an eighth of a turn either way; with no rest,
// and the pixels landing on pixels, they are only moved. The rest is made
// by a row shear by h, a column shear by its sine and the row shear again
// (h from the rest, by the caller's rule).
//
// The shears run through a buffer as wide as the last shear reads and as
// high as the zone turned by quarters and D together, so that what the
// first two shears move off D's width comes back with the third: D holds
// all of the turned zone that it covers, at every angle. Where its rows are
// D's, the buffer is D with a strip of columns either side. Within D's
// width every pixel has the value that three shears through D alone give
// it, bit for bit, wherever those found their pixels within D: the strips
// only give back what they lost at D's sides.
//
// False, D untouched, for an angle that is not finite or a D smaller than
// S; false, D perhaps partly written, when memory runs out.

#include "core/bmp.h"

// The factor h of the row shears from the angle left after the quarter turns.
using ShearFactor = double (*)(double rest);

// (cos - 1) / sin, or where |angle| is below 0.01, and so that difference
// loses its digits, the series -angle / 2 - angle^3 / 24 of -tan(angle / 2).
double RotationShearFactor(double angle);

template <typename T>
bool Rotate3Shear(const Bmp<T>& d, const Bmp<T>& s, double angle, ShearFactor factor, const T& fill);
