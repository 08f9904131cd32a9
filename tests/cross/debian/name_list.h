// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// The cross tests' tables are cut to what each architecture is held to by a list of case names
// that the build gives as one comma-separated string.
#ifndef QUILLMERE_CROSS_NAME_LIST_H
#define QUILLMERE_CROSS_NAME_LIST_H

#include <sstream>
#include <string>

// Whether name is one of the comma-separated names in list.
inline bool listed(const std::string &name, const std::string &list)
{
    std::istringstream names(list);
    for (std::string item; std::getline(names, item, ',');)
        if (item == name)
            return true;
    return false;
}

#endif
