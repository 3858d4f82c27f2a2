/*
 * Asks the user through modal dialogs where and how to save a data file, or what a new one starts
 * from. Each answer is an optional that stays empty when the dialog is cancelled.
 */
#include "EditorFileChooser.h"

#include <QFileDialog>
#include <QInputDialog>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// These texts are also keys: chooseSave compares the selected filter with kLegacyFilter to find
// the format, so the filters must stay distinct.
const QString kUtf8Filter = u"データファイル UTF-8・LF (*.DAT *.dat)"_s;
const QString kLegacyFilter = u"データファイル Shift_JIS・CR LF、古いツール向け (*.DAT *.dat)"_s;
const QString kSameFilter = u"データファイル (*.DAT *.dat)"_s;

} // namespace

// The empty template comes first, so the starter at index i stands at i + 1. chooseStart relies on
// this order.
QStringList startChoiceTexts(const QList<StarterFile> &starters)
{
    QStringList texts{u"空のひな形（いつ・どこで・だれが・何をした）"_s};
    for (const StarterFile &starter : starters)
        texts << u"スターター: %1"_s.arg(starter.theme);
    return texts;
}

std::optional<EditorFileChooser::SaveChoice>
DialogEditorFileChooser::chooseSave(QWidget *parent, const QString &suggested, bool offerFormats)
{
    QFileDialog dialog(parent, u"名前を付けて保存"_s);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(offerFormats ? QStringList{kUtf8Filter, kLegacyFilter} : QStringList{kSameFilter});
    dialog.setDefaultSuffix(u"DAT"_s);
    dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    SaveChoice choice;
    choice.path = dialog.selectedFiles().constFirst();
    // When no formats are offered, kSameFilter is the only filter and the format is the default
    // for new files, not something the user picked.
    choice.format =
        dialog.selectedNameFilter() == kLegacyFilter ? DataFileFormat::legacy() : DataFileFormat::newFileDefault();
    return choice;
}

std::optional<int> DialogEditorFileChooser::chooseStart(QWidget *parent, const QList<StarterFile> &starters)
{
    const QStringList texts = startChoiceTexts(starters);
    bool ok = false;
    const QString chosen =
        QInputDialog::getItem(parent, u"新しいデータファイル"_s, u"何から始めますか。"_s, texts, 0, false, &ok);
    if (!ok)
        return std::nullopt;
    // Undoes the shift of startChoiceTexts: the template at 0 gives -1 and the first starter at 1
    // gives 0. The list is not editable, so the chosen text is one of texts.
    return static_cast<int>(texts.indexOf(chosen)) - 1;
}

} // namespace porukano
