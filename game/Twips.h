#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace porukano {

// Layouts are designed in twips (1/1440 inch). At 96 logical pixels an inch
// that is 15 twips a pixel; Qt's high-DPI scaling takes it from there.
constexpr int twips(int value)
{
    return (value + (value >= 0 ? 7 : -7)) / 15;
}

constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

constexpr QSize twipsSize(int width, int height)
{
    return QSize(twips(width), twips(height));
}

constexpr QPoint twipsPoint(int x, int y)
{
    return QPoint(twips(x), twips(y));
}

} // namespace porukano
