#pragma once
// A picture control for pictures that may be animated GIFs. It shows any raster picture like a
// plain picture box (stretched, kept in proportion, centred, drawn transparently, as set) and adds
// one switch, Animate, that starts or stops the animation of the GIF it holds.
//
// Writing Animate with the value it already has does nothing; otherwise the value is stored, and
// when the control holds a GIF with at least one frame the control becomes transparent and the
// GIF starts (true) or stops (false). A picture of another kind only stores the switch. So a
// caller that replaces the picture writes false before loading and true after it.

#include <QByteArray>
#include <QImage>
#include <QWidget>

class QBuffer;
class QMovie;

namespace velkor {

class TGifResim : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool Animate READ Animate WRITE setAnimate)
public:
    explicit TGifResim(QWidget *parent = nullptr);
    ~TGifResim() override;

    bool Animate() const { return FAnimate; }
    void setAnimate(bool value);

    // Picture box settings.
    bool Stretch = false;      // scale the picture to the box
    bool Proportional = false; // when stretching, keep the picture's proportions
    bool Center = false;       // centre the picture in the box
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool on);

    // Loads a picture from bytes; the format is recognised from the bytes, or must be `format`
    // when given ("gif", "bmp", ...). Returns false, and keeps the picture shown, when the bytes
    // are not a readable picture of that kind. Does not touch the Animate switch.
    bool loadPicture(const QByteArray &bytes, const QByteArray &format = {});
    // A still picture (the built-in banner, say).
    void setPicture(const QImage &image);
    void clearPicture();

    bool hasPicture() const;
    // True when the picture is a GIF with at least one frame.
    bool holdsGif() const;
    // True while a held GIF plays.
    bool isPlaying() const;
    // The frame shown now (a still picture's only frame); null without a picture.
    QImage currentImage() const;
    int currentFrameNumber() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void dropMovie();

    bool FAnimate = false;
    bool m_transparent = false;
    QImage m_still;
    QByteArray m_gifBytes;
    QBuffer *m_buffer = nullptr;
    QMovie *m_movie = nullptr;
};

// Checks that `bytes` hold a readable picture (of `format` when given) by decoding its first
// frame. Safe on any thread.
bool isReadablePicture(const QByteArray &bytes, const QByteArray &format = {});

// The logical screen height of a GIF (from its header); 0 when the bytes are no GIF.
int gifLogicalHeight(const QByteArray &bytes);

} // namespace velkor
