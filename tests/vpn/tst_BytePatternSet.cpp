/*
 * Checks a search that looks for many patterns in one pass and returns a mask with one bit for
 * each pattern. The needles are added to a set in list order, and a plain search per needle builds
 * the mask to compare with, bit i standing for needle i. Fixed lines cover known edge cases,
 * random ones look for disagreement between the two searches, and the last test fills the set to
 * its limit.
 */
#include "vpn/BytePatternSet.h"

#include <QRandomGenerator>
#include <QtTest>

// The one-pass search is compared with a search per pattern: a wrong skip table shows as a pattern
// passed over, a wrong candidate table as one reported that is not there.
class TestBytePatternSet : public QObject
{
    Q_OBJECT
private slots:
    void findsEachPattern_data();
    void findsEachPattern();
    void randomLinesAgainstOneSearchPerPattern();
    void fullSet();
};

namespace {

struct Needle
{
    QByteArray text;
    bool caseless;
};

QByteArray lowerAscii(QByteArray bytes)
{
    for (char& c : bytes)
        c = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    return bytes;
}

BytePatternSet::Found naiveFound(const QByteArray& line, const QList<Needle>& needles)
{
    BytePatternSet::Found found = 0;
    for (int i = 0; i < needles.size(); ++i) {
        const bool in = needles[i].caseless ? lowerAscii(line).contains(lowerAscii(needles[i].text))
                                            : line.contains(needles[i].text);
        // The one is widened to the mask's type before the shift, so that bit 31 does not overflow
        // an int.
        if (in)
            found |= BytePatternSet::Found(1) << i;
    }
    return found;
}

// The bit of a needle is its place in the order of adding, so the loop must keep the list's order
// for the masks to agree.
BytePatternSet setOf(const QList<Needle>& needles)
{
    BytePatternSet set;
    for (const Needle& needle : needles)
        set.add(std::string_view(needle.text.constData(), size_t(needle.text.size())),
                needle.caseless ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return set;
}

BytePatternSet::Found setFound(const BytePatternSet& set, const QByteArray& line)
{
    return set.foundIn(std::string_view(line.constData(), size_t(line.size())));
}

} // namespace

void TestBytePatternSet::findsEachPattern_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<uint>("expected");

    // 0 "AUTH_FAILED" (case matters), 1 "write udp", 2 "no route to host", 3 "Xq7" (case matters),
    // 4 "route" -- inside pattern 2, and the shortest: it sets the window.
    QTest::newRow("none") << QByteArray(">LOG:1,,Data Channel: cipher 'AES-256-GCM'") << 0u;
    QTest::newRow("one at the start") << QByteArray("write udp: x") << 0x2u;
    QTest::newRow("one at the very end") << QByteArray("x: write udp") << 0x2u;
    // 0x16 is bits 1, 2 and 4: both caseless phrases, and "route" inside the second one.
    QTest::newRow("caseless in upper case") << QByteArray("WRITE UDP: NO ROUTE TO HOST") << 0x16u;
    QTest::newRow("case-sensitive in the wrong case") << QByteArray("auth_failed xQ7") << 0u;
    QTest::newRow("case-sensitive, right case") << QByteArray("AUTH_FAILED Xq7") << 0x9u;
    QTest::newRow("nested patterns") << QByteArray("no route to host") << 0x14u;
    // Two bytes are fewer than even the three of "Xq7", so no needle can fit.
    QTest::newRow("shorter than the window") << QByteArray("Xq") << 0u;
    // Only "route" is whole here, bit 4; the longer phrase lacks its last byte, and the search may
    // not read past the end to find it.
    QTest::newRow("long pattern cut by the line's end") << QByteArray("..no route to hos") << 0x10u;
    QTest::newRow("all of them") << QByteArray("AUTH_FAILED write udp no route to host Xq7") << 0x1fu;
    QTest::newRow("overlapping occurrences") << QByteArray("Xq7Xq7write udpwrite udp") << 0xau;
}

void TestBytePatternSet::findsEachPattern()
{
    QFETCH(QByteArray, line);
    QFETCH(uint, expected);
    const QList<Needle> needles { { "AUTH_FAILED", false },
                                  { "write udp", true },
                                  { "no route to host", true },
                                  { "Xq7", false },
                                  { "route", true } };
    // The plain search is held against the table first, so a wrong expected mask is not mistaken
    // for a fault of the set.
    QCOMPARE(naiveFound(line, needles), BytePatternSet::Found(expected));
    QCOMPARE(setFound(setOf(needles), line), BytePatternSet::Found(expected));
}

// Lines and needles over a small alphabet, so that near-misses, overlaps and periodic needles are
// common; letters in both cases, needles of both case rules and of lengths 1 to 12, and the empty
// needle, which every line holds.
void TestBytePatternSet::randomLinesAgainstOneSearchPerPattern()
{
    // A fixed seed gives the same lines and needles on each run, so a failure can be repeated.
    QRandomGenerator random(20261218);
    // CR and the dash differ only by the case bit, so a search that folds more than letters soon
    // reports a wrong match.
    const QByteArray alphabet("aAbB -\r");
    const auto text = [&](int length) {
        QByteArray bytes;
        for (int i = 0; i < length; ++i)
            bytes += alphabet.at(random.bounded(alphabet.size()));
        return bytes;
    };
    for (int round = 0; round < 400; ++round) {
        QList<Needle> needles;
        const int count = 1 + random.bounded(8);
        // The first needle of every fiftieth round is empty; the others have 1 to 12 bytes, as
        // bounded() leaves out its upper limit.
        for (int i = 0; i < count; ++i)
            needles.append(
                { text(round % 50 == 0 && i == 0 ? 0 : 1 + random.bounded(12)), random.bounded(2) == 1 });
        const BytePatternSet set = setOf(needles);
        for (int line = 0; line < 20; ++line) {
            const QByteArray haystack = text(random.bounded(80));
            QCOMPARE(setFound(set, haystack), naiveFound(haystack, needles));
        }
    }
}

void TestBytePatternSet::fullSet()
{
    BytePatternSet set;
    // add() returns the pattern's index. The number texts are temporaries, gone before the search,
    // so the set has to hold bytes of its own. All have three digits, so none lies inside another.
    for (int i = 0; i < BytePatternSet::kMaxPatterns; ++i)
        QCOMPARE(set.add(QByteArray::number(100 + i).constData()), i);
    // A full set refuses a further pattern with -1 and must still find the 32 it has: 100 is bit 0
    // and 131 is bit 31.
    QCOMPARE(set.add("more"), -1);
    QCOMPARE(setFound(set, "100 ... 131"), BytePatternSet::Found(1) | (BytePatternSet::Found(1) << 31));
    QByteArray every;
    for (int i = 0; i < BytePatternSet::kMaxPatterns; ++i)
        every += QByteArray::number(100 + i) + ' ';
    QCOMPARE(setFound(set, every), ~BytePatternSet::Found(0));
}

QTEST_GUILESS_MAIN(TestBytePatternSet)
#include "tst_BytePatternSet.moc"
