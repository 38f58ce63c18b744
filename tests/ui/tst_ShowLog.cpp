/*
 * Checks the connection log window: its construction, how a raw line becomes shown text, and how
 * lines pile up and are cleared. Lines go in through onUpdateLog() and are read back through
 * lines() or the text browser's document. The last test installs a small translator to see the
 * title change with the language and change back.
 */
#include "ui/ShowLog.h"

#include <QApplication>
#include <QTextBrowser>
#include <QTranslator>
#include <QtTest>

namespace {
class DetailsTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // Answers for this one text only; the null string returned for others lets Qt go on to the
        // source text.
        if (qstrcmp(context, "ShowLog") == 0 && qstrcmp(source, "Connection Details") == 0)
            return QStringLiteral("Verbindungsdetails");
        return {};
    }
    // A translator without a loaded file counts as empty, and installTranslator() sends no
    // language change for an empty one.
    bool isEmpty() const override { return false; }
};
} // namespace

class TestShowLog : public QObject
{
    Q_OBJECT
private slots:
    void builtAsDescribed();
    void shownText_data();
    void shownText();
    void appendsOneParagraphPerLine();
    void markupStaysText();
    void clearEmptiesUntilNextLine();
    void titleFollowsLanguage();
};

void TestShowLog::builtAsDescribed()
{
    QWidget owner;
    ShowLog log(&owner);
    QCOMPARE(log.objectName(), QStringLiteral("ShowLog"));
    QCOMPARE(log.size(), QSize(544, 359));
    QCOMPARE(log.windowTitle(), QStringLiteral("Connection Details"));
    QVERIFY(!(log.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(log.windowFlags() & Qt::WindowContextHelpButtonHint));
    QVERIFY(!log.isModal());
    QCOMPARE(log.textBrowser->objectName(), QStringLiteral("textBrowser"));
    QCOMPARE(log.textBrowser->styleSheet(), QStringLiteral("font: 12px;"));
    QVERIFY(log.textBrowser->isReadOnly());
    QCOMPARE(log.parentWidget(), &owner);
}

void TestShowLog::shownText_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown");
    QTest::newRow("log notification") << QStringLiteral(">LOG:1702800000,I,Initialization Sequence Completed")
                                      << QStringLiteral("Initialization Sequence Completed");
    // With three or more comma-separated parts the first two are dropped and the rest joined
    // without commas: "WARNING: a", " b" and " c" become "WARNING: a b c".
    QTest::newRow("message with commas")
        << QStringLiteral(">LOG:1702800000,W,WARNING: a, b, c") << QStringLiteral("WARNING: a b c");
    // Only two parts, so nothing is dropped; just the comma goes.
    QTest::newRow("one comma") << QStringLiteral("Dialling, step 2") << QStringLiteral("Dialling step 2");
    QTest::newRow("no comma") << QStringLiteral("Connecting\r\n") << QStringLiteral("Connecting");
    QTest::newRow("empty") << QString() << QString();
    // The parts are "a", "", "b" and "c". The empty one counts as the second dropped part; if it
    // were skipped, "b" would be lost too and only "c" shown.
    QTest::newRow("empty parts kept") << QStringLiteral("a,,b,c") << QStringLiteral("bc");
}

void TestShowLog::shownText()
{
    QFETCH(QString, line);
    QFETCH(QString, shown);
    QCOMPARE(ShowLog::displayText(line), shown);
}

void TestShowLog::appendsOneParagraphPerLine()
{
    ShowLog log(nullptr);
    log.onUpdateLog(QStringLiteral(">LOG:1,I,first"));
    // An empty line still takes a paragraph of its own, while the newline at the end of the third
    // line adds none, so the document has three blocks.
    log.onUpdateLog(QString());
    log.onUpdateLog(QStringLiteral(">LOG:2,I,third\n"));
    QCOMPARE(log.lines(), (QStringList { QStringLiteral("first"), QString(), QStringLiteral("third") }));
    QCOMPARE(log.textBrowser->document()->blockCount(), 3);
}

void TestShowLog::markupStaysText()
{
    ShowLog log(nullptr);
    log.onUpdateLog(QStringLiteral(">LOG:1,I,<b>bold</b> <img src=\"file:///etc/passwd\">"));
    // Had the tags been read as HTML, they would be missing from the text that comes back.
    QCOMPARE(log.lines(), QStringList { QStringLiteral("<b>bold</b> <img src=\"file:///etc/passwd\">") });
}

void TestShowLog::clearEmptiesUntilNextLine()
{
    ShowLog log(nullptr);
    log.onUpdateLog(QStringLiteral("one"));
    log.onUpdateLog(QStringLiteral("two"));
    log.clearLog();
    // A QTextDocument keeps one block even when empty, yet lines() must report no lines then.
    QVERIFY(log.lines().isEmpty());
    QVERIFY(log.textBrowser->toPlainText().isEmpty());
    log.onUpdateLog(QStringLiteral("three"));
    QCOMPARE(log.lines(), QStringList { QStringLiteral("three") });
}

void TestShowLog::titleFollowsLanguage()
{
    ShowLog log(nullptr);
    DetailsTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // The title is polled because the language change reaches the window as an event.
    QTRY_COMPARE(log.windowTitle(), QStringLiteral("Verbindungsdetails"));
    QCoreApplication::removeTranslator(&translator);
    QTRY_COMPARE(log.windowTitle(), QStringLiteral("Connection Details"));
}

QTEST_MAIN(TestShowLog)
#include "tst_ShowLog.moc"
