// Stops the build where single-precision expressions would be evaluated in a wider format. The
// camera's matrices and the bounce's turning calls depend on every product, quotient, sum and
// difference being rounded to single precision by itself; x87 maths keeps the unrounded values
// in its registers and compares them, which moves the last bits and the call of the turn.
#ifndef QUILLMERE_SINGLE_PRECISION_H
#define QUILLMERE_SINGLE_PRECISION_H

#include <cfloat>

#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "float expressions are evaluated in excess precision (FLT_EVAL_METHOD != 0), which changes the camera's matrices and the bounce's turn: build with SSE maths (-msse2 -mfpmath=sse on 32-bit x86)"
#endif

#endif
