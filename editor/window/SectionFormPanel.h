#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;

namespace porukano {

class EditGate;

// The top of the middle column: the chosen section's title, its suffix and
// whether the game deals it at all.
class SectionFormPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit SectionFormPanel(const EditGate &edits, QWidget *parent = nullptr);

    // Shows section s of the content as it is now (-1 or gone: nothing).
    void showSection(int s);
    int section() const { return m_section; }
    // Makes what is typed in the boxes part of the document.
    void commitFields();
    // Puts the cursor in the title box with the title selected.
    void focusTitle();

    // The named operations behind the boxes.
    void setTitle(const QString &title);
    void setSuffix(const QString &suffix);
    void setMarked(bool marked);

private:
    void TitleEdit_EditingFinished();
    void SuffixEdit_EditingFinished();
    void UnusedCheck_Click(bool checked);

    const EditGate &m_edits;
    QLineEdit *m_titleEdit = nullptr;
    QLineEdit *m_suffixEdit = nullptr;
    QCheckBox *m_unusedCheck = nullptr;
    int m_section = -1;
};

} // namespace porukano
