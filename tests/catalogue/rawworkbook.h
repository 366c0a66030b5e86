#pragma once
// A workbook written part by part with the zip library, so a test can make the workbooks no
// spreadsheet program writes: a cell at the last column of every row, millions of shared strings,
// a sheet that inflates far beyond its file.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <zip.h>

#include <functional>

namespace velkor::test {

class RawWorkbook
{
public:
    // Receives the bytes of a part, in pieces.
    using Sink = std::function<void(const QByteArray &)>;

    explicit RawWorkbook(const QString &path)
        : m_zip(zipOpen64(QFile::encodeName(path).constData(), 0))
    {
        part("[Content_Types].xml", [](const Sink &out) {
            out("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
                "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
        });
        part("xl/workbook.xml", [](const Sink &out) {
            out("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
                "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                "<sheet name=\"Sipariş\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
        });
        part("xl/_rels/workbook.xml.rels", [](const Sink &out) {
            out("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                "Target=\"worksheets/sheet1.xml\"/></Relationships>");
        });
    }
    ~RawWorkbook() { close(); }

    // The first sheet: `rows` writes the <row> elements.
    void sheet(const std::function<void(const Sink &)> &rows)
    {
        part("xl/worksheets/sheet1.xml", [&](const Sink &out) {
            out("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
                "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>");
            rows(out);
            out("</sheetData></worksheet>");
        });
    }
    // The shared string table: `strings` writes the <si> elements.
    void sharedStrings(const std::function<void(const Sink &)> &strings)
    {
        part("xl/sharedStrings.xml", [&](const Sink &out) {
            out("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
                "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
            strings(out);
            out("</sst>");
        });
    }

    void part(const char *name, const std::function<void(const Sink &)> &write)
    {
        if (!m_zip)
            return;
        m_ok &= zipOpenNewFileInZip64(m_zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_BEST_SPEED,
                                      1) == ZIP_OK;
        QByteArray pending;
        const Sink out = [&](const QByteArray &bytes) {
            pending += bytes;
            if (pending.size() >= 1 << 16) {
                m_ok &= zipWriteInFileInZip(m_zip, pending.constData(), unsigned(pending.size())) == ZIP_OK;
                pending.clear();
            }
        };
        write(out);
        if (!pending.isEmpty())
            m_ok &= zipWriteInFileInZip(m_zip, pending.constData(), unsigned(pending.size())) == ZIP_OK;
        m_ok &= zipCloseFileInZip(m_zip) == ZIP_OK;
    }

    // Finishes the file; false when anything could not be written.
    bool close()
    {
        if (m_zip) {
            m_ok &= zipClose(m_zip, nullptr) == ZIP_OK;
            m_zip = nullptr;
        }
        return m_ok;
    }

private:
    zipFile m_zip;
    bool m_ok = m_zip != nullptr;
};

} // namespace velkor::test
