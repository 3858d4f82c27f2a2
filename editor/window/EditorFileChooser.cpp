/*
 * Builds the choices that the editor's file dialogs offer and turns the player's answers back into
 * values. The save dialog lists one name filter per format, so the filter picked there decides how
 * the file is written. The start dialog lists texts whose position maps to a starter index. In all
 * three dialogs Cancel comes back as an empty optional.
 */
#include "EditorFileChooser.h"

#include <QFileDialog>
#include <QInputDialog>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

const QString kPatterns = u" (*.DAT *.dat)"_s;

} // namespace

QStringList startChoiceTexts(const QList<StarterFile> &starters)
{
    QStringList texts{u"空のひな形（いつ・どこで・だれが・何をした）"_s};
    for (const StarterFile &starter : starters)
        texts << u"スターター: %1"_s.arg(starter.theme);
    return texts;
}

QList<SaveFormatChoice> saveFormatChoices(const std::optional<DataFileFormat> &current)
{
    QList<SaveFormatChoice> choices;
    // The file's own format goes first, and the two standard ones are added only when they differ
    // from it. A file already in the new-file default gets two entries, its own and the legacy
    // one; a file without a format gets the two standard ones.
    if (current)
        choices.append({u"データファイル 今の形式のまま（%1）"_s.arg(describeFormat(*current)) + kPatterns, *current});
    const DataFileFormat utf8 = DataFileFormat::newFileDefault();
    const DataFileFormat legacy = DataFileFormat::legacy();
    if (!current || *current != utf8)
        choices.append({u"データファイル UTF-8・LF"_s + kPatterns, utf8});
    if (!current || *current != legacy)
        choices.append({u"データファイル Shift_JIS・CR LF、古いツール向け"_s + kPatterns, legacy});
    return choices;
}

std::optional<EditorFileChooser::SaveChoice>
DialogEditorFileChooser::chooseSave(QWidget *parent, const QString &suggested,
                                    const std::optional<DataFileFormat> &current)
{
    const QList<SaveFormatChoice> choices = saveFormatChoices(current);
    QStringList filters;
    for (const SaveFormatChoice &choice : choices)
        filters << choice.filter;
    QFileDialog dialog(parent, u"名前を付けて保存"_s);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    // A name typed without a suffix gets this one.
    dialog.setDefaultSuffix(u"DAT"_s);
    dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The first choice stands unless the selected filter is found. Filters and choices were filled
    // in the same order, so one index serves both lists.
    SaveChoice chosen{dialog.selectedFiles().constFirst(), choices.constFirst().format};
    const qsizetype index = filters.indexOf(dialog.selectedNameFilter());
    if (index >= 0)
        chosen.format = choices[index].format;
    return chosen;
}

std::optional<int> DialogEditorFileChooser::chooseStart(QWidget *parent, const QList<StarterFile> &starters)
{
    const QStringList texts = startChoiceTexts(starters);
    bool ok = false;
    const QString chosen =
        QInputDialog::getItem(parent, u"新しいデータファイル"_s, u"何から始めますか。"_s, texts, 0, false, &ok);
    if (!ok)
        return std::nullopt;
    // Row 0 is the empty template and becomes -1; row 1 becomes 0, the first starter.
    return static_cast<int>(texts.indexOf(chosen)) - 1;
}

std::optional<QString> DialogEditorFileChooser::chooseOpen(QWidget *parent, const QString &folder)
{
    const QString path = QFileDialog::getOpenFileName(parent, u"データファイルを開く"_s, folder,
                                                      u"データファイル"_s + kPatterns + u";;すべてのファイル (*)"_s);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace porukano
