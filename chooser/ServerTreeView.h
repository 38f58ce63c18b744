#pragma once

#include <QTreeView>

// The list of the location page. A left press on a row chooses it at once; a press on the star
// column goes through the view's own handling so that the release reaches the row painter, which
// toggles the star.
class ServerTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit ServerTreeView(QWidget* parent = nullptr);

signals:
    void selectLocationIndex(QModelIndex index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
