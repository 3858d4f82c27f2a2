#pragma once

#include <cstdint>
#include <span>

namespace porukano {

// One size of the window icon, square, in the program from the start:
// size × size QImage::Format_ARGB32_Premultiplied words, row after row, the
// form a QPixmap keeps them in, so that it takes them without a conversion.
struct ApplicationIconPixels
{
    int size;
    std::span<const std::uint32_t> words;
};

// Every size of the window icon, smallest first. Generated from
// data/icons/porukano-*.png by porukano-icon-pixels (tools/iconpixels) and
// committed as ApplicationIconPixels.cpp.
std::span<const ApplicationIconPixels> applicationIconPixels();

} // namespace porukano
