#pragma once

#include <QLabel>

namespace porukano {

// A label of plain text that wraps between phrases (文節) at its width,
// where QLabel's own wrapping would break a Japanese word anywhere. It may
// be made as narrow as its layout likes and takes the height its lines
// need. A screen reader hears the text as written, in the description.
class PhraseLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit PhraseLabel(QWidget *parent = nullptr);

    void setPhraseText(const QString &text);
    QString phraseText() const { return m_text; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QStringList linesFor(int width) const;
    void layOut();

    QString m_text;
    int m_laidWidth = -1;
    mutable int m_cachedWidth = -1;
    mutable QStringList m_cachedLines;
};

} // namespace porukano
