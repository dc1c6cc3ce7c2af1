// The signal connections a W object holds on its widget, dropped together
// when the object lets the widget go. Inside the platform layer only.
#pragma once

#include <QObject>

#include <utility>
#include <vector>

class SignalConnections {
public:
    void Add(QMetaObject::Connection connection) { m_list.push_back(std::move(connection)); }
    void Clear()
    {
        for (const auto &c : m_list)
            QObject::disconnect(c);
        m_list.clear();
    }

private:
    std::vector<QMetaObject::Connection> m_list;
};
