/*
 * Sends column 0 to the name painter and column 1 to the star painter, and turns a mouse release
 * on a top-level star into a toggle.
 */
#include "chooser/ServerItemDelegate.h"

#include <QEvent>

ServerItemDelegate::ServerItemDelegate(QObject* parent)
    : AbstractTreeItemDelegate(parent)
{ }

void ServerItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    if (index.column() == 0)
        paintServerName(painter, option, index);
    else if (index.column() == 1)
        paintFavorite(painter, option, index);
}

bool ServerItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                     const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Only the release counts, so a click toggles once. This test also guarantees the mouse event
    // that toggleStar casts to.
    if (event->type() != QEvent::MouseButtonRelease || index.column() != 1 || index.parent().isValid())
        return false;
    return toggleStar(event, model, option, index, false);
}
