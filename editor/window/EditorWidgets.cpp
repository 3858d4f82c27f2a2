#include "EditorWidgets.h"

#include "PlainText.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

namespace porukano {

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

} // namespace porukano
