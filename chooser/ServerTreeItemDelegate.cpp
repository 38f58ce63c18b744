/*
 * Paints a two-column tree row and passes star clicks on, telling servers from groups by depth: a
 * valid parent index means a server.
 */
#include "chooser/ServerTreeItemDelegate.h"

#include <QEvent>

ServerTreeItemDelegate::ServerTreeItemDelegate(QObject* parent)
    : AbstractTreeItemDelegate(parent)
{ }

void ServerTreeItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    const bool serverRow = index.parent().isValid();
    if (index.column() == 0) {
        if (serverRow)
            paintServerName(painter, option, index);
        else
            paintGroupName(painter, option, index);
    } else if (index.column() == 1) {
        if (serverRow)
            paintFavorite(painter, option, index);
        else
            paintExpandArrow(painter, option, index);
    }
}

bool ServerTreeItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                         const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Groups have no star, and only the release counts, so a press followed by a release toggles
    // once; a false return leaves the event to the view's own handling.
    if (event->type() != QEvent::MouseButtonRelease || index.column() != 1 || !index.parent().isValid())
        return false;
    return toggleStar(event, model, option, index, true);
}
