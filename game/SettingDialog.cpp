#include "SettingDialog.h"

#include "JapaneseFonts.h"
#include "MessagePresenter.h"
#include "SharedValues.h"
#include "TaskBarHints.h"
#include "Twips.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

constexpr int kLowestCount = SharedValues::LowestStopCount;
constexpr int kHighestCount = SharedValues::HighestStopCount;

QString notADigitText()
{
    return u"数字以外は入力出来ません"_s;
}

QString outOfRangeText()
{
    return u"０から２０の間で設定して下さい"_s;
}

// The characters a key press would type into the box; empty for the keys that
// move the cursor, delete, or act on the dialog instead. Control with a letter
// is the control character it stands for (Ctrl+V is 22), whatever text the
// platform attaches to it, so that copy, paste, cut and undo are refused like
// any other character that is not a digit.
QString typedCharacters(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return {};
    default:
        break;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (modifiers == Qt::ControlModifier && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        return QString(QChar(char16_t(event->key() - Qt::Key_A + 1)));
    return event->text();
}

// Reads the box the way a player writes a number: decimal, with an optional
// sign and fraction, blanks around it ignored. Infinity and NaN are not
// numbers a player can mean.
std::optional<double> readNumber(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool inRange(double value)
{
    return value >= kLowestCount && value <= kHighestCount;
}

// The box may hold a number and still be no text the range test lets stand.
bool passesRangeTest(const QString &text)
{
    if (text.isEmpty())
        return true;
    const std::optional<double> value = readNumber(text);
    return value && inRange(*value);
}

// To the nearest integer, halves to the even neighbour, independent of the
// floating-point environment's rounding mode.
double roundHalfEven(double value)
{
    const double down = std::floor(value);
    const double above = value - down;
    if (above < 0.5)
        return down;
    if (above > 0.5)
        return down + 1;
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

} // namespace

SettingDialog::SettingDialog(SharedValues &values, MessagePresenter &messages, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_values(values)
    , m_messages(messages)
{
    setObjectName(u"Setting"_s);
    keepOffTaskBar(*this);
    setWindowTitle(u"設定"_s);
    // The geometry of a window is its client area, so this places the client
    // area itself, as far as the window system lets a program place windows.
    setGeometry(QRect(twipsPoint(4770, 2235), twipsSize(3045, 2415)));
    setFixedSize(twipsSize(3045, 2415));

    m_frame1 = new QGroupBox(u"ストップボタンの設定"_s, this);
    m_frame1->setObjectName(u"Frame1"_s);
    m_frame1->setGeometry(twipsRect(120, 120, 2775, 1635));

    m_check1 = new QCheckBox(u"自分でストップする"_s, m_frame1);
    m_check1->setObjectName(u"Check1"_s);
    m_check1->setGeometry(twipsRect(180, 300, 2475, 315));

    const QFont labelFont = gothicFont(proportionalGothicFamily(), 11.25);

    // Made before the count box, so that the box lies above the label's
    // second line rather than under it.
    m_label1 = new QLabel(u"ボタンを押してからの遊びの秒数"_s, m_frame1);
    m_label1->setObjectName(u"Label1"_s);
    m_label1->setTextFormat(Qt::PlainText);
    m_label1->setFont(labelFont);
    m_label1->setWordWrap(true);
    m_label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label1->setGeometry(twipsRect(180, 660, 2535, 495));

    m_text1 = new QLineEdit(m_frame1);
    m_text1->setObjectName(u"Text1"_s);
    m_text1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_text1->setGeometry(twipsRect(960, 900, 555, 270));
    m_text1->setAccessibleName(m_label1->text());
    // Asks input methods for plain digits; whatever else they send is still
    // refused by the filter.
    m_text1->setInputMethodHints(Qt::ImhDigitsOnly);
    m_text1->installEventFilter(this);

    m_label2 = new QLabel(u"秒後止める"_s, m_frame1);
    m_label2->setObjectName(u"Label2"_s);
    m_label2->setTextFormat(Qt::PlainText);
    m_label2->setFont(labelFont);
    m_label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label begins on the count box's right border; a small indent keeps
    // the first stroke off that line.
    m_label2->setIndent(2);
    m_label2->setGeometry(twipsRect(1500, 900, 1155, 255));

    m_command1 = new QPushButton(u"ＯＫ"_s, this);
    m_command1->setObjectName(u"Command1"_s);
    m_command1->setGeometry(twipsRect(180, 1920, 1215, 435));
    m_command1->setDefault(true);

    m_command2 = new QPushButton(u"Ｃａｎｃｅｌ"_s, this);
    m_command2->setObjectName(u"Command2"_s);
    m_command2->setGeometry(twipsRect(1680, 1920, 1215, 435));

    setTabOrder(m_command1, m_command2);
    setTabOrder(m_command2, m_check1);
    setTabOrder(m_check1, m_text1);
    m_command1->setFocus();

    connect(m_check1, &QCheckBox::toggled, this, &SettingDialog::applyEnableState);
    connect(m_text1, &QLineEdit::textChanged, this, &SettingDialog::rangeTest);
    connect(m_command1, &QPushButton::clicked, this, &SettingDialog::commit);
    // Escape and the close box end in reject() as well.
    connect(m_command2, &QPushButton::clicked, this, &SettingDialog::reject);

    load();
}

void SettingDialog::load()
{
    // Only 1 is stop mode; the game draws all rows at once for any other
    // value, so a hand-edited 2 or -1 shows as a clear box. The enable state
    // follows the box, which keeps the count box usable exactly when ticked.
    m_check1->setChecked(m_values.stopMode == 1);
    applyEnableState(m_check1->isChecked());
    m_text1->setText(QString::number(int(m_values.stopCount)));
}

void SettingDialog::applyEnableState(bool enabled)
{
    m_label1->setEnabled(enabled);
    m_text1->setEnabled(enabled);
    m_label2->setEnabled(enabled);
}

bool SettingDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_text1)
        return QDialog::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // A key that types something belongs to the box, so that the filter
        // below sees it and no shortcut of the program takes it away.
        auto *key = static_cast<QKeyEvent *>(event);
        if (typedCharacters(key).isEmpty())
            break;
        key->accept();
        return true;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = typedCharacters(key);
        if (typed.isEmpty())
            break;
        if (passesToTheBox(typed))
            break;
        key->accept();
        return true;
    }
    case QEvent::InputMethod: {
        auto *input = static_cast<QInputMethodEvent *>(event);
        const QString committed = input->commitString();
        if (committed.isEmpty())
            break;
        if (passesToTheBox(committed))
            break;
        // The commit is dealt with; what the input method still composes
        // goes on to the box.
        QInputMethodEvent composing(input->preeditString(), input->attributes());
        QCoreApplication::sendEvent(m_text1, &composing);
        input->accept();
        return true;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

bool SettingDialog::passesToTheBox(const QString &typed)
{
    // A single admitted character goes on to the box as the event that
    // brought it; anything longer (a paste by key, a committed word) is typed
    // here character by character, so that each one meets the filter.
    const QList<uint> characters = typed.toUcs4();
    if (characters.size() == 1)
        return filterCharacter(characters.front());
    typeCharacters(typed);
    return false;
}

bool SettingDialog::filterCharacter(char32_t character)
{
    const bool admitted = (character >= U'0' && character <= U'9') || character == U'\b' || character == U'\t';
    if (!admitted)
        showMessage(notADigitText());
    m_lastText = m_text1->text();
    return admitted;
}

void SettingDialog::typeCharacters(const QString &characters)
{
    for (const char32_t character : characters.toUcs4()) {
        if (!filterCharacter(character) || character == U'\t')
            continue;
        if (character == U'\b')
            m_text1->backspace();
        else
            m_text1->insert(QString::fromUcs4(&character, 1));
    }
}

void SettingDialog::rangeTest(const QString &text)
{
    // An empty box is allowed while the player edits; OK then keeps the count.
    if (text.isEmpty())
        return;
    const std::optional<double> value = readNumber(text);
    if (!value) {
        // Only a paste or a drop brings such text: it is refused like a key.
        showMessage(notADigitText());
        restoreLastText();
    } else if (!inRange(*value)) {
        showMessage(outOfRangeText());
        restoreLastText();
    }
}

void SettingDialog::restoreLastText()
{
    // The restored text is range tested again like any change. A text that
    // would fail once more can never have been typed, so it gives way to an
    // empty box rather than to a loop of messages.
    const QString restored = passesRangeTest(m_lastText) ? m_lastText : QString();
    m_text1->setText(restored);
}

void SettingDialog::commit()
{
    m_values.stopMode = m_check1->isChecked() ? 1 : 0;

    // The count is taken from the box even when it is disabled. An empty box,
    // or a text that is no 16-bit number, leaves the count as it was.
    const QString text = m_text1->text();
    if (!text.isEmpty()) {
        if (const std::optional<double> value = readNumber(text)) {
            const double rounded = roundHalfEven(*value);
            if (rounded >= std::numeric_limits<std::int16_t>::min()
                && rounded <= std::numeric_limits<std::int16_t>::max())
                m_values.stopCount = static_cast<std::int16_t>(rounded);
        }
    }

    accept();
}

void SettingDialog::showMessage(const QString &text)
{
    // While the dialog loads it is not on screen yet; the message then
    // belongs to the window that opens it.
    QWidget *owner = isVisible() ? this : parentWidget();
    Message message;
    message.text = text;
    m_messages.present(owner, message);
}

} // namespace porukano
