// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Stops the build where single-precision expressions would be evaluated in a wider format. The
// camera's matrices and the bounce's turning calls depend on every product, quotient, sum and
// difference being rounded to single precision by itself; x87 maths keeps the unrounded values
// in its registers and compares them, which moves the last bits and the call of the turn.
#ifndef QUILLMERE_SINGLE_PRECISION_H
#define QUILLMERE_SINGLE_PRECISION_H

#include <cfloat>

#if defined(FLT_EVAL_METHOD)
#if FLT_EVAL_METHOD != 0
#error "float expressions are evaluated in excess precision (FLT_EVAL_METHOD != 0), which changes the camera's matrices and the bounce's turn: build with SSE maths (-msse2 -mfpmath=sse on 32-bit x86)"
#endif
// A compiler older than C99's FLT_EVAL_METHOD (a device SDK's, say) cannot say how it evaluates
// float expressions; only 32-bit x86 has the x87's wider registers to evaluate them in.
#elif defined(__i386__) || defined(_M_IX86)
#error "this compiler does not say how it evaluates float expressions (no FLT_EVAL_METHOD), and on 32-bit x86 x87 maths would change the camera's matrices and the bounce's turn: build with a compiler that defines it, with SSE maths"
#endif

#endif
