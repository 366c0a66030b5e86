/*
 * Shows a still picture or an animated GIF, and checks picture bytes before taking them. A still
 * is kept as a QImage. A GIF is played by a QMovie that reads through a QBuffer from the widget's
 * own copy of the bytes, so these three are created together in loadPicture and freed together in
 * dropMovie. setAnimate pauses or resumes that movie, and paintEvent draws the current frame sized
 * and placed by Stretch, Proportional and Center.
 */
#include "notices/gifresim.h"

#include <QBuffer>
#include <QImageReader>
#include <QMovie>
#include <QPainter>

namespace velkor {

bool isReadablePicture(const QByteArray &bytes, const QByteArray &format)
{
    if (bytes.isEmpty())
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The kind the bytes themselves show, not a name given for them.
    const QByteArray actual = QImageReader::imageFormat(&buffer).toLower();
    // The format is judged from the content, case-insensitively. A PNG passed with "gif" fails.
    if (actual.isEmpty() || (!format.isEmpty() && actual != format.toLower()))
        return false;
    // Rewinds so the reader starts at the header.
    buffer.seek(0);
    QImageReader reader(&buffer, actual);
    if (!reader.canRead())
        return false;
    // A reader that accepts the header may still fail on the data; a large picture is not
    // decoded in full just to be checked twice, so a size limit guards the allocation.
    const QSize size = reader.size();
    // Only a size the header reports beyond 20000 on a side is refused; an unknown size goes on to
    // the decode.
    if (size.isValid() && (size.width() > 20000 || size.height() > 20000))
        return false;
    const QImage first = reader.read();
    return !first.isNull();
}

int gifLogicalHeight(const QByteArray &bytes)
{
    if (bytes.size() < 10 || !(bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")))
        return 0;
    // The width and height follow the 6-byte signature as little-endian 16-bit values, so height
    // bytes 0x2C 0x01 give 300.
    return quint8(bytes.at(8)) | (quint8(bytes.at(9)) << 8);
}

TGifResim::TGifResim(QWidget *parent)
    : QWidget(parent)
{}

TGifResim::~TGifResim()
{
    dropMovie();
}

void TGifResim::setAnimate(bool value)
{
    if (value == FAnimate)
        return;
    FAnimate = value;
    if (!holdsGif())
        return;
    setTransparent(true);
    if (value) {
        // A paused movie resumes where it stopped. Turning the switch off pauses rather than
        // stops, so the frame shown stays.
        if (m_movie->state() == QMovie::Paused)
            m_movie->setPaused(false);
        else if (m_movie->state() == QMovie::NotRunning)
            m_movie->start();
    } else if (m_movie->state() == QMovie::Running) {
        m_movie->setPaused(true);
    }
}

void TGifResim::setTransparent(bool on)
{
    m_transparent = on;
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAutoFillBackground(!on);
    update();
}

void TGifResim::dropMovie()
{
    if (m_movie) {
        m_movie->stop();
        delete m_movie;
        m_movie = nullptr;
    }
    // The movie goes first because it reads the buffer. The buffer reads m_gifBytes, which is
    // cleared last.
    delete m_buffer;
    m_buffer = nullptr;
    m_gifBytes.clear();
}

bool TGifResim::loadPicture(const QByteArray &bytes, const QByteArray &format)
{
    // A failed check returns before anything is dropped, so the picture shown stays.
    if (!isReadablePicture(bytes, format))
        return false;
    QBuffer probe;
    probe.setData(bytes);
    probe.open(QIODevice::ReadOnly);
    QImageReader reader(&probe);
    const bool gif = reader.format().toLower() == "gif";
    if (!gif) {
        const QImage image = QImage::fromData(bytes, format.isEmpty() ? nullptr : format.constData());
        if (image.isNull())
            return false;
        setPicture(image);
        return true;
    }
    dropMovie();
    m_still = QImage();
    m_gifBytes = bytes;
    // The buffer reads m_gifBytes in place, so those bytes must stay until dropMovie.
    m_buffer = new QBuffer(&m_gifBytes);
    m_buffer->open(QIODevice::ReadOnly);
    m_movie = new QMovie(m_buffer, "gif");
    // CacheAll keeps every decoded frame, so later loops do not decode them again.
    m_movie->setCacheMode(QMovie::CacheAll);
    connect(m_movie, &QMovie::frameChanged, this, [this] { update(); });
    // The first frame is shown at once; playing waits for the switch.
    m_movie->jumpToFrame(0);
    update();
    return true;
}

void TGifResim::setPicture(const QImage &image)
{
    dropMovie();
    m_still = image;
    update();
}

void TGifResim::clearPicture()
{
    dropMovie();
    m_still = QImage();
    update();
}

bool TGifResim::hasPicture() const
{
    return m_movie || !m_still.isNull();
}

bool TGifResim::holdsGif() const
{
    return m_movie && m_movie->isValid() && m_movie->frameCount() != 0;
}

bool TGifResim::isPlaying() const
{
    return m_movie && m_movie->state() == QMovie::Running;
}

QImage TGifResim::currentImage() const
{
    return m_movie ? m_movie->currentImage() : m_still;
}

int TGifResim::currentFrameNumber() const
{
    return m_movie ? m_movie->currentFrameNumber() : 0;
}

QSize TGifResim::sizeHint() const
{
    const QImage image = currentImage();
    return image.isNull() ? QSize(0, 0) : image.size();
}

void TGifResim::paintEvent(QPaintEvent *)
{
    const QImage image = currentImage();
    if (image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QSize size = image.size();
    // With Stretch and Proportional, a 200 by 100 image in a 300 by 300 box draws at 300 by 150,
    // and Center places it at (0, 75). Without Stretch, Center can give negative offsets for a
    // larger image.
    if (Stretch)
        size = Proportional ? size.scaled(this->size(), Qt::KeepAspectRatio) : this->size();
    QPoint at(0, 0);
    if (Center)
        at = QPoint((width() - size.width()) / 2, (height() - size.height()) / 2);
    p.drawImage(QRect(at, size), image);
}

} // namespace velkor
