#pragma once

#include "chooser/AbstractTreeItemDelegate.h"

// Rows of the flat lists: flag and name, and the favourite star.
class ServerItemDelegate : public AbstractTreeItemDelegate
{
    Q_OBJECT
public:
    explicit ServerItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};
