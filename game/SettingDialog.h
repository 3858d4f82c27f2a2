#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace porukano {

struct SharedValues;
class MessagePresenter;

// The settings dialog: stop mode on or off and the run-on count. It edits the
// two values in memory only, and only when the player presses OK; the game
// takes them at its next start and the main window saves them when it closes.
//
// The count box accepts the digits alone. Everything else that produces a
// character is refused with a message, whether it comes as a key, as a
// shortcut the box would otherwise act on (copy, paste, cut, undo) or as text
// an input method commits. Whatever changes the text is then range checked.
class SettingDialog : public QDialog
{
    Q_OBJECT

public:
    SettingDialog(SharedValues &values, MessagePresenter &messages, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();
    void applyEnableState(bool enabled);
    // Typed text, from a key press or an input method's commit: true when
    // the event that brought it should go on to the box, false when it has
    // been dealt with here.
    bool passesToTheBox(const QString &typed);
    // Gives true when the character may reach the box; refuses it otherwise.
    bool filterCharacter(char32_t character);
    // Filters characters that arrive together and inserts those let through,
    // one by one, as if each had been typed.
    void typeCharacters(const QString &characters);
    void rangeTest(const QString &text);
    void restoreLastText();
    void commit();
    void showMessage(const QString &text);

    SharedValues &m_values;
    MessagePresenter &m_messages;
    // The text of the count box just before the latest character reached it;
    // a text that fails the range test returns to it.
    QString m_lastText;

    QGroupBox *m_frame1 = nullptr;
    QCheckBox *m_check1 = nullptr;
    QLabel *m_label1 = nullptr;
    QLineEdit *m_text1 = nullptr;
    QLabel *m_label2 = nullptr;
    QPushButton *m_command1 = nullptr;
    QPushButton *m_command2 = nullptr;
};

} // namespace porukano
