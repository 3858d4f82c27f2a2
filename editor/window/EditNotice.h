#pragma once

#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;

namespace porukano {

// The bar above the editor's columns that explains why a text was refused
// and, where the rules know a safe form of it, offers that form on a button.
class EditNotice final : public QFrame
{
    Q_OBJECT

public:
    explicit EditNotice(QWidget *parent = nullptr);

    // Shows text; fixText names what the button does and fix does it (none:
    // the notice only explains).
    void offer(const QString &text, const QString &fixText, std::function<void()> fix);
    void dismiss();
    // Applies the offered fix; false when the notice offers none.
    bool accept();
    // Lets after run once the offered fix has been taken; false when there
    // is no fix to follow.
    bool followFix(std::function<void()> after);
    QString text() const;

signals:
    // The bar came up (true) or went (false); its room stays either way.
    void shownChanged(bool shown);

private:
    void NoticeFix_Click();
    void NoticeClose_Click();

    QLabel *m_label = nullptr;
    QPushButton *m_fix = nullptr;
    QPushButton *m_close = nullptr;
    std::function<void()> m_action;
};

} // namespace porukano
