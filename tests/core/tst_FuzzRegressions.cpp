#include "fuzz/FuzzEntries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtTest>

// Every input a fuzzer once crashed on, fed again through the same entry: each lives in
// data/fuzz-regressions/<target>/ and must now pass (an oracle or a fault aborts the program).
class TestFuzzRegressions : public QObject
{
    Q_OBJECT
private slots:
    void foldersNameTargets();
    void replays_data();
    void replays();
};

void TestFuzzRegressions::foldersNameTargets()
{
    const QStringList folders
        = QDir(QStringLiteral(VANTREL_FUZZ_REGRESSIONS)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QVERIFY(!folders.isEmpty());
    for (const QString& folder : folders)
        QVERIFY2(FuzzEntries::targets().contains(folder), qPrintable(folder));
}

void TestFuzzRegressions::replays_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("path");
    QDirIterator files(QStringLiteral(VANTREL_FUZZ_REGRESSIONS), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString target = QFileInfo(path).dir().dirName();
        QTest::newRow(qPrintable(target + QLatin1Char('/') + QFileInfo(path).fileName())) << target << path;
    }
}

void TestFuzzRegressions::replays()
{
    QFETCH(QString, target);
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(FuzzEntries::run(target, file.readAll()));
}

QTEST_GUILESS_MAIN(TestFuzzRegressions)
#include "tst_FuzzRegressions.moc"
