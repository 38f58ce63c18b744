/*
 * Times the moment a process shows its first window, over an X connection of its own. open() has
 * to succeed before the other calls; drain() then discards old events, so that waitForMap()
 * reports a window of the run being measured.
 */
#include "support/MapWatcher.h"

#include <QElapsedTimer>

#include <cstdlib>

#include <sys/select.h>
#include <time.h>

namespace {

qint64 monotonicNs()
{
    // This clock is shared by all processes of the machine and does not jump when the time of day
    // is set, so the result can be compared with a time taken in another process.
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

} // namespace

MapWatcher::~MapWatcher()
{
    if (connection_)
        xcb_disconnect(connection_);
}

bool MapWatcher::open(const QString& display)
{
    connection_ = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    // xcb_connect reports failure as an error state on a connection that must still be
    // disconnected, which the destructor does.
    if (!connection_ || xcb_connection_has_error(connection_))
        return false;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    // On the root window this mask reports the mapping of its direct children, the top-level
    // windows.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    pidAtom_ = atom("_NET_WM_PID");
    xcb_flush(connection_);
    return pidAtom_ != XCB_ATOM_NONE;
}

void MapWatcher::drain()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
        std::free(event);
}

qint64 MapWatcher::waitForMap(qint64 pid, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    const int fd = xcb_get_file_descriptor(connection_);
    while (timer.elapsed() < timeoutMs) {
        // The queue is emptied before select(), because the round trip in windowPid() may have
        // moved events from the socket into xcb's queue, where select() cannot see them. The 100
        // ms limit on select() lets the time-out be checked regularly.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            // Taken before the property is asked for, so that round trip does not add to the
            // measured time.
            const qint64 seen = monotonicNs();
            // The top bit only marks events sent by another client, so it is masked off.
            const bool ours = (event->response_type & 0x7f) == XCB_MAP_NOTIFY
                && windowPid(reinterpret_cast<xcb_map_notify_event_t*>(event)->window) == pid;
            std::free(event);
            if (ours)
                return seen;
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval wait { 0, 100000 };
        ::select(fd + 1, &readable, nullptr, nullptr, &wait);
    }
    return 0;
}

xcb_atom_t MapWatcher::atom(const char* name)
{
    auto cookie = xcb_intern_atom(connection_, 0, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

qint64 MapWatcher::windowPid(xcb_window_t window)
{
    auto cookie = xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
    qint64 pid = -1;
    // A window without the property, or one already destroyed, keeps -1 and so matches no process.
    if (reply && xcb_get_property_value_length(reply) == 4)
        pid = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return pid;
}
