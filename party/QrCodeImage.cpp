#include "QrCodeImage.h"

#include <qrencode.h>

#include <memory>

namespace porukano {

QImage qrCodeImage(const QByteArray &text, int moduleSize)
{
    constexpr int QuietZone = 4;
    // Medium error correction: the code survives a glare on the big screen.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(text.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code || moduleSize < 1)
        return {};
    const int modules = code->width;
    const int side = (modules + 2 * QuietZone) * moduleSize;
    QImage image(side, side, QImage::Format_Mono);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    image.fill(0);
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            // The lowest bit of each byte says whether the module is dark.
            if (!(code->data[y * modules + x] & 1))
                continue;
            for (int dy = 0; dy < moduleSize; ++dy)
                for (int dx = 0; dx < moduleSize; ++dx)
                    image.setPixel((x + QuietZone) * moduleSize + dx, (y + QuietZone) * moduleSize + dy, 1);
        }
    }
    return image;
}

} // namespace porukano
