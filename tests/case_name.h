// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Names the cases of a parameterised test after the name field of each row of its table.
#ifndef QUILLMERE_CASE_NAME_H
#define QUILLMERE_CASE_NAME_H

#include <string>

#include <gtest/gtest.h>

struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case> &row) const
    {
        return row.param.name;
    }
};

#endif
