// The signal connections a W object holds on its widget.
#pragma once

#include "WWindow.h"

#include <QObject>

#include <vector>

class WWindow::Connections {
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
