#pragma once
// Eigenvalues and eigenvectors of a real symmetric matrix: Householder
// reduction to tridiagonal form, then QL iteration with implicit shifts.
// The colour projection depends on exactly this arithmetic (its ties and
// truncations), so no other solver stands in for it.

// `matrix` and `vectors` are n row pointers each. Only the lower triangle of
// `matrix` (elements [i][k], k <= i) is read, and it is not changed. On
// success the eigenvalues stand in ascending order and row k of `vectors` is
// the unit eigenvector of eigenvalue k; the result is 1. 0 when n <= 0,
// nothing done. -l when eigenvalue l did not converge within 1024
// iterations: the eigenvalues are then unsorted and the vectors partly
// transformed.
int SymmetricEigenDecompose(double* eigenvalues, double* const* vectors, const double* const* matrix, int n);

// The small helpers of the decomposition.
double AbsOf(double a);
double SquareOf(double a);
// The magnitude of a with the sign of b, b = 0 counting as positive.
double SignOf(double a, double b);
void Exchange(double& a, double& b);
