// SPDX-FileCopyrightText: 2026 The Quillmere developers
// SPDX-License-Identifier: Zlib

// PNG decoding through libpng's simplified API, GIF decoding and composing through giflib.
#include "picture_files.h"

#include <string.h>

#include <gif_lib.h>
#include <png.h>

// Decodes PNG and GIF files into pictures whose rows run bottom first. Both readers return false
// with a text in *error on failure, and may by then have filled part of the result, so callers
// must test the return value first. readPng has libpng turn the rows over while decoding. readGif
// keeps one canvas, top row first, for the whole file: compose paints a stored image onto it and
// flipped copies it out as a frame, so earlier pixels carry over into later frames.
bool readPng(const std::string &path, Picture *picture, std::string *error)
{
    png_image image;
    // libpng requires the opaque pointer inside to be null before the read begins.
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        *error = image.message;
        return false;
    }
    // The begin call filled in the file's own format; replacing it makes libpng convert to four
    // 8-bit channels. It must be set before the size and stride macros below, which compute from
    // it: 240x320 gives rows of 960 bytes and a buffer of 307200.
    image.format = PNG_FORMAT_RGBA;
    picture->width = (int)image.width;
    picture->height = (int)image.height;
    picture->rgba.assign(PNG_IMAGE_SIZE(image), 0);
    // A negative row stride stores the rows bottom first.
    const png_int_32 stride = -(png_int_32)PNG_IMAGE_ROW_STRIDE(image);
    if (!png_image_finish_read(&image, nullptr, picture->rgba.data(), stride, nullptr)) {
        *error = image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

// Whether the extension blocks say NETSCAPE2.0 with a repeat count of 0, which repeats for ever.
static bool endlessLoop(const ExtensionBlock *blocks, int count)
{
    // Stops one short of the end because a match needs the block after it; with a count of 0 or 1
    // blocks is never read.
    for (int i = 0; i + 1 < count; ++i)
        if (blocks[i].Function == APPLICATION_EXT_FUNC_CODE && blocks[i].ByteCount == 11 &&
            memcmp(blocks[i].Bytes, "NETSCAPE2.0", 11) == 0) {
            const ExtensionBlock &loop = blocks[i + 1];
            // The data block holds 1, then the repeat count in two bytes, low byte first. So 1 0 0
            // repeats for ever, while 1 5 0 is a finite count and gives false.
            return loop.ByteCount == 3 && loop.Bytes[0] == 1 && loop.Bytes[1] == 0 && loop.Bytes[2] == 0;
        }
    return false;
}

// Draws one stored image over the canvas (top row first), leaving out its transparent pixels.
static bool compose(const GifFileType *gif, const SavedImage &image, int transparent,
                    std::vector<unsigned char> *canvas, std::string *error)
{
    const GifImageDesc &desc = image.ImageDesc;
    // An image's own colour map takes precedence over the one shared by the whole screen.
    const ColorMapObject *map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    // These bounds keep the canvas index below in range: an image 10 wide at Left 235 on a 240
    // wide screen would end at 245 and is refused.
    if (!map || desc.Left < 0 || desc.Top < 0 || desc.Left + desc.Width > gif->SWidth ||
        desc.Top + desc.Height > gif->SHeight || desc.Interlace) {
        *error = "an image lies outside the screen, has no colour map or is interlaced";
        return false;
    }
    for (int y = 0; y < desc.Height; ++y)
        for (int x = 0; x < desc.Width; ++x) {
            const int index = image.RasterBits[y * desc.Width + x];
            // Tested before the range check, so a transparent index may lie beyond the colour map.
            // NO_TRANSPARENT_COLOR is negative and matches no index.
            if (index == transparent)
                continue;
            if (index >= map->ColorCount) {
                *error = "a pixel's index lies beyond its colour map";
                return false;
            }
            // The raster is packed by the image's width, the canvas by the screen's. On a 60 wide
            // screen, x 1, y 3 of an image at Left 5, Top 2 is canvas pixel 5 * 60 + 6 = 306, at
            // byte 1224.
            const size_t at = (size_t)(desc.Top + y) * (size_t)gif->SWidth + (size_t)(desc.Left + x);
            unsigned char *pixel = &(*canvas)[at * 4];
            pixel[0] = map->Colors[index].Red;
            pixel[1] = map->Colors[index].Green;
            pixel[2] = map->Colors[index].Blue;
            pixel[3] = 255;
        }
    return true;
}

// The canvas, top row first, as a picture bottom row first.
static Picture flipped(const std::vector<unsigned char> &canvas, int width, int height)
{
    Picture picture = { width, height, std::vector<unsigned char>(canvas.size()) };
    const size_t rowBytes = (size_t)width * 4;
    for (int y = 0; y < height; ++y)
        memcpy(&picture.rgba[(size_t)(height - 1 - y) * rowBytes], &canvas[(size_t)y * rowBytes], rowBytes);
    return picture;
}

bool readGif(const std::string &path, Animation *animation, std::string *error)
{
    int code = 0;
    GifFileType *gif = DGifOpenFileName(path.c_str(), &code);
    if (!gif) {
        *error = GifErrorString(code);
        return false;
    }
    // From here on a failure clears read instead of returning, so that control still reaches
    // DGifCloseFile, which frees what giflib allocated.
    bool read = DGifSlurp(gif) == GIF_OK;
    if (!read)
        *error = GifErrorString(gif->Error);
    animation->width = gif->SWidth;
    animation->height = gif->SHeight;
    animation->frames.clear();
    animation->delays.clear();
    animation->loopsForever = false;
    // Starts as transparent black and lives outside the loop, since each image may cover only part
    // of the screen.
    std::vector<unsigned char> canvas((size_t)gif->SWidth * (size_t)gif->SHeight * 4, 0);
    for (int i = 0; read && i < gif->ImageCount; ++i) {
        const SavedImage &image = gif->SavedImages[i];
        animation->loopsForever = animation->loopsForever ||
                                  endlessLoop(image.ExtensionBlocks, image.ExtensionBlockCount);
        // These defaults stand when the image has no graphics control block, as the call below
        // then leaves control unchanged.
        GraphicsControlBlock control = { DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR };
        DGifSavedExtensionToGCB(gif, i, &control);
        // The tool draws every frame over the last; other disposals would need undoing here.
        if (control.DisposalMode != DISPOSAL_UNSPECIFIED && control.DisposalMode != DISPOSE_DO_NOT) {
            *error = "frame " + std::to_string(i) + " asks for disposal mode " +
                     std::to_string(control.DisposalMode);
            read = false;
            break;
        }
        // The frame is stored even when compose fails, which keeps frames and delays equally long;
        // the loop then ends on read.
        read = compose(gif, image, control.TransparentColor, &canvas, error);
        animation->frames.push_back(flipped(canvas, gif->SWidth, gif->SHeight));
        animation->delays.push_back(control.DelayTime);
    }
    // giflib attaches extension blocks to the image after them; those that follow the last image
    // are kept on the file itself.
    animation->loopsForever =
        animation->loopsForever || endlessLoop(gif->ExtensionBlocks, gif->ExtensionBlockCount);
    DGifCloseFile(gif, &code);
    return read;
}
