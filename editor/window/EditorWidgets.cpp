#include "EditorWidgets.h"

#include "PlainText.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace porukano {

namespace {

// A line box takes Ctrl+Z for itself even with nothing to undo; this lets
// the key through to the window's action then.
class UndoPassFilter final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        auto *box = qobject_cast<QLineEdit *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!box || box->isReadOnly())
            return false;
        if (key->matches(QKeySequence::Undo))
            return !box->isUndoAvailable();
        if (key->matches(QKeySequence::Redo) || key->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y))
            return !box->isRedoAvailable();
        return false;
    }
};

} // namespace

QString editorWindowName()
{
    return u"データファイルの編集"_s;
}

QLabel *wrappingLabel(const QString &text, QWidget *parent)
{
    QLabel *label = plainLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QPushButton *editorButton(const QString &text, QWidget *parent, const QString &name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(text) + 16);
    return b;
}

QAction *viewAction(QWidget *view, const QString &text, const QList<QKeySequence> &keys, const QString &name)
{
    auto *action = new QAction(text, view);
    action->setObjectName(name);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WidgetShortcut);
    view->addAction(action);
    return action;
}

void shareUndoWithWindow(QLineEdit *box)
{
    box->installEventFilter(new UndoPassFilter(box));
}

void forgetTyping(QLineEdit *box, const QString &text)
{
    // setText() starts the box's own history afresh, where clear() and
    // typing would be undone by the next Ctrl+Z.
    const int cursor = box->cursorPosition();
    box->setText(text);
    box->setCursorPosition(std::min<int>(cursor, text.size()));
}

} // namespace porukano
