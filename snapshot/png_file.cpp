// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// PNG output through libpng, with its errors turned into messages.
#include "snapshot/png_file.h"

#include <errno.h>
#include <string.h>

#include <cstddef>

#include <png.h>

// Records libpng's message where writePng asked it to, and returns to writePng's setjmp.
static void onError(png_structp png, png_const_charp message)
{
    *(std::string *)png_get_error_ptr(png) = message;
    png_longjmp(png, 1);
}

// Warnings need no action.
static void onWarning(png_structp, png_const_charp) {}

// Hands libpng's bytes to the stream; a short write is an error with the system's reason.
static void writeBytes(png_structp png, png_bytep bytes, png_size_t length)
{
    if (fwrite(bytes, 1, length, (FILE *)png_get_io_ptr(png)) != length)
        png_error(png, strerror(errno));
}

// The stream is flushed once, when the file is finished.
static void flushBytes(png_structp) {}

bool writePng(FILE *stream, const std::vector<unsigned char> &rgba, int width, int height,
              std::string *error)
{
    // PNG rows run top to bottom.
    std::vector<png_bytep> rows((size_t)height);
    for (int y = 0; y < height; ++y)
        rows[(size_t)y] = (png_bytep)&rgba[(size_t)(height - 1 - y) * (size_t)width * 4];

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        *error = "libpng could not start";
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, stream, writeBytes, flushBytes);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The rows carry a fourth byte, alpha, which the file leaves out.
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
