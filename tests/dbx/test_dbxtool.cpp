/*
 * Drives the dbx command-line tool through runDbxTool in process and checks its exit code,
 * standard output and standard error for each subcommand: encode, decode, messages and packet. The
 * run helper gathers all three results, and writeFile puts binary input into a temporary directory
 * for the subcommands that read files. Exit code 0 means success, 2 a usage error and 1 input that
 * could not be handled. The last test starts the built program as a separate process to check that
 * the real executable behaves the same way.
 */
#include "dbx/datapacket.h"
#include "dbx/dbxtool.h"
#include "dbx/envelopewriter.h"
#include "dbx/handshake.h"
#include "dbx/olevariant.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dbx;

namespace {

struct ToolRun
{
    // Exit status returned by runDbxTool; the tests use 0, 1 and 2.
    int code;
    QByteArray out;
    QByteArray err;
};

ToolRun run(const QStringList &args)
{
    // The code starts at zero, and runDbxTool then overwrites it with the tool's exit status.
    ToolRun r{0, {}, {}};
    // Standard output and standard error are collected into the two byte arrays rather than
    // printed, so the tests can compare them exactly.
    r.code = runDbxTool(args, r.out, r.err);
    return r;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    // A failed open is recorded as a test failure but does not stop the test, so the path is
    // returned even if nothing was written there.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

} // namespace

TEST(DbxTool, EncodeAndDecodeFields)
{
    // Each case pairs a type name and a value text with the hex that encode prints; decoding that
    // hex must give the value text back.
    const struct
    {
        const char *type;
        const char *value;
        const char *hex;
    } cases[] = {
        {"int32", "300", "62 01 2C"},
        {"int32", "-1", "21 01"},
        {"int64", "100000", "63 01 86 A0"},
        {"double", "-2.5", "22 C0 04"},
        {"single", "1", "62 3F 80"},
        {"bool", "true", "60"},
        {"widestring", "abc", "23 61 62 63"},
        {"ansistring", "ab", "10 00 02 61 62"},
        {"bcd", "-12.50", "26 2D 31 32 2E 35 30"},
        {"date", "2024-03-15", "63 0F D0 6F"},
        {"time", "12:34:56.789", "64 02 B3 2C 95"},
        {"timestamp", "2024-03-15T12:34:56.250", "2B 66 01 8E 42 1B B5 80 0E E6 B2 80"},
        {"json", "{\"a\":[1]}", "40 00 00 00 09 7B 22 61 22 3A 5B 31 5D 7D"},
        {"null", "x", "C0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        const ToolRun e = run({"encode", c.type, c.value});
        EXPECT_EQ(e.code, 0) << e.err.constData();
        EXPECT_EQ(e.out, QByteArray(c.hex) + '\n');
        // The hex is split at spaces and passed as one argument per byte, so decode must join its
        // arguments.
        const ToolRun d = run(QStringList{"decode", c.type} + QString(c.hex).split(' '));
        EXPECT_EQ(d.code, 0) << d.err.constData();
        // A null field decodes to the word null whatever value text was given to encode, which is
        // why the null case can use "x".
        EXPECT_EQ(d.out, (QByteArray(c.type) == "null" ? QByteArray("null") : QByteArray(c.value)) + '\n');
    }
    // Hex may also come as one word.
    EXPECT_EQ(run({"decode", "int32", "62012C"}).out, "300\n");
    // A reader's binary Bcd: sign in the header, scale byte, magnitude.
    EXPECT_EQ(run({"decode", "binarybcd", "23", "02", "04", "E2"}).out, "-12.50\n");
    // The hex may also be one argument that contains spaces.
    EXPECT_EQ(run({"decode", "binarybcd", "64 04 BC 61 4E"}).out, "1234.5678\n");
}

TEST(DbxTool, UsageAndBadInputExitCodes)
{
    // Usage errors such as a missing or unknown command, missing arguments or an unknown type give
    // 2. Values that cannot be parsed, malformed hex, a field that does not match its type and
    // unreadable files give 1.
    const struct
    {
        QStringList args;
        int code;
    } cases[] = {
        {{}, 2},
        {{"frobnicate"}, 2},
        {{"encode", "int32"}, 2},
        {{"encode", "int128", "1"}, 2},
        {{"decode", "int32"}, 2},
        {{"messages"}, 2},
        {{"encode", "int32", "3000000000"}, 1},
        {{"encode", "date", "15.03.2024"}, 1},
        {{"encode", "json", "{nope"}, 1},
        {{"encode", "bcd", "1,5"}, 1},
        {{"encode", "binarybcd", "1"}, 1},
        {{"decode", "binarybcd", "20"}, 1},
        {{"decode", "int32", "6"}, 1},
        {{"decode", "int32", "zz"}, 1},
        {{"decode", "int32", "62", "01"}, 1},         // truncated field
        {{"decode", "int32", "60", "60"}, 1},         // bytes after the field
        {{"decode", "widestring", "50 00 01 61"}, 1}, // continues through more_blob
        {{"decode", "null", "60"}, 1},
        {{"messages", "/nonexistent/file"}, 1},
        {{"packet", "/nonexistent/file"}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.code, c.code);
        // No case may write to stdout on failure, and every case must explain itself on stderr.
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_FALSE(r.err.isEmpty());
    }
}

TEST(DbxTool, MessagesSplitsACapturedStream)
{
    QTemporaryDir dir;
    // The capture is a client hello followed by three messages, with a CRLF between the first two
    // that must produce no output line.
    const QByteArray stream = handshake::clientHello() +
        writeMessage(methodCall("next", {Node::integer(1), Node::integer(0), Node::integer(4)})) + "\r\n" +
        writeMessage(dataMessage(QByteArray("\x61\x05\xC0", 3), true)) + writeErrorMessage("EX", "Remote error: x");
    const ToolRun r = run({"messages", writeFile(dir, "capture.bin", stream)});
    EXPECT_EQ(r.code, 0) << r.err.constData();
    // The data block written with the flag set prints as a negative count, -3, in front of its
    // three bytes.
    EXPECT_EQ(r.out,
              "handshake 05 05 05 05 05\n"
              "{\"method\":\"next\",\"params\":[1,0,4]}\n"
              "{\"data\":[-3,<61 05 C0>]}\n"
              "{\"error\":{\"name\":\"EX\",\"code\":5,\"message\":\"Remote error: x\"}}\n");

    // Dropping the last three bytes cuts the error message short. It is the third message after
    // the handshake, and the error text must name it.
    const ToolRun cut = run({"messages", writeFile(dir, "cut.bin", stream.left(stream.size() - 3))});
    EXPECT_EQ(cut.code, 1);
    EXPECT_TRUE(cut.err.contains("message 3")) << cut.err.constData();
    // A capture with no handshake is still read. The first message is printed before the second
    // fails, so output already written stays.
    const ToolRun bad = run({"messages", writeFile(dir, "bad.bin", "{\"a\":1}{\"b\":x}")});
    EXPECT_EQ(bad.code, 1);
    EXPECT_EQ(bad.out, "{\"a\":1}\n");
}

TEST(DbxTool, PacketPrintsCsv)
{
    QTemporaryDir dir;
    const QList<ColumnDesc> columns = {
        {"STOKNO", Type::Int32}, {"ADI", Type::WideString}, {"FIYAT", Type::Double}, {"TARIH", Type::Date}};
    const QList<QVariantList> rows = {{1, QStringLiteral("Fren, balata"), 12.5, QDate(2024, 3, 15)},
                                      {2, QStringLiteral("\"Yağ\" filtresi"), QVariant(), QVariant()}};
    const QByteArray packet = encodeDataPacket(columns, rows);
    // The header gives name:type for each column, and lines end in CRLF. A field holding a comma
    // or a quote is quoted, with inner quotes doubled, and null values become empty fields.
    const QByteArray expected = "STOKNO:int32,ADI:widestring,FIYAT:double,TARIH:date\r\n"
                                "1,\"Fren, balata\",12.5,2024-03-15\r\n" +
        QStringLiteral("2,\"\"\"Yağ\"\" filtresi\",,\r\n").toUtf8();
    // The same CSV must come from a bare packet and from the packet wrapped in an OLE variant, so
    // the tool accepts both forms.
    for (const QByteArray &file : {packet, encodeOleVariant(OleVariant::fromPacket(packet))}) {
        const ToolRun r = run({"packet", writeFile(dir, "p.bin", file)});
        EXPECT_EQ(r.code, 0) << r.err.constData();
        EXPECT_EQ(r.out, expected);
    }
    // The first 30 bytes alone are not a complete packet.
    const ToolRun bad = run({"packet", writeFile(dir, "bad.bin", packet.left(30))});
    EXPECT_EQ(bad.code, 1);
    EXPECT_FALSE(bad.err.isEmpty());
}

TEST(DbxTool, PacketWithFmtBcdDateTimeAndUnicodeColumns)
{
    // Written byte by byte: header; FIYAT FMTBCD (size 10, WIDTH 15, DECIMALS 2), KAYIT DATETIME
    // (size 16), ADI UNICODE (type 4A, one-byte length prefix, WIDTH 40); LCID; two records.
    auto h = [](const char *hex) { return QByteArray::fromHex(hex); };
    const QByteArray packet = h("9619E0BD 0100 0000 18000000 0300 02000000 03000000 7600") + h("05") + "FIYAT" +
        h("0A00 1200 0000 0200") + h("05") + "WIDTH" + h("0200 0200 0F00") + h("08") + "DECIMALS" +
        h("0200 0200 0200") + h("05") + "KAYIT" + h("1000 1100 0000 0000") + h("03") + "ADI" +
        h("0100 4A00 0000 0100") + h("05") + "WIDTH" + h("0200 0200 2800") + h("0100") + h("04") + "LCID" +
        h("0400 0200 1F040000") + h("00 00") + h("0602 1234 5000 0000 0000 0000 0000 0000 0000") +
        h("E807 0300 0F00 0C00 2200 3800 15030000") + h("06 5900 6100 1F01") + h("00 00") +
        h("0F80 9999 9999 9999 9990 0000 0000 0000 0000") + h("0100 0100 0100 0000 0000 0000 00000000") + h("00");
    QTemporaryDir dir;
    const ToolRun r = run({"packet", writeFile(dir, "notes.bin", packet)});
    EXPECT_EQ(r.code, 0) << r.err.constData();
    // The FMTBCD, DATETIME and UNICODE columns are listed under the tool's own type names bcd,
    // datetime and widestring. In the second record the ADI value prints as an empty field.
    EXPECT_EQ(r.out,
              QStringLiteral("FIYAT:bcd,KAYIT:datetime,ADI:widestring\r\n"
                             "1234.50,2024-03-15T12:34:56.789,Yağ\r\n"
                             "-999999999999999,0001-01-01T00:00:00.000,\r\n")
                  .toUtf8());
}

TEST(DbxTool, TheProgramPrintsAndExits)
{
    // The program is looked for relative to the test executable's directory; the test is skipped
    // when it is not built there.
    const QString tool = QCoreApplication::applicationDirPath() + "/../../dbx/dbxtool";
    if (!QFile::exists(tool))
        GTEST_SKIP() << "dbxtool is not built next to the tests";
    QProcess p;
    p.start(tool, {"encode", "int32", "300"});
    // Each run has ten seconds to finish. The QProcess object is started again only after the
    // earlier run has ended.
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(p.readAllStandardOutput(), "62 01 2C\n");
    p.start(tool, {"encode"});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(p.readAllStandardError().startsWith("usage:"));
}
