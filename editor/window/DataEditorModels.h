#pragma once

#include "DataEditorSession.h"
#include "ItemDrag.h"

#include <QAbstractListModel>
#include <QList>

#include <optional>

namespace porukano {

// The sections of the file being edited, in file order, each named with its
// title, item count and what the deal does with it.
class SectionListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit SectionListModel(DataEditorSession &session, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The sections dealt to rows 0 to 3 (0-based), as the live report found.
    // Until the first report, no section is said to be left undealt.
    void setDeal(const QList<int> &deal);

    // Items of the item list may be dropped onto a section, never between
    // two.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

signals:
    // Items were dropped onto section to (0-based): the content is not
    // changed here, the panel moves them.
    void itemsDropped(const DraggedItems &dragged, int to);

private:
    void contentChanged();

    DataEditorSession &m_session;
    std::optional<QList<int>> m_deal;
    int m_rows = 0;
};

// Base of the two lists of one section: items and comments. Edits in place
// go to the session; a refused one is handed on with refused().
class SectionPartModel : public QAbstractListModel
{
    Q_OBJECT

public:
    SectionPartModel(DataEditorSession &session, QObject *parent);

    void setSection(int s);
    int section() const { return m_section; }

    int rowCount(const QModelIndex &parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // An edit in place was refused; the view explains it and may offer the
    // safe form, which retry applies.
    void refused(const DocumentEdit &edit, int row);

protected:
    virtual int countIn(const DocumentSection &section) const = 0;
    const DocumentSection *currentSection() const;
    // Applies an edit in place of row, or hands it on with refused().
    bool applyOrRefuse(const DocumentEdit &edit, int row);
    DataEditorSession &m_session;

private:
    void contentChanged();

    int m_section = -1;
    int m_rows = 0;
};

class ItemListModel final : public SectionPartModel
{
    Q_OBJECT

public:
    using SectionPartModel::SectionPartModel;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The chosen items may be dragged onto a section of the section list,
    // or between two items of this list to stand there.
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    // A row shows at most this much of its item: a view lays out all the
    // text it is given, and an item may be megabytes long.
    static constexpr qsizetype ShownCharacters = 300;
    // Items longer than this are not edited in place (a line box would lay
    // them out whole); find and replace changes them.
    static constexpr qsizetype EditableCharacters = 10000;

signals:
    // Items of this section were dropped to stand before row (0-based; the
    // row count for the end). The panel moves them.
    void itemsDroppedBefore(const QList<int> &items, int row);

private:
    // Where a drop at row, or onto parent, puts the items; -1 for nowhere.
    int dropRow(const QMimeData *data, int row, const QModelIndex &parent) const;
    int countIn(const DocumentSection &section) const override { return section.itemCount(); }
};

// Comments are shown and edited as whole lines, ";" included; an empty line
// shows as such.
class CommentListModel final : public SectionPartModel
{
    Q_OBJECT

public:
    using SectionPartModel::SectionPartModel;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    static QString emptyLineText();

private:
    int countIn(const DocumentSection &section) const override { return section.commentCount(); }
};

} // namespace porukano
