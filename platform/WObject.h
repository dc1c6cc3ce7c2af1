// WObject, WEventData and WEvent: the event model every W class uses.
// An event is a list of handlers, each a member function of some object with
// the signature bool (T::*)(WObject *source, WEventData *event). Raising the
// event calls them in connection order until one returns true. Handlers run
// synchronously and may raise other events (or the same one) from inside;
// connecting or disconnecting during a raise affects the next raise only.
#pragma once

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

class WEventData {
public:
    virtual ~WEventData() = default;
};

class WObject {
public:
    WObject() = default;
    WObject(const WObject &) = delete;
    WObject &operator=(const WObject &) = delete;
    virtual ~WObject() = default;
};

class WEvent {
public:
    template <class T>
    using Handler = bool (T::*)(WObject *source, WEventData *event);

    template <class T>
    void Connect(T *object, Handler<T> handler)
    {
        auto list = std::make_shared<List>(*m_handlers);
        list->push_back(std::make_shared<Member<T>>(object, handler));
        m_handlers = std::move(list);
    }

    template <class T>
    void Disconnect(T *object, Handler<T> handler)
    {
        const Member<T> key(object, handler);
        auto list = std::make_shared<List>(*m_handlers);
        const auto found = std::find_if(list->begin(), list->end(),
                                        [&key](const auto &entry) { return entry->Same(key); });
        if (found == list->end())
            return;
        list->erase(found);
        m_handlers = std::move(list);
    }

    bool IsConnected() const { return !m_handlers->empty(); }

    // Returns true when a handler reported the event as handled.
    bool Raise(WObject *source, WEventData *event) const
    {
        // Hold the list being walked: a handler may connect or disconnect.
        const std::shared_ptr<const List> handlers = m_handlers;
        for (const auto &entry : *handlers) {
            if (entry->Call(source, event))
                return true;
        }
        return false;
    }

private:
    struct Entry {
        virtual ~Entry() = default;
        virtual bool Call(WObject *source, WEventData *event) const = 0;
        virtual bool Same(const Entry &other) const = 0;
    };

    template <class T>
    struct Member final : Entry {
        Member(T *o, Handler<T> h) : object(o), handler(h) {}
        bool Call(WObject *source, WEventData *event) const override { return (object->*handler)(source, event); }
        bool Same(const Entry &other) const override
        {
            const auto *that = dynamic_cast<const Member *>(&other);
            return that && that->object == object && that->handler == handler;
        }
        T *object;
        Handler<T> handler;
    };

    using List = std::vector<std::shared_ptr<const Entry>>;
    std::shared_ptr<const List> m_handlers = std::make_shared<const List>();
};
