#pragma once

#include <QImage>
#include <QWidget>

#include <array>

class QPushButton;
class QShortcut;

namespace porukano {

class BigTextCell;
class SentenceBand;

// The game shown big, for a room or a projector: full screen, the four rows
// filling it in large text on a calm, high-contrast background, with Stop
// buttons of their own. The view only shows; what its buttons and keys mean
// is up to its owner, which also keeps its cells in step with the window.
class PresentationView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int RowCount = 4;

    explicit PresentationView(QWidget *parent = nullptr);

    void setRowTitle(int row, const QString &text);
    void setRowItem(int row, const QString &text);
    void setStopEnabled(int row, bool enabled);
    // The finished sentence under the rows; empty text hides it. Its band
    // keeps its room either way, so that the rows never move.
    void setSentence(const QString &text);
    // The join address and its QR code (one pixel a module) in the corner
    // under the rows while guests are invited; an empty address takes the
    // corner away.
    void setInvitation(const QString &address, const QImage &modules);

    BigTextCell *titleCell(int row) const { return m_titles.at(row); }
    BigTextCell *itemCell(int row) const { return m_items.at(row); }
    BigTextCell *sentenceCell() const;
    SentenceBand *sentenceBand() const { return m_band; }
    QPushButton *stopButton(int row) const { return m_stops.at(row); }
    QWidget *rowGroup(int row) const { return m_rows.at(row); }

signals:
    void stopClicked(int row);
    // Esc: the player wants the normal window back.
    void leaveRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void rescale();
    // A Stop key: the row stops now, as a click would.
    void pressStop(int row);

    std::array<QWidget *, RowCount> m_rows{};
    std::array<BigTextCell *, RowCount> m_titles{};
    std::array<BigTextCell *, RowCount> m_items{};
    std::array<QPushButton *, RowCount> m_stops{};
    SentenceBand *m_band = nullptr;
    QShortcut *m_enter = nullptr;
};

} // namespace porukano
