#include "NewItemBox.h"

#include "CheckWording.h"
#include "EditGate.h"
#include "EditNotice.h"
#include "EditorWidgets.h"
#include "ItemRules.h"
#include "ItemSelection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

bool hasLineBreak(const QString &text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

// What the line under the box says while the text is fine; it keeps its
// place, so the window does not jump while the player types.
QString entryHint()
{
    return u"Enter で追加します。何行もの言葉は「まとめて貼り付け」で 1 行 1 項目になります。"_s;
}

} // namespace

NewItemBox::NewItemBox(const EditGate &edits, const ItemSelection &selection, QWidget *parent)
    : QWidget(parent)
    , m_edits(edits)
    , m_selection(selection)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    auto *entryRow = new QHBoxLayout;
    m_entry = new QLineEdit(this);
    m_entry->setObjectName(u"ItemEntry"_s);
    m_entry->setAccessibleName(u"新しい項目"_s);
    m_entry->setPlaceholderText(u"新しい項目を書いて Enter（選んだ項目の後ろに入ります）"_s);
    shareUndoWithWindow(m_entry);
    auto *addButton = editorButton(u"追加"_s, this, u"AddItemButton"_s);
    entryRow->addWidget(m_entry, 1);
    entryRow->addWidget(addButton);
    layout->addLayout(entryRow);
    m_check = wrappingLabel(entryHint(), this);
    m_check->setObjectName(u"EntryCheck"_s);
    // Room for two lines, the most a refusal takes at the column's width,
    // so that the list above does not shrink while the player types.
    m_check->setMinimumHeight(m_check->fontMetrics().boundingRect(QRect(0, 0, 1000, 1000), 0, u"あ\nあ"_s).height());
    layout->addWidget(m_check);
    connect(m_entry, &QLineEdit::textEdited, this, &NewItemBox::ItemEntry_TextEdited);
    connect(m_entry, &QLineEdit::returnPressed, this, &NewItemBox::ItemEntry_ReturnPressed);
    connect(addButton, &QPushButton::clicked, this, &NewItemBox::AddItemButton_Click);
}

void NewItemBox::setTakesText(bool takes)
{
    m_entry->setEnabled(takes);
}

void NewItemBox::focusBox()
{
    m_entry->setFocus();
}

void NewItemBox::showCheck(const TextCheck &check)
{
    // Told while typing, not only once Enter is pressed; the safe form is
    // quoted by its beginning, so that the line keeps its size.
    if (check.ok)
        m_check->setText(entryHint());
    else if (check.safeForm.isEmpty())
        m_check->setText(check.problem);
    else
        m_check->setText(check.problem + u"（「%1」なら書けます）"_s.arg(quotedText(check.safeForm)));
}

// --- Operations --------------------------------------------------------------

bool NewItemBox::addItems(const QStringList &texts)
{
    const int s = m_edits.existing(m_selection.section());
    if (s < 0)
        return false;
    // A character the file's encoding cannot hold is refused now, as the
    // other rules are, not only when the file is saved.
    if (const std::optional<TextEncoding> encoding = m_edits.encoding()) {
        for (const QString &text : texts) {
            const TextCheck check = checkEncodable(text, *encoding);
            if (check.ok)
                continue;
            DocumentEdit refused;
            refused.problem = check.problem;
            refused.safeForm = texts.size() == 1 ? check.safeForm : QString();
            return m_edits.apply(refused, [this](const QString &safe) { addItems({safe}); });
        }
    }
    const DocumentEdit edit = DocumentEdits::insertItems(m_edits.content(), s, m_selection.insertionRow(s), texts);
    return m_edits.apply(edit, [this](const QString &safe) { addItems({safe}); });
}

bool NewItemBox::pasteItems(const QString &text)
{
    const QStringList items = DocumentEdits::itemsFromPastedText(text);
    const int s = m_edits.existing(m_selection.section());
    if (items.isEmpty() || s < 0)
        return false;
    const int at = m_selection.insertionRow(s);
    DocumentEdit edit = DocumentEdits::insertItems(m_edits.content(), s, at, items);
    if (edit.ok) {
        for (const QString &item : items) {
            if (const TextCheck check = checkItemInFile(item, m_edits.encoding()); !check.ok) {
                edit.ok = false;
                edit.problem = check.problem;
                break;
            }
        }
    }
    if (edit.ok)
        return m_edits.apply(edit);
    // Lines that would not stay items are offered in their safe forms.
    QStringList safe;
    for (const QString &item : items) {
        const TextCheck check = checkItemInFile(item, m_edits.encoding());
        if (check.ok)
            safe << item;
        else if (!check.safeForm.isEmpty())
            safe << check.safeForm;
    }
    const DocumentEdit fixed = DocumentEdits::insertItems(m_edits.content(), s, at, safe);
    if (!fixed.ok)
        return m_edits.apply(edit);
    m_edits.notice().offer(edit.problem + u"\n項目にならない行を、近い形に直して貼り付けることができます。"_s,
                           u"直して %1 個を貼り付ける"_s.arg(safe.size()), [this, fixed] { m_edits.apply(fixed); });
    return false;
}

// --- Event handlers ----------------------------------------------------------

void NewItemBox::ItemEntry_TextEdited(const QString &text)
{
    if (hasLineBreak(text)) {
        // Lines pasted into the box are many items, not one with breaks.
        m_check->setText(
            u"何行もの言葉です。Enter で 1 行 1 項目として %1 個を追加します（空の行は入りません）。"_s.arg(
                DocumentEdits::itemsFromPastedText(text).size()));
        return;
    }
    showCheck(text.isEmpty() ? TextCheck{} : checkItemInFile(text, m_edits.encoding()));
}

void NewItemBox::ItemEntry_ReturnPressed()
{
    const QString text = m_entry->text();
    if (text.isEmpty())
        return;
    const auto done = [this] {
        forgetTyping(m_entry, QString());
        m_check->setText(entryHint());
    };
    if (hasLineBreak(text) ? pasteItems(text) : addItems({text}))
        done();
    else
        // Taking the offered form empties the box as adding would.
        m_edits.notice().followFix(done);
}

void NewItemBox::AddItemButton_Click()
{
    ItemEntry_ReturnPressed();
}

} // namespace porukano
