#pragma once
// The background load of a tab: its grid is detached from its local table while a worker refills
// the table from the server, then reattached on the UI thread.
//
//  UI thread, start():  busy animation shown, grid disabled, grid detached, grid update begun.
//  Worker:              table notifications suspended; hata := load routine (shape B with a quiet
//                       link check: true when the link could not be opened); on success the
//                       float columns get the money pattern and the caption "N=Title" is made;
//                       notifications resumed.
//  UI thread, after:    grid reattached, update ended, grid enabled, busy animation hidden,
//                       caption set, the tab's own finishing, and when hata the connection
//                       message as an error box. An error thrown by the routine is shown after
//                       all of that (see common/async.h).
//
// Two loads of one table never overlap. A start() while a load runs is remembered, not run: when
// the running load has finished, exactly one more load starts, however many requests came in
// meanwhile (the newest state of the server is what the user wants to see, once).

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace velkor {

class BusyIndicator;
class GridView;
class LocalTable;

class TabLoad : public QObject
{
    Q_OBJECT
public:
    // What the load works on. `grid` is disabled while loading; `detach`/`attach` make the grid
    // forget and relearn its table (and begin/end its update); `busy` is shown while loading (a
    // BusyIndicator is started and stopped). Every member may be empty except the table.
    struct Target
    {
        LocalTable *table = nullptr;
        QPointer<QWidget> grid;
        QPointer<QWidget> busy;
        std::function<void()> detach;
        std::function<void()> attach;
    };

    // Runs on a worker with the table's notifications suspended. Returns hata: true when the
    // link could not be opened (the table is then left as it was).
    using LoadRoutine = std::function<bool(LocalTable &table)>;

    // The usual target: a grid view over its table and the tab's busy animation.
    static Target forGrid(GridView *grid, BusyIndicator *busy);

    TabLoad(Target target, LoadRoutine routine, QObject *parent = nullptr);

    // The tab's title for the count caption; empty: no caption is made.
    void setCaptionTitle(const QString &title) { m_captionTitle = title; }
    // Sets the caption ("12=Yeni Stoklar") on the UI thread.
    std::function<void(const QString &caption)> setCaption;
    // The tab's own finishing (column fitting, totals), after the grid is usable again.
    std::function<void(bool hata)> finish;

    // Loads, or remembers one reload when a load is running.
    void start();
    bool isLoading() const { return m_loading; }
    bool hasPendingReload() const { return m_pending; }

    // "N=Title": the count caption of a tab.
    static QString countCaption(int count, const QString &title);

signals:
    // After the continuation's steps (and before a remembered reload starts).
    void finished(bool hata);

private:
    void run();
    void done(bool hata, const QString &caption);

    Target m_target;
    LoadRoutine m_routine;
    QString m_captionTitle;
    bool m_loading = false;
    bool m_pending = false;
};

} // namespace velkor
