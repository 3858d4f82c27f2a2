#include "ApplicationIcon.h"

#include "ApplicationIconPixels.h"

#include <QImage>
#include <QPixmap>

namespace porukano {

QIcon applicationIcon()
{
    // Built once, and from pixels the program holds: the icon must be set
    // before a window is shown, when the window system is handed every size,
    // and decoding image files then would start an image reader, which
    // looks through every image format plugin first. The sizes a title bar,
    // a task switcher or a panel draws are enough here; launchers and menus
    // take the larger ones from the installed icon theme, by the desktop
    // file's name.
    // Kept to the end of the process on purpose: its pixmaps must not be
    // destroyed after the application object that made them.
    static const QIcon *const icon = [] {
        auto *sizes = new QIcon;
        for (const ApplicationIconPixels &pixels : applicationIconPixels()) {
            // Over the words themselves, which live as long as the program:
            // already in the pixmap's own form, they are neither converted
            // nor copied.
            const QImage image(reinterpret_cast<const uchar *>(pixels.words.data()), pixels.size, pixels.size,
                               pixels.size * qsizetype(sizeof(std::uint32_t)), QImage::Format_ARGB32_Premultiplied);
            sizes->addPixmap(QPixmap::fromImage(image));
        }
        return sizes;
    }();
    return *icon;
}

} // namespace porukano
