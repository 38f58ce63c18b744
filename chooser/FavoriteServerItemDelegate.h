/*
 * Declares the delegate of the favourites list, which tells header rows apart by name and draws
 * both kinds through one shared routine.
 */
#pragma once

#include "chooser/ServerItemDelegate.h"

// Rows of the Favorites view: the two section headers as full-width bands, servers as in the flat
// lists.
class FavoriteServerItemDelegate : public ServerItemDelegate
{
    Q_OBJECT
public:
    explicit FavoriteServerItemDelegate(QObject* parent = nullptr);

    // Decides by the row's column 0 text, whichever column is being painted.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // Refuses header rows before the star toggle can see them.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    // Does the drawing for the two below, which supply only title and icon.
    void paintHeader(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                     const QString& title, const QString& icon) const;
    void paintFavoriteHeader(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const;
    void paintRecommendedHeader(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const;
};
