#pragma once
// A simple A4 PDF: a title, lines of facts and an optional table, paged as needed. Used for card
// receipts, reports and the published documents. Needs a QGuiApplication (fonts).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace velkor::appserver {

class PdfDocument
{
public:
    explicit PdfDocument(const QString &title)
        : m_title(title)
    {}
    // Lines before the table (and, once a table has rows, after it).
    void addLine(const QString &line);
    void setColumns(const QStringList &columns) { m_columns = columns; }
    void addRow(const QStringList &cells) { m_rows.append(cells); }
    QByteArray render() const;

    // What the document says, as given (for checking a document without reading the PDF back).
    const QString &title() const { return m_title; }
    QStringList lines() const { return m_before + m_after; }
    const QList<QStringList> &rows() const { return m_rows; }

private:
    QString m_title;
    QStringList m_before, m_after;
    QStringList m_columns;
    QList<QStringList> m_rows;
};

} // namespace velkor::appserver
