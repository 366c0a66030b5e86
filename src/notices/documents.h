#pragma once
// The "Dosyalar" tab: the documents the distributor publishes, loaded once per run (a failed load
// is tried again on the next show). The row's "İndir" button asks, then downloads the document in
// the background, fills the row's progress bar chunk by chunk (1024 bytes each, the window stays
// usable), saves it on the desktop and opens it with the system. One download at a time; while it
// runs neither another download nor the list load starts.
//
// The server names the file. The name is reduced to a plain file name inside the desktop folder
// (common/documentfiles.h): a name with folders, "..", or a device name never writes elsewhere.
// A file of that name that this client did not write is kept, and the download is saved beside it
// as "name (2).ext". Only a document of the kind the list shows is opened; anything else (a
// program named "fiyat.pdf.exe") is saved, not opened: a message says so and its folder is shown.
// On Windows a saved download is marked as coming from the internet, as browsers mark theirs.
// A server error, a stream of another length than the server reported, or a length of 0 saves
// nothing and says so.

#include "common/linkcheck.h"
#include "ui/tablescreen.h"

#include <QByteArray>
#include <QSet>

#include <functional>

class QTimer;

namespace velkor {

class BackgroundLoad;
class DataSnapConnection;

class DocumentsScreen : public TableScreen
{
    Q_OBJECT
public:
    explicit DocumentsScreen(const DataSnapConnection &bagc, QWidget *parent = nullptr);
    ~DocumentsScreen() override;

    void setLinkPause(Pause pause);

    void tabdosyaShow();
    // The row's download button: asks, then downloads.
    void cxGridDBTableViewdosyalarBUTTONPropertiesButtonClick(int tableRow);
    void BelgeyiIndir(int sirano);

    bool indirmeYapiliyor() const { return m_indiriliyor; }
    // The list's load runs or waits.
    bool isBusy() const;
    bool isLoaded() const { return m_loaded; }
    // Where downloads are saved (the desktop by default; tests give a folder of their own).
    std::function<QString()> klasor;
    // The file the last download saved; empty when none.
    QString sonKaydedilen() const { return m_saved; }

signals:
    void indirmeBitti();

protected:
    void shown() override;

private:
    void ilerlemeYaz(int sirano, int percent);
    void parcaKopyala();
    void indirmeBitir(const QString &error);
    void kaydet();

    const DataSnapConnection &m_bagc;
    BackgroundLoad *m_download;
    bool m_loaded = false;
    bool m_indiriliyor = false;
    QString m_saved;
    // The download being copied.
    int m_sirano = 0;
    int m_tur = 0; // the kind the list shows for it
    QString m_adi;
    QByteArray m_stream;
    qint64 m_size = 0;
    QByteArray m_buffer;
    QTimer *m_chunks = nullptr;
    // Files this client saved in this run: a new download of the same name may replace them.
    QSet<QString> m_written;
};

} // namespace velkor
