#pragma once

#include <QLineEdit>

class QToolButton;

// The search field of the location page, with a clear button at its right end while it holds text.
class SearchEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit SearchEdit(QWidget* parent = nullptr);

private slots:
    void updateCloseButton(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QToolButton* clearButton;
};
