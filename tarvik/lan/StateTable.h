#pragma once
// A state machine written as one table: each row names the state it is in, the event, a condition,
// the state it goes to, what goes out and what the caller does then. The first row that matches
// the state, the event and its condition decides; an event no row takes changes nothing.

#include <algorithm>
#include <span>

namespace tarvik::lan {

template <class State, class Event, class When, class Send, class Then> struct TableRow {
    State from;
    Event on;
    When when;
    State to;
    Send send;
    Then then;
};

template <class State, class Send, class Then> struct TableStep {
    State to{};
    Send send{};
    Then then{};
    bool matched = false; // a row of the table took the event
};

// The row that decides the event in the state (nullptr: none); holds(when) tells a condition.
template <class Row, class Holds>
const Row *DecidingRow(std::span<const Row> table, decltype(Row::from) state, decltype(Row::on) e,
                       const Holds &holds) {
    const auto row = std::find_if(table.begin(), table.end(), [&](const Row &r) {
        return r.from == state && r.on == e && holds(r.when);
    });
    return row == table.end() ? nullptr : &*row;
}

} // namespace tarvik::lan
