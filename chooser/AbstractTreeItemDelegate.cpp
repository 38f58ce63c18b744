/*
 * Paints the cells of location rows and handles the star click for the concrete delegates, which
 * choose a painter for each column. Each painter fills a band that stops one pixel above the row's
 * bottom, draws its content around the vertical middle and then puts a separator on that last
 * pixel line. All of it runs between save and restore, so pen and font do not leak into the next
 * cell. The star is drawn and hit-tested from the same buttonPos, which keeps the picture and its
 * click square aligned.
 */
#include "chooser/AbstractTreeItemDelegate.h"

#include <QDebug>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QTextOption>

AbstractTreeItemDelegate::AbstractTreeItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{ }

QSize AbstractTreeItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // Width 0 asks for no room, since the columns get their widths from the header sections; only
    // the height counts.
    return QSize(0, 40);
}

QColor AbstractTreeItemDelegate::bandColor(const QStyleOptionViewItem& option)
{
    // Hover and selection share one darker grey, so a row under the pointer looks like a selected
    // one.
    if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver))
        return QColor(242, 242, 242);
    return QColor(250, 250, 250);
}

QPen AbstractTreeItemDelegate::separatorPen()
{
    QPen pen(QColor(204, 204, 204), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    // A cosmetic pen of width 0 stays one pixel wide whatever scale the painter has.
    pen.setCosmetic(true);
    return pen;
}

QFont AbstractTreeItemDelegate::textFont(const QStyleOptionViewItem& option)
{
    QFont font = option.font;
    font.setPixelSize(13);
    font.setWeight(QFont::ExtraLight);
    return font;
}

QSize AbstractTreeItemDelegate::textSize(const QFont& font, const QString& text)
{
    return QFontMetrics(font).size(Qt::TextSingleLine, text);
}

void AbstractTreeItemDelegate::drawText(QPainter* painter, const QFont& font, int x, int y,
                                        const QString& text)
{
    painter->setFont(font);
    painter->setPen(QColor(0, 0, 0));
    // x and y are the top-left corner of the text, not its baseline, because this overload lays
    // the text out inside a rectangle.
    painter->drawText(QRectF(QRect(QPoint(x, y), textSize(font, text))), text, QTextOption());
}

void AbstractTreeItemDelegate::drawIcon(QPainter* painter, const QString& path, const QRect& target)
{
    // Rendering an icon from its file is the dearest part of a row; each size is rendered once.
    const QString key
        = QStringLiteral("vantrel-row:%1:%2x%3").arg(path).arg(target.width()).arg(target.height());
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QIcon(path).pixmap(target.size(), QIcon::Normal, QIcon::Off);
        QPixmapCache::insert(key, pixmap);
    }
    // A path that yields no picture gives a null pixmap; the spot then stays blank and the rest of
    // the row is still painted.
    if (!pixmap.isNull())
        painter->drawPixmap(target, pixmap);
}

// For a star cell from x 280 to 319 in a row from y 0 to 39, the corner is 319 - 30 = 289 and 19 -
// 10 = 9.
QPoint AbstractTreeItemDelegate::buttonPos(const QStyleOptionViewItem& option) const
{
    return QPoint(option.rect.right() - buttonOffset, option.rect.center().y() - 10);
}

void AbstractTreeItemDelegate::paintServerName(QPainter* painter, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const
{
    const QRect r = option.rect;
    const int cy = r.top() + r.height() / 2;
    painter->save();
    // From the view's left edge: an indented server row of the tree looks like a flat row.
    painter->fillRect(QRect(QPoint(0, r.top()), QPoint(r.right(), r.bottom() - 1)), bandColor(option));
    // The code is upper-cased to form the file name, so "us" and "US" both load US.png.
    const QString code = index.data(Qt::UserRole).toString().toUpper();
    // A QRect made of two corners includes both, so 10 to 33 across and cy - 13 to cy + 10 down
    // make a 24 by 24 flag.
    drawIcon(painter, QStringLiteral(":/resources/flags/%1.png").arg(code),
             QRect(QPoint(10, cy - 13), QPoint(33, cy + 10)));
    const QFont font = textFont(option);
    const QString name = index.data(Qt::DisplayRole).toString();
    drawText(painter, font, 44, cy - textSize(font, name).height() / 2 - 2, name);
    painter->setPen(separatorPen());
    // The separator starts at the name's left edge and leaves the strip under the flag open. In a
    // row from y 0 to 39 the band ends at 38 and this line lies on 39.
    painter->drawLine(QPoint(44, r.bottom()), QPoint(r.right() + 1, r.bottom()));
    painter->restore();
}

void AbstractTreeItemDelegate::paintGroupName(QPainter* painter, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const
{
    const QRect r = option.rect;
    const int cy = r.top() + r.height() / 2;
    painter->save();
    painter->fillRect(QRect(QPoint(r.left(), r.top()), QPoint(r.right(), r.bottom() - 1)), bandColor(option));
    const QFont font = textFont(option);
    const QString title = QStringLiteral("Double %1").arg(index.data(Qt::DisplayRole).toString());
    drawText(painter, font, 10, cy - textSize(font, title).height() / 2, title);
    painter->setPen(separatorPen());
    // A group also draws a line on the last pixel row of the row above it, from its own left edge;
    // a server row there has drawn its separator only from 44 on.
    painter->drawLine(QPoint(r.left(), r.top() - 1), QPoint(r.right() + 1, r.top() - 1));
    painter->drawLine(QPoint(r.left(), r.bottom()), QPoint(r.right() + 1, r.bottom()));
    painter->restore();
}

void AbstractTreeItemDelegate::paintFavorite(QPainter* painter, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const
{
    const QRect r = option.rect;
    painter->save();
    painter->fillRect(QRect(QPoint(r.left(), r.top()), QPoint(r.right(), r.bottom() - 1)), bandColor(option));
    const bool marked = index.data(Qt::DisplayRole).toInt() != 0;
    drawIcon(painter,
             marked ? QStringLiteral(":/resources/star-full.svg")
                    : QStringLiteral(":/resources/star-empty.svg"),
             QRect(buttonPos(option), QSize(21, 20)));
    painter->setPen(separatorPen());
    painter->drawLine(QPoint(r.left(), r.bottom()), QPoint(r.right() + 1, r.bottom()));
    painter->restore();
}

void AbstractTreeItemDelegate::paintExpandArrow(QPainter* painter, const QStyleOptionViewItem& option,
                                                const QModelIndex&) const
{
    const QRect r = option.rect;
    painter->save();
    painter->fillRect(QRect(QPoint(r.left(), r.top()), QPoint(r.right(), r.bottom() - 1)), bandColor(option));
    // The arrow has the star's left edge and width, so the two line up down the column. It is 12
    // high, hence the 6 above the centre.
    drawIcon(painter, QStringLiteral(":/resources/down.svg"),
             QRect(QPoint(r.right() - buttonOffset, r.center().y() - 6), QSize(21, 12)));
    painter->setPen(separatorPen());
    painter->drawLine(QPoint(r.left(), r.bottom()), QPoint(r.right() + 1, r.bottom()));
    painter->restore();
}

// The event must be a mouse event, as the cast below is unchecked; callers have to test its type
// first.
bool AbstractTreeItemDelegate::toggleStar(QEvent* event, QAbstractItemModel* model,
                                          const QStyleOptionViewItem& option, const QModelIndex& index,
                                          bool logClick) const
{
    const QPoint p = buttonPos(option);
    // The square reaches a little past the star on each side: for a star at 289, 9 it spans 284 to
    // 312 across and 4 to 32 down, 29 pixels each way.
    const QRect square(QPoint(p.x() - 5, p.y() - 5), QPoint(p.x() + 23, p.y() + 23));
    if (!square.contains(static_cast<QMouseEvent*>(event)->pos()))
        return false;
    const int current = index.data(Qt::DisplayRole).toInt();
    const bool next = current == 0;
    if (logClick) {
        qDebug() << "click favorite button" << index.data(Qt::DisplayRole).toString()
                 << (next ? "true" : "false");
    }
    // When the view shows a proxy, the proxy passes this on to its source model. The result is
    // true whatever setData answers, because the click has been used up.
    model->setData(index, next, Qt::EditRole);
    return true;
}
