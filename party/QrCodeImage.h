#pragma once

#include <QByteArray>
#include <QImage>

namespace porukano {

// A QR code of the text, black modules on white with the four-module quiet
// zone the standard asks for, each module moduleSize pixels square. A null
// image when the text does not fit in a QR code.
QImage qrCodeImage(const QByteArray &text, int moduleSize);

} // namespace porukano
