#include "link/remotestream.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace velkor;

namespace {

QByteArray bytesOf(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char(i * 7 + 3);
    return b;
}

// A device that hands out at most `step` bytes per read, like a socket-backed stream would.
class TrickleDevice : public QIODevice
{
public:
    TrickleDevice(QByteArray data, qint64 step)
        : m_data(std::move(data))
        , m_step(step)
    {
        open(ReadOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        const qint64 n = std::min({max, m_step, qint64(m_data.size()) - m_pos});
        memcpy(out, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_step;
    qint64 m_pos = 0;
};

} // namespace

TEST(RemoteStream, ContentIsUsedOnlyWhenItMatchesTheReportedLength)
{
    const struct
    {
        int bytes;
        qint64 reported;
        bool used;
    } cases[] = {
        {2500, 2500, true},                       // chunks of 1024, 1024, 452
        {2048, 2048, true},                       // ends on a chunk boundary: the empty read ends it
        {1, 1, true},        {2500, 3000, false}, // fell short of the reported length
        {2500, 2000, false},                      // more than reported
        {0, 10, false},      {0, 0, false},       // nothing to read
        {100, 0, false},     {100, -1, false},
    };
    for (const auto &c : cases) {
        RemoteStream s{bytesOf(c.bytes), c.reported};
        const std::optional<QByteArray> content = s.bytes();
        EXPECT_EQ(content.has_value(), c.used) << c.bytes << " bytes, reported " << c.reported;
        if (content && c.used) {
            EXPECT_EQ(*content, bytesOf(c.bytes));
        }
    }
}

TEST(RemoteStream, AShortReadEndsTheStreamAndTheRestIsDropped)
{
    // A source that gives 600 bytes per read: the first short read ends the reading, so 600 of
    // 3000 reported bytes arrive and the content is dropped rather than used truncated.
    TrickleDevice trickle(bytesOf(3000), 600);
    EXPECT_FALSE(readReportedStream(trickle, 3000).has_value());

    TrickleDevice whole(bytesOf(3000), 1024);
    const auto content = readReportedStream(whole, 3000);
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(*content, bytesOf(3000));
}
