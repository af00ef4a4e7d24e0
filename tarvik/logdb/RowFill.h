#pragma once
// Inside the log layer: result columns of a statement on `logbook` matched to LogRow members
// by name, once per statement.

#include "tarvik/logdb/LogRow.h"

#include <vector>

namespace fw {
class Statement;
}

namespace DBModul {

struct RowColumn;

class RowFill {
public:
    RowFill() = default;
    // Matches the statement's result columns (names compared without regard to case); columns
    // of other names are left out.
    explicit RowFill(const fw::Statement &st);
    // The row the statement stands on; members without a column keep their value.
    void Fill(const fw::Statement &st, LogRow &row) const;

private:
    struct Match {
        int index;               // of the result column
        const RowColumn *column; // its member
    };
    std::vector<Match> matches_;
};

} // namespace DBModul
