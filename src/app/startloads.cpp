/*
 * Keeps the main window's named start steps and defines the standard ones. StartLoads is an
 * ordered list in which adding an existing name replaces that step in place, so screens can
 * override a step without moving it; run and runAll iterate over a copy of the list. The standard
 * steps make their server calls through ClonedCall on a clone of the link, passing the shared
 * linkPause, and hand every widget change to runOnUiThread. addStandardStartLoads registers them
 * in start-up order, and departmentEntries shapes the server's text before DepartmanDoldur fills
 * the combo box.
 */
#include "app/startloads.h"

#include "app/mainwindow.h"
#include "common/uithread.h"
#include "server/callshapes.h"
#include "ui/counttabwidget.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QSignalBlocker>

namespace velkor {

void StartLoads::add(const QString &name, std::function<void()> run)
{
    // Replacing keeps the step's position, so a screen that overrides a step later does not change
    // the start-up order.
    if (!replace(name, run))
        m_steps.append({name, std::move(run)});
}

bool StartLoads::replace(const QString &name, std::function<void()> run)
{
    // Only the first step with the name is replaced; add never creates a second one.
    for (StartLoad &step : m_steps)
        if (step.name == name) {
            step.run = std::move(run);
            return true;
        }
    return false;
}

bool StartLoads::contains(const QString &name) const
{
    return names().contains(name);
}

QStringList StartLoads::names() const
{
    QStringList out;
    for (const StartLoad &step : m_steps)
        out << step.name;
    return out;
}

void StartLoads::runAll() const
{
    // A copy: a step may not change the list under the running loop.
    const QList<StartLoad> steps = m_steps;
    for (const StartLoad &step : steps)
        if (step.run)
            step.run();
}

void StartLoads::run(const QStringList &names) const
{
    // The outer loop follows the caller's order, not the list's, so a name given twice runs twice.
    const QList<StartLoad> steps = m_steps;
    for (const QString &name : names)
        for (const StartLoad &step : steps)
            if (step.name == name && step.run)
                step.run();
}

namespace {

// A copy of the session record made on the UI thread (the record is only ever changed there).
TSonucBilgisi sessionCopy(TForm1 &w)
{
    TSonucBilgisi copy = TSonucBilgisi::Create();
    // The copy is taken on the UI thread, where the record is changed, and the worker waits for
    // it.
    runOnUiThread([&] { copy.Kopyala(w.sbilgi); });
    return copy;
}

// Fetches one banner picture: the link check shows its message when the server is down; an error
// of the call itself is swallowed. Nothing when there is no usable picture.
std::optional<QByteArray> bannerBytes(TForm1 &w, RemoteStream (TServerMethods1Client::*method)())
{
    std::optional<QByteArray> bytes;
    ClonedCall(
        w.bagc, LinkMessage::Loud,
        [&](TServerMethods1Client &c) {
            // Errors of the call are caught inside the lambda, so ClonedCall sees a success and
            // the result is simply no bytes.
            try {
                bytes = (c.*method)().bytes();
            } catch (...) {
                bytes.reset();
            }
        },
        w.baslangicYuklemeleri.linkPause);
    return bytes;
}

} // namespace

void KayanYaziAl(TForm1 &w)
{
    QString text;
    // When ClonedCall reports a failure, the label keeps its old text.
    if (!ClonedCall(w.bagc, LinkMessage::Loud, [&](TServerMethods1Client &c) { text = c.KayanYaziGetir(); },
                    w.baslangicYuklemeleri.linkPause))
        return;
    // runOnUiThread is waited for, so the reference to the local text is still live when the label
    // is set.
    runOnUiThread([&] { w.kayanyazi->setText(text); });
}

void BannerREsimAl(TForm1 &w)
{
    const std::optional<QByteArray> bytes = bannerBytes(w, &TServerMethods1Client::BannerResimVer);
    if (!bytes)
        return;
    runOnUiThread([&] {
        QPixmap picture;
        // The picture is scaled to the label's current size with its aspect ratio kept.
        if (picture.loadFromData(*bytes)) // otherwise the banner keeps its picture
            w.GifResim1->setPixmap(picture.scaled(w.GifResim1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    });
}

void BannerREsimAlUst(TForm1 &w)
{
    const std::optional<QByteArray> bytes = bannerBytes(w, &TServerMethods1Client::BannerResimVer2);
    if (!bytes)
        return;
    runOnUiThread([&] {
        QPixmap picture;
        // The upper banner takes the picture's own height; bytes that do not decode collapse it to
        // zero height.
        if (picture.loadFromData(*bytes)) {
            w.RxGIFAnimator2->setPixmap(picture);
            w.RxGIFAnimator2->setFixedHeight(picture.height());
        } else {
            w.RxGIFAnimator2->clear();
            w.RxGIFAnimator2->setFixedHeight(0);
        }
    });
}

void BannerREsimAlAlt(TForm1 &w)
{
    const std::optional<QByteArray> bytes = bannerBytes(w, &TServerMethods1Client::BannerResimVer3);
    // Ten bytes or fewer count as no picture, which leaves the lower banner as it was.
    if (!bytes || bytes->size() <= 10)
        return;
    runOnUiThread([&] {
        QPixmap picture;
        if (!picture.loadFromData(*bytes))
            return;
        w.RealTimeMarquee1->setPixmap(picture);
        w.RealTimeMarquee1->setFixedHeight(picture.height());
        w.RealTimeMarquee1->show();
        // The surrounding panel is 40 pixels taller than the picture, for example 60 for a picture
        // 20 pixels high.
        w.Panel5->setFixedHeight(picture.height() + 40);
    });
}

void AcilisReklamAdetAl(TForm1 &w)
{
    // The count is reset first, so a failed call leaves 0 rather than the previous count; the
    // catch below does the same for errors that leave ClonedCall.
    runOnUiThread([&] { w._acilisadet = 0; });
    try {
        ClonedCall(
            w.bagc, LinkMessage::Loud,
            [&](TServerMethods1Client &c) {
                const int count = c.AcilisReklamAdet();
                // The field and the tab caption change together on the UI thread; a count of 3
                // gives the caption "3=Duyurular".
                runOnUiThread([&] {
                    w._acilisadet = count;
                    w.sPageControl1->setTabCaption(w.sTabSheetduyuru, QString::number(count) + QStringLiteral("=Duyurular"));
                });
            },
            w.baslangicYuklemeleri.linkPause);
    } catch (...) {
        runOnUiThread([&] { w._acilisadet = 0; });
    }
}

void BalonYaz(TForm1 &w)
{
    // The balloons themselves belong to the announcements screen; here the server is asked so
    // that the step keeps its place and its failure rules in the sequence.
    TSonucBilgisi copy = sessionCopy(w);
    ClonedCall(
        w.bagc, LinkMessage::Loud,
        [&](TServerMethods1Client &c) {
            // The table is filled and then dropped: only the call's success or failure matters to
            // the sequence.
            LocalTable balloons(QStringLiteral("balon"));
            c.BalonGetir(std::move(copy), balloons);
        },
        w.baslangicYuklemeleri.linkPause);
}

QStringList departmentEntries(const QString &serverText)
{
    QStringList entries;
    // For example, " A |HEPSİ | |B" gives " A ", " ", " " and "B": trimming is used only for the
    // comparison, and the untrimmed piece is kept otherwise.
    for (const QString &piece : serverText.split(u'|')) {
        // Blanks are every character below code 33.
        qsizetype from = 0, to = piece.size();
        while (from < to && piece.at(from).unicode() < 33)
            ++from;
        while (to > from && piece.at(to - 1).unicode() < 33)
            --to;
        entries << (piece.mid(from, to - from) == QStringLiteral("HEPSİ") ? QStringLiteral(" ") : piece);
    }
    return entries;
}

void DepartmanDoldur(TForm1 &w)
{
    QString text;
    if (!ClonedCall(w.bagc, LinkMessage::Loud, [&](TServerMethods1Client &c) { text = c.DepartmanlariVer(); },
                    w.baslangicYuklemeleri.linkPause))
        return;
    const QStringList entries = departmentEntries(text);
    runOnUiThread([&] {
        // Filling by program is not a choice of the user.
        const QSignalBlocker quiet(w.comdepartman);
        w.comdepartman->clear();
        w.comdepartman->addItems(entries);
        // Selecting index 0 while the blocker is active does not emit a change either.
        if (!entries.isEmpty())
            w.comdepartman->setCurrentIndex(0);
    });
}

void addStandardStartLoads(TForm1 &w)
{
    StartLoads &loads = w.baslangicYuklemeleri;
    // The steps hold the window by reference and are stored in its own baslangicYuklemeleri, so
    // they never outlive it.
    loads.add(QLatin1String(kAnaBilgiAl), [&w] { w.AnaBilgiAl(); });
    loads.add(QLatin1String(kKayanYaziAl), [&w] { KayanYaziAl(w); });
    loads.add(QLatin1String(kBannerREsimAl), [&w] { BannerREsimAl(w); });
    loads.add(QLatin1String(kBannerREsimAlUst), [&w] { BannerREsimAlUst(w); });
    loads.add(QLatin1String(kBannerREsimAlAlt), [&w] { BannerREsimAlAlt(w); });
    loads.add(QLatin1String(kAcilisReklamAdetAl), [&w] { AcilisReklamAdetAl(w); });
    loads.add(QLatin1String(kBalonYaz), [&w] { BalonYaz(w); });
    loads.add(QLatin1String(kDepartmanDoldur), [&w] { DepartmanDoldur(w); });
}

} // namespace velkor
