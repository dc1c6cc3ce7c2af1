// Listens to one W event as QSignalSpy listens to a signal: counts the
// raises, runs a note at each (what the test wants to see at that moment)
// and answers as a handler does (true: handled, the raise ends there). It
// is connected when made, behind the handlers connected before it, and
// disconnected when it goes, unless told that its event went first.
#pragma once

#include "WObject.h"

#include <functional>
#include <utility>

class EventSpy : public WObject {
public:
    using Note = std::function<void(WEventData *)>;

    explicit EventSpy(WEvent &event, Note note = {}, bool handled = false)
        : m_event(&event), m_note(std::move(note)), m_handled(handled)
    {
        event.Connect(this, &EventSpy::heard);
    }
    ~EventSpy() override { disconnect(); }

    int count() const { return m_count; }
    void setHandled(bool handled) { m_handled = handled; }
    // Stops listening; disconnecting again changes nothing.
    void disconnect()
    {
        if (m_event)
            m_event->Disconnect(this, &EventSpy::heard);
    }
    // The event is gone with its owner: nothing left to disconnect from.
    void forget() { m_event = nullptr; }

private:
    bool heard(WObject *, WEventData *event)
    {
        ++m_count;
        if (m_note)
            m_note(event);
        return m_handled;
    }

    WEvent *m_event;
    Note m_note;
    bool m_handled;
    int m_count = 0;
};
