// Comparing computed figures with the literals a test states: within a
// relative tolerance, and both numbers in the failure message.
#pragma once

#include <QByteArray>

#include <cmath>

inline bool near(double actual, double expected, double relative)
{
    return std::abs(actual - expected) <= relative * std::abs(expected);
}

inline QByteArray pair(double actual, double expected)
{
    return "actual " + QByteArray::number(actual, 'g', 12) + ", expected " + QByteArray::number(expected, 'g', 12);
}
