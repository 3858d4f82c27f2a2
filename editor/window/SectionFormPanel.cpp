/*
 * Shows one section's title, suffix and unused mark, and turns changes to them into document
 * edits. showSection copies the content into the fields and remembers the section by its index.
 * The handlers compare a box with the content and pass a changed text to setTitle or setSuffix,
 * which hand an edit built by DocumentEdits to the gate. The remembered index can outlive its
 * section, so it is checked with EditGate::existing before the sections are indexed with it.
 */
#include "SectionFormPanel.h"

#include "EditGate.h"
#include "EditorWidgets.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

SectionFormPanel::SectionFormPanel(const EditGate &edits, QWidget *parent) : QWidget(parent), m_edits(edits)
{
    auto *form = new QFormLayout(this);
    form->setContentsMargins(QMargins());
    m_titleEdit = new QLineEdit(this);
    m_titleEdit->setObjectName(u"TitleEdit"_s);
    m_titleEdit->setPlaceholderText(u"段の左に出る名前（「=」の行）"_s);
    m_suffixEdit = new QLineEdit(this);
    m_suffixEdit->setObjectName(u"SuffixEdit"_s);
    m_suffixEdit->setPlaceholderText(u"どの項目にも後ろに付く言葉（「@」の行）、例: で"_s);
    shareUndoWithWindow(m_titleEdit);
    shareUndoWithWindow(m_suffixEdit);
    form->addRow(u"タイトル(&T):"_s, m_titleEdit);
    form->addRow(u"接尾語(&U):"_s, m_suffixEdit);
    m_unusedCheck = new QCheckBox(u"使わない(&X)"_s, this);
    m_unusedCheck->setObjectName(u"UnusedCheck"_s);
    form->addRow(QString(), m_unusedCheck);
    form->addRow(
        QString(),
        wrappingLabel(u"「使わない」にしたセクションはゲームで配られません（ファイルには [ENABLED] の行が入ります）。"
                      u"配られるのは、「使わない」にしていないセクションのうち最初の 4 つです。"_s,
                      this));
    // editingFinished comes with Enter or the loss of focus, so a text becomes one edit and not
    // one for each key. The check box is followed by clicked, which setChecked does not emit;
    // showSection can therefore set it without causing an edit.
    connect(m_titleEdit, &QLineEdit::editingFinished, this, &SectionFormPanel::TitleEdit_EditingFinished);
    connect(m_suffixEdit, &QLineEdit::editingFinished, this, &SectionFormPanel::SuffixEdit_EditingFinished);
    connect(m_unusedCheck, &QCheckBox::clicked, this, &SectionFormPanel::UnusedCheck_Click);
}

void SectionFormPanel::showSection(int s)
{
    m_section = s;
    const bool valid = m_edits.existing(s) >= 0;
    for (QWidget *w : std::initializer_list<QWidget *>{m_titleEdit, m_suffixEdit, m_unusedCheck})
        w->setEnabled(valid);
    if (!valid) {
        m_titleEdit->clear();
        m_suffixEdit->clear();
        m_unusedCheck->setChecked(false);
        return;
    }
    const DocumentSection &section = m_edits.content().sections[s];
    // Only what differs is set, so that the cursor stays where it is.
    if (m_titleEdit->text() != section.title())
        m_titleEdit->setText(section.title());
    if (m_suffixEdit->text() != section.suffix())
        m_suffixEdit->setText(section.suffix());
    m_unusedCheck->setChecked(section.isMarked());
}

void SectionFormPanel::commitFields()
{
    // A box that still has the focus has not sent editingFinished yet, so its handler is called
    // directly. An unchanged text makes no edit, and the check box has nothing waiting because
    // each click is applied at once.
    TitleEdit_EditingFinished();
    SuffixEdit_EditingFinished();
}

void SectionFormPanel::focusTitle()
{
    m_titleEdit->setFocus();
    m_titleEdit->selectAll();
}

// --- Operations --------------------------------------------------------------

void SectionFormPanel::setTitle(const QString &title)
{
    // The callback receives an acceptable form of a refused title: it goes into the box and
    // through setTitle again, so it meets the same rules as typed text.
    const int s = m_section;
    if (s >= 0 && m_edits.apply(DocumentEdits::setTitle(m_edits.content(), s, title), [this](const QString &safe) {
            m_titleEdit->setText(safe);
            setTitle(safe);
        }))
        forgetTyping(m_titleEdit, m_titleEdit->text());
}

void SectionFormPanel::setSuffix(const QString &suffix)
{
    const int s = m_section;
    if (s >= 0 && m_edits.apply(DocumentEdits::setSuffix(m_edits.content(), s, suffix), [this](const QString &safe) {
            m_suffixEdit->setText(safe);
            setSuffix(safe);
        }))
        forgetTyping(m_suffixEdit, m_suffixEdit->text());
}

void SectionFormPanel::setMarked(bool marked)
{
    if (m_section >= 0)
        m_edits.apply(DocumentEdits::setMarked(m_edits.content(), m_section, marked));
}

// --- Event handlers ----------------------------------------------------------

void SectionFormPanel::TitleEdit_EditingFinished()
{
    // Enter may be followed by a loss of focus. Once the title stands in the content the texts are
    // equal, and the second call ends here.
    const int s = m_edits.existing(m_section);
    if (s >= 0 && m_titleEdit->text() != m_edits.content().sections[s].title())
        setTitle(m_titleEdit->text());
}

void SectionFormPanel::SuffixEdit_EditingFinished()
{
    const int s = m_edits.existing(m_section);
    if (s >= 0 && m_suffixEdit->text() != m_edits.content().sections[s].suffix())
        setSuffix(m_suffixEdit->text());
}

void SectionFormPanel::UnusedCheck_Click(bool checked)
{
    setMarked(checked);
}

} // namespace porukano
