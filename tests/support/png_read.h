// Test support: a PNG file read as 8-bit RGB rows, for the tests that look at
// the pictures the program writes.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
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

// An 8-bit paletted PNG's colour indexes, row after row; false when the file
// cannot be read or is not paletted at 8 bits.
inline bool T_ReadPngIndexed(const std::string &path, int &width, int &height,
                             std::vector<uint8_t> &pixels)
{
    FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    bool paletted = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
                    png_get_bit_depth(png, info) == 8;
    if (paletted) {
        width = int(png_get_image_width(png, info));
        height = int(png_get_image_height(png, info));
        pixels.assign(size_t(width) * size_t(height), 0);
        for (int y = 0; y < height; y++)
            png_read_row(png, pixels.data() + size_t(y) * size_t(width), nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return paletted;
}
