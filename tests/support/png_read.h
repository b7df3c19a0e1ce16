// Test support: a PNG file read as 8-bit RGB rows, for the tests that look at
// the pictures the program writes.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// False when the file cannot be read as a PNG.
inline bool T_ReadPngRgb(const std::string &path, int &width, int &height,
                         std::vector<uint8_t> &rgb)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return false;
    width = int(image.width);
    height = int(image.height);
    return true;
}
