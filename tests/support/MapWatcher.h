#pragma once

#include <QString>
#include <QtGlobal>

#include <xcb/xcb.h>

// Watches an X server's root window for top-level windows being mapped, and tells which process
// a window belongs to by its _NET_WM_PID.
class MapWatcher
{
public:
    MapWatcher() = default;
    ~MapWatcher();
    MapWatcher(const MapWatcher&) = delete;
    MapWatcher& operator=(const MapWatcher&) = delete;

    bool open(const QString& display);
    // Drops what earlier runs left in the queue.
    void drain();
    // The monotonic time (ns) at which a top-level window of pid was seen mapped; 0 on time-out.
    qint64 waitForMap(qint64 pid, int timeoutMs);

private:
    xcb_atom_t atom(const char* name);
    qint64 windowPid(xcb_window_t window);

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
};
