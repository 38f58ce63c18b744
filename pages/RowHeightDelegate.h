#pragma once

#include <QItemDelegate>

// Gives every row of a drop-down list the same height, whatever the style says.
class RowHeightDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    using QItemDelegate::QItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
