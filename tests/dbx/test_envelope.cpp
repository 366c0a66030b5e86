/*
 * Tests EnvelopeReader, which takes bytes in pieces of any size through feed and hands back whole
 * messages through take, until take returns an empty optional. Messages are JSON-like objects, and
 * their data, callback and metadata members may hold a byte count followed by that many raw bytes.
 * The reader can also expect a handshake before the first message, enforces EnvelopeLimits while
 * bytes arrive, and throws ProtocolError on bad input. The writer tests check the exact text that
 * writeMessage and writeErrorMessage produce and that the reader parses it back to an equal Node.
 */
#include "dbx/envelopereader.h"
#include "dbx/envelopewriter.h"
#include "dbx/errors.h"
#include "dbx/handshake.h"

#include <gtest/gtest.h>

using namespace dbx;

namespace {

QByteArray bytes(const char *text)
{
    // Builds the array from a C string, so it ends at the first NUL. Streams with NUL or raw bytes
    // in them use the length-taking constructor instead.
    return QByteArray(text);
}

// Every message of `stream`, fed in one go.
std::vector<QString> parseAll(const QByteArray &stream, EnvelopeReader::Handshake hs = EnvelopeReader::Handshake::None)
{
    // A fresh reader per call, so no state carries over between cases.
    EnvelopeReader r(hs);
    r.feed(stream);
    std::vector<QString> out;
    while (auto m = r.take())
        out.push_back(m->debugText());
    return out;
}

// The same, feeding the stream cut at `cut` and then byte by byte after it.
std::vector<QString> parseSplit(const QByteArray &stream, qsizetype cut, EnvelopeReader::Handshake hs)
{
    EnvelopeReader r(hs);
    std::vector<QString> out;
    r.feed(stream.left(cut));
    while (auto m = r.take())
        out.push_back(m->debugText());
    for (qsizetype i = cut; i < stream.size(); ++i) {
        r.feed(stream.constData() + i, 1);
        while (auto m = r.take())
            out.push_back(m->debugText());
    }
    return out;
}

struct StreamCase
{
    // A label for SCOPED_TRACE.
    const char *what;
    QByteArray stream;
    // The debugText of each message the stream must yield, in order. Blocks show as count, then
    // their bytes in hex between angle brackets.
    std::vector<QString> messages;
};

std::vector<StreamCase> streamCases()
{
    return {
        {"connect reply", bytes("{\"result\":[1,\"DataSnap\",2]}"), {"{\"result\":[1,\"DataSnap\",2]}"}},
        {"execute row", QByteArray("{\"data\":[3,\x61\x05\xC0]}", 16), {"{\"data\":[3,<61 05 C0>]}"}},
        // Block bytes may hold anything, including quotes, brackets and NUL.
        {"padded count, bytes that look like syntax",
         QByteArray("{\"data\":[-5    ,\"]\x00{,]}", 23),
         {"{\"data\":[-5,<22 5D 00 7B 2C>]}"}},
        {"empty last block without comma", bytes("{\"data\":[0]}"), {"{\"data\":[0,<>]}"}},
        {"empty last block with comma", bytes("{\"data\":[0,]}"), {"{\"data\":[0,<>]}"}},
        {"callback and metadata blocks",
         bytes("{\"callback\":[2,[]]}{\"metadata\":[ 1 ,x]}"),
         {"{\"callback\":[2,<5B 5D>]}", "{\"metadata\":[1,<78>]}"}},
        {"data that is a plain array",
         bytes("{\"data\":[\"a\",1]}{\"data\":[]}"),
         {"{\"data\":[\"a\",1]}", "{\"data\":[]}"}},
        {"escapes and Latin-1",
         bytes("{\"s\":\"a\\\"\\\\\\/\\n\\u0130\xE9\"}"),
         {QString::fromUtf8("{\"s\":\"a\\\"\\\\/\n\u0130\u00E9\"}")}},
        {"literals, numbers, nesting, white space",
         bytes(" {\"a\" : [true,false,null,-1.5e3,{\"b\":[[]]}] }\r\n"),
         {"{\"a\":[true,false,null,-1.5e3,{\"b\":[[]]}]}"}},
        {"error reply closes at its inner brace",
         bytes("{\"error\":{\"name\":\"EX\",\"code\":5,\"message\":\"Remote error: x\"}{\"result\":[]}"),
         {"{\"error\":{\"name\":\"EX\",\"code\":5,\"message\":\"Remote error: x\"}}", "{\"result\":[]}"}},
        {"stray closing brace after an error",
         bytes("{\"error\":{\"name\":\"EX\"} }{\"result\":[7]}"),
         {"{\"error\":{\"name\":\"EX\"}}", "{\"result\":[7]}"}},
        {"error member that is not first is an ordinary member",
         bytes("{\"a\":1,\"error\":{}}"),
         {"{\"a\":1,\"error\":{}}"}},
    };
}

} // namespace

// Every case must give the same messages whole and split at every position, including 0 and the
// full size.
TEST(Envelope, ParsesEveryFormWholeAndSplitAtEveryByte)
{
    for (const StreamCase &c : streamCases()) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(parseAll(c.stream), c.messages);
        for (qsizetype cut = 0; cut <= c.stream.size(); ++cut)
            ASSERT_EQ(parseSplit(c.stream, cut, EnvelopeReader::Handshake::None), c.messages) << "cut at " << cut;
    }
}

TEST(Envelope, HandshakeOnBothSides)
{
    const QByteArray msg = "{\"result\":[1]}";
    // Client side: the answer 06 00 00 00 00 comes first, split anywhere.
    const QByteArray fromServer = handshake::serverAck() + msg;
    for (qsizetype cut = 0; cut <= fromServer.size(); ++cut)
        EXPECT_EQ(parseSplit(fromServer, cut, EnvelopeReader::Handshake::ServerAck),
                  std::vector<QString>{"{\"result\":[1]}"});

    // Server side: with or without the client's five 05 bytes.
    for (const QByteArray &fromClient : {handshake::clientHello() + msg, msg}) {
        // In ClientHello mode the hello is optional, and handshakeSeen reports whether it was
        // there.
        EnvelopeReader r(EnvelopeReader::Handshake::ClientHello);
        r.feed(fromClient);
        auto m = r.take();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->debugText(), "{\"result\":[1]}");
        EXPECT_EQ(r.handshakeSeen(), fromClient.startsWith('\x05'));
    }

    // A wrong answer is a protocol error, and the reader stays failed.
    EnvelopeReader bad(EnvelopeReader::Handshake::ServerAck);
    bad.feed(QByteArray("\x06\x01\x00\x00\x00{}", 7));
    EXPECT_THROW(bad.take(), ProtocolError);
    EXPECT_THROW(bad.take(), ProtocolError);
}

TEST(Envelope, MalformedInputIsAProtocolError)
{
    EnvelopeLimits small;
    // The small limits let each limit case stay short. The block count 99999999999, the count
    // -5000 and the 20 brackets are over the limits of 1000 bytes and depth 8. So are the 200-byte
    // string and the 5000 spaces, measured against 100 and 4000.
    small.maxDepth = 8;
    small.maxStringBytes = 100;
    small.maxBlockBytes = 1000;
    small.maxMessageBytes = 4000;
    const struct
    {
        const char *what;
        QByteArray stream;
    } cases[] = {
        {"bad token", "{\"a\":x}"},
        {"missing comma", "{\"a\":[1 2]}"},
        {"top level not an object", "[1]"},
        {"unquoted member name", "{a:1}"},
        {"broken literal", "{\"a\":tru}"},
        {"bad number", "{\"a\":1-2}"},
        {"bad escape", "{\"a\":\"\\q\"}"},
        {"bad unicode escape", "{\"a\":\"\\u12G4\"}"},
        {"count without bytes", "{\"data\":[5]}"},
        {"block not closed after its bytes", "{\"data\":[3,abc}"},
        {"block count not a whole number", "{\"data\":[1.5,x]}"},
        {"block count beyond the limit", "{\"data\":[99999999999,"},
        {"negative count beyond the limit", "{\"data\":[-5000,"},
        {"deep nesting", "{\"a\":" + QByteArray(20, '[')},
        {"string beyond the limit", "{\"a\":\"" + QByteArray(200, 'x')},
        {"message beyond the limit", "{\"a\":[" + QByteArray(5000, ' ')},
        {"count past the end waits", "{\"data\":[900," + QByteArray(100, 'x') + "]}{\"data\":[900,"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EnvelopeReader r(EnvelopeReader::Handshake::None, small);
        // Fed whole and byte by byte: the error comes at the latest once the stream is in.
        r.feed(c.stream);
        bool threw = false;
        try {
            // Drains every complete message; incomplete streams end the loop with nothing thrown
            // unless a limit or syntax check fails first.
            while (r.take()) {}
        } catch (const ProtocolError &e) {
            threw = true;
            EXPECT_FALSE(e.message().isEmpty());
        }
        EnvelopeReader bytewise(EnvelopeReader::Handshake::None, small);
        bool threwBytewise = false;
        try {
            for (char b : c.stream) {
                bytewise.feed(&b, 1);
                while (bytewise.take()) {}
            }
        } catch (const ProtocolError &) {
            threwBytewise = true;
        }
        // Whole and byte-by-byte feeding must agree on whether the stream fails.
        EXPECT_EQ(threwBytewise, threw);
        if (QByteArray(c.what) == "count past the end waits") {
            // Not an error by itself: a block's bytes may still be on their way.
            EXPECT_FALSE(threw);
            EXPECT_GT(r.buffered(), 0);
            continue;
        }
        EXPECT_TRUE(threw);
    }
}

// A value cut between pieces is read again when the rest arrives; it still counts once.
TEST(Envelope, ValuesCutBetweenPiecesCountOnceTowardsTheLimit)
{
    EnvelopeLimits five;
    five.maxNodes = 5; // the array, 12, "ab", true and {}
    for (const auto &[stream, fits] : {std::pair{QByteArray("{\"a\":[12,\"ab\",true,{}]}"), true},
                                       std::pair{QByteArray("{\"a\":[12,\"ab\",true,{},null]}"), false}}) {
        EnvelopeReader r(EnvelopeReader::Handshake::None, five);
        std::optional<Node> m;
        bool threw = false;
        try {
            // Feeding byte by byte cuts values such as 12 and "ab" between pieces. If a re-read
            // value counted twice, the first stream would wrongly fail.
            for (char b : stream) {
                r.feed(&b, 1);
                // Keeps the message once it completes; it only arrives with the final brace.
                if (auto got = r.take())
                    m = std::move(got);
            }
        } catch (const ProtocolError &) {
            threw = true;
        }
        EXPECT_EQ(threw, !fits) << stream.constData();
        EXPECT_EQ(m.has_value(), fits) << stream.constData();
    }
}

TEST(Envelope, WriterPadsOnlyStreamChunkCountsAndRoundTrips)
{
    // Stream chunks (more_blob replies, upload answers) carry the count in a 9-character slot.
    EXPECT_EQ(writeMessage(streamChunkMessage("abc", true)), QByteArray("{\"data\":[-3       ,abc]}"));
    EXPECT_EQ(writeMessage(streamChunkMessage({}, true)), QByteArray("{\"data\":[0        ,]}"));
    EXPECT_EQ(writeMessage(streamChunkMessage(QByteArray(32736, 'z'), false)).left(19),
              QByteArray("{\"data\":[32736    ,"));
    // The slot is kept when the chunk is nested inside a result array too.
    EXPECT_EQ(writeMessage(resultMessage({streamChunkMessage("xy", false)})),
              QByteArray("{\"result\":[{\"data\":[2        ,xy]}]}"));
    // Row blocks, parameter rows and callback frames write it plainly.
    EXPECT_EQ(writeMessage(dataMessage("abc", true)), QByteArray("{\"data\":[-3,abc]}"));
    EXPECT_EQ(writeMessage(dataMessage({}, true)), QByteArray("{\"data\":[0,]}"));
    EXPECT_EQ(writeMessage(Node::object({{"callback", Node::block("[1]", false)}})),
              QByteArray("{\"callback\":[3,[1]]}"));
    // Both read back as the same block: the count's form is layout only.
    EnvelopeReader both;
    both.feed(writeMessage(streamChunkMessage("abc", false)) + writeMessage(dataMessage("abc", false)));
    // The padded and the plain message are fed together and must come back as two separate, equal
    // Nodes.
    const auto slot = both.take(), plain = both.take();
    ASSERT_TRUE(slot && plain);
    EXPECT_EQ(*slot, *plain);
    EXPECT_EQ(*slot, streamChunkMessage("abc", false));
    // The error text is written without the outer closing brace, the same form the reader accepts.
    EXPECT_EQ(writeErrorMessage("EDatabaseError", "Remote error: yok"),
              QByteArray("{\"error\":{\"name\":\"EDatabaseError\",\"code\":5,\"message\":\"Remote error: yok\"}"));
    EXPECT_EQ(writeMessage(methodCall("x", {Node::string(QString::fromUtf8("ş\"\n\xC3\xA7"))})),
              QByteArray("{\"method\":\"x\",\"params\":[\"\\u015F\\\"\\n\xE7\"]}"));

    // The block holds a NUL and "]}" to show that block bytes round-trip without being read as
    // syntax.
    const Node m = Node::object({{"result",
                                  Node::array({Node::integer(-7), Node::number(2.5), Node::boolean(true), Node::null(),
                                               Node::string(QString::fromUtf8("Gülşen \\ /")),
                                               Node::object({{"data", Node::block(QByteArray("\0]}", 3), false)}})})}});
    // A double is written in its shortest form, so 0.1 does not show its full binary expansion.
    EXPECT_EQ(Node::number(0.1).numberText(), "0.1");
    EnvelopeReader r;
    r.feed(writeMessage(m) + writeErrorMessage("E", "m"));
    auto back = r.take();
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, m);
    auto err = r.take();
    ASSERT_TRUE(err);
    EXPECT_EQ(err->member("error").member("name").toString(), "E");
}
