/*
 * Asks for 25 pixels of height whatever the item holds.
 */
#include "pages/RowHeightDelegate.h"

QSize RowHeightDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(0, 25);
}
