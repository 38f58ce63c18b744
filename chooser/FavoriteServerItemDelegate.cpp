/*
 * Paints the favourites list, in which section headers are ordinary rows recognised by the marker
 * name in column 0. Both paint and editorEvent look at that name first and hand other rows to
 * ServerItemDelegate. A header is painted once for each cell of its row, and each time the band
 * starts at x 0, so a later cell covers what an earlier one drew.
 */
#include "chooser/FavoriteServerItemDelegate.h"

#include "chooser/FavoritesServerModel.h"

#include <QPainter>

namespace {

// Goes to column 0 from whichever cell is asked about, since the star column does not carry the
// name.
QString rowName(const QModelIndex& index)
{
    return index.sibling(index.row(), 0).data(Qt::DisplayRole).toString();
}

} // namespace

FavoriteServerItemDelegate::FavoriteServerItemDelegate(QObject* parent)
    : ServerItemDelegate(parent)
{ }

void FavoriteServerItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    const QString name = rowName(index);
    if (name == FavoritesServerModel::favoriteHeader)
        paintFavoriteHeader(painter, option, index);
    else if (name == FavoritesServerModel::recommendedHeader)
        paintRecommendedHeader(painter, option, index);
    else
        ServerItemDelegate::paint(painter, option, index);
}

bool FavoriteServerItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                             const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // A header row has a star column too, but a click there must not reach the star toggle.
    if (FavoritesServerModel::isHeader(rowName(index)))
        return false;
    return ServerItemDelegate::editorEvent(event, model, option, index);
}

void FavoriteServerItemDelegate::paintFavoriteHeader(QPainter* painter, const QStyleOptionViewItem& option,
                                                     const QModelIndex& index) const
{
    // The title is translated on each paint, so a new language shows at the next repaint. The
    // marker name itself is not drawn.
    paintHeader(painter, option, index, tr("Favorite"), QStringLiteral(":/resources/star-empty-black.svg"));
}

void FavoriteServerItemDelegate::paintRecommendedHeader(QPainter* painter, const QStyleOptionViewItem& option,
                                                        const QModelIndex& index) const
{
    paintHeader(painter, option, index, tr("Recommended"),
                QStringLiteral(":/resources/recommended-black.svg"));
}

void FavoriteServerItemDelegate::paintHeader(QPainter* painter, const QStyleOptionViewItem& option,
                                             const QModelIndex&, const QString& title,
                                             const QString& icon) const
{
    const QRect r = option.rect;
    const int height = r.height();
    painter->save();
    painter->fillRect(QRect(QPoint(0, r.top()), QPoint(r.right(), r.bottom() - 1)), QColor(242, 242, 242));
    QFont font = option.font;
    font.setPixelSize(13);
    font.setWeight(QFont::ExtraLight);
    const QSize size = textSize(font, title);
    // Painted for each cell; the last one, whose right edge is the row's, leaves the title 12 px
    // right of the row's middle.
    const int x = (r.right() + 1) / 2 + 12 - size.width() / 2;
    const int y = r.top() + height / 2 - size.height() / 2;
    drawText(painter, font, x, y, title);
    const int cy = r.top() + height / 2;
    // With a right edge of 319 and a title 60 wide, x is 160 + 12 - 30 = 142. The icon then spans
    // 114 to 134, 21 by 20 pixels, and leaves 7 pixels free before the text.
    drawIcon(painter, icon, QRect(QPoint(x - 28, cy - 10), QPoint(x - 8, cy + 9)));
    painter->setPen(separatorPen());
    painter->drawLine(QPoint(44, r.bottom()), QPoint(r.right() + 1, r.bottom()));
    painter->restore();
}
