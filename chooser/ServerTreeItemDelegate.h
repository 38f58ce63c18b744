#pragma once

#include "chooser/AbstractTreeItemDelegate.h"

// Rows of the Double VPN tree: "Double <title>" with an arrow for a group, flag, name and star for
// a server.
class ServerTreeItemDelegate : public AbstractTreeItemDelegate
{
    Q_OBJECT
public:
    explicit ServerTreeItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};
