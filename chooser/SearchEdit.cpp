/*
 * Lays a clear button over the right end of a line edit and shows it only while there is text. A
 * click clears the field, and the resulting textChanged makes updateCloseButton hide the button
 * again.
 */
#include "chooser/SearchEdit.h"

#include <QEvent>
#include <QStyle>
#include <QToolButton>

SearchEdit::SearchEdit(QWidget* parent)
    : QLineEdit(parent)
    , clearButton(new QToolButton(this))
{
    clearButton->setIcon(QIcon(QStringLiteral(":/resources/delete.svg")));
    clearButton->setIconSize(QSize(14, 14));
    clearButton->setCursor(Qt::PointingHandCursor);
    clearButton->setStyleSheet(QStringLiteral("QToolButton { border: none; padding:5px 6px 3px;}"));
    // An empty new field emits no textChanged, so the first state is set by hand.
    clearButton->hide();
    connect(clearButton, &QToolButton::clicked, this, &QLineEdit::clear);
    connect(this, &QLineEdit::textChanged, this, &SearchEdit::updateCloseButton);
    setStyleSheet(QStringLiteral("QLineEdit{padding: 0 30 0 10; border: none; border-radius:2;}"
                                 "QWidget:focus {border: none; outline: none; background-color: white;}"));
    QFont edited = font();
    edited.setPixelSize(13);
    // Capitalises only what is drawn; text() still returns the letters as typed.
    edited.setCapitalization(QFont::Capitalize);
    setFont(edited);
    setPlaceholderText(tr("Location"));
    resize(240, 25);
    move(25, 12);
}

void SearchEdit::updateCloseButton(const QString& text)
{
    clearButton->setVisible(!text.isEmpty());
}

void SearchEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    const QSize hint = clearButton->sizeHint();
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // A child's position is relative to its parent, so it is worked out from rect() and renewed at
    // each resize.
    clearButton->move(rect().right() - frame - hint.width(), (height() - hint.height()) / 2);
}

void SearchEdit::changeEvent(QEvent* event)
{
    // The placeholder was translated once in the constructor and has to be fetched again for a new
    // language.
    if (event->type() == QEvent::LanguageChange)
        setPlaceholderText(tr("Location"));
    QLineEdit::changeEvent(event);
}
