// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Force-included to stand for a compiler older than C99, whose <cfloat> has no FLT_EVAL_METHOD
// (as the device SDKs' may have none).
#include <cfloat>
#undef FLT_EVAL_METHOD
