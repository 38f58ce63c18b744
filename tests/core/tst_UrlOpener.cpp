/*
 * Replaces the opener behind UrlOpener with a recording function, so that no browser starts, and
 * checks which links arrive there and in what form. Each data row gives an input text and the
 * address expected at the opener. The replacement is shared static state and is reset after every
 * row.
 */
#include "core/UrlOpener.h"

#include <QtTest>

// Only https links with a host reach the desktop opener.
class TestUrlOpener : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void links_data();
    void links();
    void openerAnswerPassedBack();
};

// Runs after each data row, also after a failed one. The function set in links refers to a local
// list, so it must not stay in place once that row has ended.
void TestUrlOpener::cleanup()
{
    UrlOpener::setFunction({});
}

void TestUrlOpener::links_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("opened"); // empty: dropped
    QTest::newRow("https") << QStringLiteral("https://www.vantrel.net/buy?u=vpn1")
                           << QStringLiteral("https://www.vantrel.net/buy?u=vpn1");
    // The scheme is compared without regard to case, and the opener gets it in lower case.
    QTest::newRow("upper-case scheme")
        << QStringLiteral("HTTPS://shop.example/x") << QStringLiteral("https://shop.example/x");
    // Outer white space is cut off, while the blank inside the path is kept and encoded as %20.
    QTest::newRow("blanks around") << QStringLiteral("  https://shop.example/a b\n")
                                   << QStringLiteral("https://shop.example/a%20b");
    QTest::newRow("http") << QStringLiteral("http://shop.example/") << QString();
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << QString();
    QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << QString();
    QTest::newRow("custom handler") << QStringLiteral("steam://run/1") << QString();
    QTest::newRow("no scheme") << QStringLiteral("shop.example/buy") << QString();
    QTest::newRow("no host") << QStringLiteral("https:///path") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestUrlOpener::links()
{
    QFETCH(QString, text);
    QFETCH(QString, opened);
    QList<QUrl> seen;
    UrlOpener::setFunction([&](const QUrl& url) {
        seen << url;
        return true;
    });
    // Qt Test fails the row if the announced warning never comes, so a dropped link must also be
    // logged.
    if (opened.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Link not opened")));
    QCOMPARE(UrlOpener::openWebLink(text), !opened.isEmpty());
    if (opened.isEmpty()) {
        QVERIFY(seen.isEmpty());
    } else {
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.first().toString(QUrl::FullyEncoded), opened);
    }
}

// A valid link whose opener reports failure must give false too, so the result covers more than
// the link check.
void TestUrlOpener::openerAnswerPassedBack()
{
    UrlOpener::setFunction([](const QUrl&) { return false; });
    QVERIFY(!UrlOpener::openWebLink(QStringLiteral("https://shop.example/")));
}

QTEST_GUILESS_MAIN(TestUrlOpener)
#include "tst_UrlOpener.moc"
