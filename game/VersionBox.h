#pragma once

#include <QDialog>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace porukano {

// The About box: the program's title, its version and how to reach its maker.
// The contact rows are read-only text boxes so that an address can be
// selected and copied. Only OK, Enter and the close box dismiss it.
class VersionBox final : public QDialog
{
    Q_OBJECT

public:
    explicit VersionBox(const QString &versionText, QWidget *parent = nullptr);

    // The fixed texts of the credit and contact rows.
    static QString creditText();
    static QString creditName();
    static QString onlineIdLabel();
    static QString onlineId();
    static QString mailAddress();
    static QString homePage();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *addLabel(const QString &name, const QRect &twipsGeometry, const QString &text, Qt::Alignment alignment,
                     const QString &family);
    QLineEdit *addTextBox(const QString &name, const QRect &twipsGeometry, const QString &text, const QString &family);
};

} // namespace porukano
