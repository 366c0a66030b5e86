/*
 * Collects a title, text lines and a table, and renders them as an A4 PDF into a byte array. Lines
 * added before the table has a row are printed above it, and later ones below. render lays
 * everything out top to bottom with a running y position, starting a new page whenever the next
 * line would pass the bottom margin.
 */
#include "appserver/pdfdocument.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace velkor::appserver {

void PdfDocument::addLine(const QString &line)
{
    (m_rows.isEmpty() ? m_before : m_after).append(line);
}

QByteArray PdfDocument::render() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(150);
        writer.setTitle(m_title);
        writer.setCreator(QStringLiteral("Velkor Otomotiv"));
        QPainter p(&writer);
        // Viewport units are device pixels at 150 dpi, so the 60-pixel margin on each side is 0.4
        // inch.
        const QRect page = p.viewport().adjusted(60, 60, -60, -60);
        QFont titleFont(QStringLiteral("DejaVu Sans"), 16, QFont::Bold);
        QFont body(QStringLiteral("DejaVu Sans"), 9);
        QFont head(QStringLiteral("DejaVu Sans"), 9, QFont::Bold);
        int y = page.top();
        auto lineHeight = [&](const QFont &f) { return QFontMetrics(f, &writer).height() + 6; };
        auto ensureRoom = [&](int h) {
            // The title is drawn without this check; it is always first on the first page.
            if (y + h > page.bottom()) {
                writer.newPage();
                y = page.top();
            }
        };

        p.setFont(titleFont);
        p.drawText(QRect(page.left(), y, page.width(), lineHeight(titleFont)), Qt::AlignLeft, m_title);
        y += lineHeight(titleFont) + 10;
        p.setFont(body);
        for (const QString &l : m_before) {
            ensureRoom(lineHeight(body));
            p.drawText(QRect(page.left(), y, page.width(), lineHeight(body)), Qt::AlignLeft, l);
            y += lineHeight(body);
        }
        if (!m_columns.isEmpty()) {
            y += 10;
            // Every column gets an equal share of the width. For example, 1000 pixels and 4
            // columns give 250 each, with 246 of that used for text.
            const int colWidth = page.width() / int(m_columns.size());
            auto drawRow = [&](const QStringList &cells, const QFont &f) {
                ensureRoom(lineHeight(f));
                p.setFont(f);
                for (int i = 0; i < m_columns.size(); ++i)
                    p.drawText(QRect(page.left() + i * colWidth, y, colWidth - 4, lineHeight(f)),
                               Qt::AlignLeft | Qt::AlignVCenter, cells.value(i));
                y += lineHeight(f);
            };
            drawRow(m_columns, head);
            // The rule under the header is drawn once; a table that runs onto later pages has
            // neither header nor rule repeated.
            p.drawLine(page.left(), y, page.right(), y);
            for (const QStringList &r : m_rows)
                drawRow(r, body);
            y += 10;
        }
        p.setFont(body);
        for (const QString &l : m_after) {
            ensureRoom(lineHeight(body));
            p.drawText(QRect(page.left(), y, page.width(), lineHeight(body)), Qt::AlignLeft, l);
            y += lineHeight(body);
        }
    }
    return bytes;
}

} // namespace velkor::appserver
