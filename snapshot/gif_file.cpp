// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// Animated GIF output through giflib's streaming calls, one frame at a time.
#include "snapshot/gif_file.h"

#include <errno.h>
#include <string.h>

#include <cstddef>

#include <gif_lib.h>

#include "snapshot/palette.h"

// How long each frame shows, hundredths of a second. The device draws as fast as it can, so
// any pace is a choice: 30 ms shows a whole bounce in about 3 s, and browsers slow down
// anything shorter than 20 ms to 100 ms.
static const int frameDelay = 3;

// The most pixels a GIF can hold across or down: its sizes are 16-bit.
static const int largestSide = 65535;

// The animation being written and its size in pixels.
static GifFileType *gif = nullptr;
static int gifWidth = 0;
static int gifHeight = 0;

// One row of palette indices.
static std::vector<GifPixelType> row;

// The system's reason for the last short write, 0 if none.
static int writeErrno = 0;

// Hands giflib's bytes to the stream, returning how many were written.
static int writeBytes(GifFileType *file, const GifByteType *bytes, int length)
{
    const size_t written = fwrite(bytes, 1, (size_t)length, (FILE *)file->UserData);
    if (written != (size_t)length)
        writeErrno = errno;
    return (int)written;
}

// Says why giflib failed, preferring the system's reason for a failed write.
static bool fail(int code, std::string *error)
{
    *error = writeErrno ? strerror(writeErrno) : GifErrorString(code);
    return false;
}

// Writes the application extension that tells browsers to repeat the animation endlessly.
static int putEndlessLoop(void)
{
    static const char application[] = "NETSCAPE2.0";
    // Sub-block 1 holds the repeat count, 16 bits little-endian; 0 repeats for ever.
    static const GifByteType loop[] = { 1, 0, 0 };
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, (int)strlen(application), application) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, (int)sizeof loop, loop) == GIF_ERROR)
        return GIF_ERROR;
    return EGifPutExtensionTrailer(gif);
}

bool gifBegin(FILE *stream, int width, int height, std::string *error)
{
    if (width > largestSide || height > largestSide) {
        *error = "a GIF holds at most " + std::to_string(largestSide) + " pixels across and down";
        return false;
    }
    writeErrno = 0;
    int code = 0;
    gif = EGifOpen(stream, writeBytes, &code);
    if (!gif)
        return fail(code, error);
    gifWidth = width;
    gifHeight = height;
    row.assign((size_t)width, 0);

    ColorMapObject *map = GifMakeMapObject(paletteSize, nullptr);
    if (!map)
        return fail(E_GIF_ERR_NOT_ENOUGH_MEM, error);
    const unsigned char *colours = paletteColours();
    for (int i = 0; i < paletteSize; ++i)
        map->Colors[i] = GifColorType{ colours[3 * i], colours[3 * i + 1], colours[3 * i + 2] };
    // Extensions need GIF89a; giflib writes GIF87a unless told.
    EGifSetGifVersion(gif, true);
    const int result = EGifPutScreenDesc(gif, width, height, 8, 0, map);
    GifFreeMapObject(map);
    if (result == GIF_ERROR || putEndlessLoop() == GIF_ERROR)
        return fail(gif->Error, error);
    return true;
}

bool gifAddFrame(const std::vector<unsigned char> &rgba, std::string *error)
{
    GraphicsControlBlock control = {};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = frameDelay;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, (int)length, extension) == GIF_ERROR ||
        EGifPutImageDesc(gif, 0, 0, gifWidth, gifHeight, false, nullptr) == GIF_ERROR)
        return fail(gif->Error, error);
    // GIF rows run top to bottom.
    for (int y = gifHeight - 1; y >= 0; --y) {
        const unsigned char *pixel = &rgba[(size_t)y * (size_t)gifWidth * 4];
        for (int x = 0; x < gifWidth; ++x, pixel += 4)
            row[(size_t)x] = paletteIndex(pixel[0], pixel[1], pixel[2]);
        if (EGifPutLine(gif, row.data(), gifWidth) == GIF_ERROR)
            return fail(gif->Error, error);
    }
    return true;
}

bool gifEnd(std::string *error)
{
    if (!gif)
        return true;
    int code = 0;
    const int result = EGifCloseFile(gif, &code);
    gif = nullptr;
    if (result == GIF_ERROR)
        return fail(code, error);
    return true;
}
