/*
 * Checks a substring search that skips ahead, with and without regard to ASCII case. Each table
 * row holds a line, a pattern and the expected offset, and both a plain search and BytePattern
 * must give it, so a mistake in the table shows as well. A second test leaves out fixed offsets
 * and only requires the two searches to agree on long patterns and on all byte values. Two helpers
 * bring both searches to the same result: the offset of the leftmost occurrence, or -1.
 */
#include "vpn/BytePattern.h"

#include <QtTest>

// The search is compared with the obvious one on every case: a wrong skip table shows as an
// occurrence passed over.
class TestBytePattern : public QObject
{
    Q_OBJECT
private slots:
    void findsTheLeftmostOccurrence_data();
    void findsTheLeftmostOccurrence();
    void longPatternsAndEveryByte();
};

namespace {

int naiveFind(const QByteArray& haystack, const QByteArray& pattern, bool caseless)
{
    if (!caseless)
        return haystack.indexOf(pattern);
    // ASCII letters only, as OpenVPN's texts are compared.
    const auto lower = [](QByteArray bytes) {
        // Only A to Z are moved, by 32, so bytes above ASCII and punctuation stay as they are.
        for (char& c : bytes)
            c = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
        return bytes;
    };
    return lower(haystack).indexOf(lower(pattern));
}

int patternFind(const QByteArray& haystack, const QByteArray& pattern, bool caseless)
{
    const BytePattern search(std::string_view(pattern.constData(), size_t(pattern.size())),
                             caseless ? Qt::CaseInsensitive : Qt::CaseSensitive);
    // A null pointer means absent. An empty pattern is found at the very start, so it gives offset
    // 0 and not -1.
    const char* at = search.findIn(haystack.constData(), haystack.constData() + haystack.size());
    return at ? int(at - haystack.constData()) : -1;
}

} // namespace

void TestBytePattern::findsTheLeftmostOccurrence_data()
{
    QTest::addColumn<QByteArray>("haystack");
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<bool>("caseless");
    QTest::addColumn<int>("expected");

    QTest::newRow("at the start") << QByteArray("write udp x") << QByteArray("write udp") << false << 0;
    QTest::newRow("at the end") << QByteArray("xx write udp") << QByteArray("write udp") << false << 3;
    QTest::newRow("overlapping, leftmost") << QByteArray("aaaa") << QByteArray("aaa") << false << 0;
    // The first try fails only at its last byte, and the match begins two bytes further on; a
    // larger skip would miss it.
    QTest::newRow("periodic") << QByteArray("abababac") << QByteArray("ababac") << false << 2;
    QTest::newRow("absent") << QByteArray("cannot open tun") << QByteArray("tun/tap") << false << -1;
    QTest::newRow("longer than the line") << QByteArray("tap") << QByteArray("tap-windows") << false << -1;
    QTest::newRow("empty pattern") << QByteArray("x") << QByteArray() << false << 0;
    QTest::newRow("empty line") << QByteArray() << QByteArray("x") << false << -1;
    QTest::newRow("case matters") << QByteArray("AUTH_FAILED") << QByteArray("auth_failed") << false << -1;
    QTest::newRow("caseless, mixed") << QByteArray("ERROR: Cannot open TUN/TAP dev")
                                     << QByteArray("cannot open tun/tap dev") << true << 7;
    QTest::newRow("caseless, pattern in upper case")
        << QByteArray("a Proxy requires") << QByteArray("PROXY REQUIRES") << true << 2;
    // Only letters fold: a control byte is not the punctuation it would become with the case bit.
    QTest::newRow("caseless, CR is not a dash")
        << QByteArray("tap\rwindows") << QByteArray("tap-windows") << true << -1;
    // Setting the case bit 0x20 would turn @ (0x40) into a backquote (0x60), and CR (0x0d) into a
    // dash (0x2d) in the row above.
    QTest::newRow("caseless, @ is not a backquote") << QByteArray("a@b") << QByteArray("a`b") << true << -1;
    // Offsets count bytes: the first accented letter takes two and the t one, so the match is at
    // 3.
    QTest::newRow("bytes above ASCII")
        << QByteArray("\xc3\xa9t\xc3\xa9 udp") << QByteArray("\xc3\xa9 udp") << true << 3;
}

void TestBytePattern::findsTheLeftmostOccurrence()
{
    QFETCH(QByteArray, haystack);
    QFETCH(QByteArray, pattern);
    QFETCH(bool, caseless);
    QFETCH(int, expected);
    QCOMPARE(naiveFind(haystack, pattern, caseless), expected);
    QCOMPARE(patternFind(haystack, pattern, caseless), expected);
}

// Patterns longer than a skip entry holds, and lines of every byte value, against the obvious search.
void TestBytePattern::longPatternsAndEveryByte()
{
    QByteArray everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte += char(i);
    // At 341 bytes this is too long for a skip kept in one byte. The first case has it at offset
    // 1000; the second ends one q short and must give -1.
    const QByteArray longPattern = QByteArray(300, 'q') + "Z" + QByteArray(40, 'q');
    QList<QPair<QByteArray, QByteArray>> cases {
        { QByteArray(1000, 'q') + longPattern + "tail", longPattern },
        { QByteArray(1000, 'q') + "Z" + QByteArray(39, 'q'), longPattern },
        { everyByte + everyByte, everyByte.mid(250) + everyByte.left(3) },
        { everyByte, QByteArray("\x7f\x80\x81") },
        { everyByte, QByteArray("[\\]") },
    };
    for (const auto& [haystack, pattern] : cases) {
        for (const bool caseless : { false, true })
            QCOMPARE(patternFind(haystack, pattern, caseless), naiveFind(haystack, pattern, caseless));
    }
}

QTEST_GUILESS_MAIN(TestBytePattern)
#include "tst_BytePattern.moc"
