/*
 * Loads Qt's Japanese catalogues from its translations folder and installs those found; a missing
 * one is skipped without an error.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

void installQtTranslations(QtTexts texts)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    QStringList catalogues{u"qtbase"_s};
    if (texts == QtTexts::BaseAndHelp)
        catalogues.append(u"qt_help"_s);
    for (const QString &catalogue : std::as_const(catalogues)) {
        // installTranslator() takes no ownership, so the application object is the parent and must
        // exist before this call.
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), catalogue, u"_"_s, folder))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}

} // namespace porukano
