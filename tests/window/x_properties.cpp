// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Reading a window's properties and splitting its icon into pictures.
#include "x_properties.h"

// Most values a property is read with: far more than the icon's 7,688.
static const long mostValues = 1L << 20;

Property readProperty(Display *display, Window window, Atom name)
{
    Property property;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, name, 0, mostValues, False, AnyPropertyType,
                           &property.type, &property.format, &count, &left, &data) != Success)
        return property;
    // Xlib hands format 32 over as longs, which on a 64-bit machine extend the sign of each
    // 32-bit value.
    if (property.format == 32)
        for (unsigned long i = 0; i < count; ++i)
            property.values.push_back(((unsigned long *)data)[i] & 0xffffffffUL);
    else if (property.format == 8)
        property.text.assign((char *)data, count);
    if (data)
        XFree(data);
    return property;
}

bool splitIcon(const std::vector<unsigned long> &values, std::vector<IconPicture> *pictures,
               std::string *error)
{
    size_t at = 0;
    while (at < values.size()) {
        if (values.size() - at < 2) {
            *error = "a lone value after the last picture";
            return false;
        }
        IconPicture picture = { values[at], values[at + 1], {} };
        const size_t pixels = (size_t)(picture.width * picture.height);
        at += 2;
        if (values.size() - at < pixels) {
            *error = "a picture of " + std::to_string(picture.width) + " x " +
                     std::to_string(picture.height) + " with " +
                     std::to_string(values.size() - at) + " pixels";
            return false;
        }
        picture.argb.assign(values.begin() + (long)at, values.begin() + (long)(at + pixels));
        at += pixels;
        pictures->push_back(std::move(picture));
    }
    return true;
}
