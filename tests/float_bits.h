// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Exact views of single-precision floats for tests that compare results bit for bit.
#ifndef QUILLMERE_FLOAT_BITS_H
#define QUILLMERE_FLOAT_BITS_H

#include <stdint.h>
#include <string.h>

// The IEEE 754 bit pattern of f.
inline uint32_t bitsOf(float f)
{
    uint32_t bits;
    memcpy(&bits, &f, sizeof bits);
    return bits;
}

// The float with bit pattern bits.
inline float floatOf(uint32_t bits)
{
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}

// How many representable floats lie between a and b (0 when equal, -0 and +0 included).
inline int64_t ulpsApart(float a, float b)
{
    const auto ordered = [](float f) {
        const int64_t bits = bitsOf(f);
        return (bits & 0x80000000) ? -(bits & 0x7FFFFFFF) : bits;
    };
    const int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

#endif
