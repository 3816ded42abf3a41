// The few LAPACK routines Tavix calls (OpenBLAS provides them), declared for the
// gfortran calling convention: every argument by pointer, character lengths appended.
#pragma once

#include <cstddef>

extern "C" {
void dgeqrf_(const int* m, const int* n, double* a, const int* lda, double* tau, double* work,
             const int* lwork, int* info);
void dormqr_(const char* side, const char* trans, const int* m, const int* n, const int* k,
             const double* a, const int* lda, const double* tau, double* c, const int* ldc,
             double* work, const int* lwork, int* info, size_t sideLen, size_t transLen);
}
