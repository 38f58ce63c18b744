#pragma once

#include <QStyledItemDelegate>

// What every row painter of the location page shares: 40 px rows, the star at the right end of the
// star column and its click square, and the painters of the four kinds of cell.
class AbstractTreeItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit AbstractTreeItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override = 0;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override = 0;

protected:
    void paintServerName(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const;
    void paintGroupName(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const;
    void paintFavorite(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintExpandArrow(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const;
    // Top-left corner of the star (and of a group's arrow).
    QPoint buttonPos(const QStyleOptionViewItem& option) const;
    // True when the release hit the star's click square; then toggles the mark through the model.
    bool toggleStar(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                    const QModelIndex& index, bool logClick) const;

    static QColor bandColor(const QStyleOptionViewItem& option);
    static QPen separatorPen();
    static QFont textFont(const QStyleOptionViewItem& option);
    static QSize textSize(const QFont& font, const QString& text);
    static void drawText(QPainter* painter, const QFont& font, int x, int y, const QString& text);
    static void drawIcon(QPainter* painter, const QString& path, const QRect& target);

    int buttonOffset = 30;
};
